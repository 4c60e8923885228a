#include "AppTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <tuple>

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "ContainerBuilder.h"
#include "DiskSpace.h"
#include "LEC_GOB.h"
#include "SampleArt.h"
#include "SampleEntries.h"
#include "Settings.h"

namespace texmend::apptest {

std::map<std::string, TestFactory>& TestClasses()
{
    static std::map<std::string, TestFactory> classes;
    return classes;
}

// --- message boxes ---------------------------------------------------------

namespace {
// Two answerers would race for the same box.
BoxAnswerer* activeAnswerer = nullptr;
}  // namespace

BoxAnswerer::BoxAnswerer(std::vector<Answer> answers) : answers_(answers.begin(), answers.end())
{
    if (activeAnswerer != nullptr)
        qFatal("BoxAnswerer: another one is still answering");
    activeAnswerer = this;
    connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::Poll);
    timer_.start(5);
}

int StartUnexpectedBoxGuard()
{
    static int unexpected = 0;
    static QTimer guard;
    if (!guard.isActive()) {
        QObject::connect(&guard, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (activeAnswerer != nullptr || box == nullptr || !box->isVisible())
                return;
            ++unexpected;
            std::fprintf(stderr, "FAIL! unexpected message box in %s: \"%s\"\n",
                         QTest::currentTestFunction() ? QTest::currentTestFunction() : "?",
                         qPrintable(box->text()));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        guard.start(50);
    }
    return unexpected;
}

BoxAnswerer::~BoxAnswerer()
{
    activeAnswerer = nullptr;
}

QStringList BoxAnswerer::Texts() const
{
    QStringList texts;
    for (const SeenBox& box : seen_)
        texts << box.text;
    return texts;
}

void BoxAnswerer::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || box == current_)
        return;
    current_ = box;

    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
    seen.escapeButton = box->escapeButton() ? box->standardButton(box->escapeButton()) : QMessageBox::NoButton;
    seen.ownerVisible = box->parentWidget() != nullptr && box->parentWidget()->isVisible();
    seen_.push_back(seen);

    Answer answer = Answer::Esc;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    const auto click = [box](QMessageBox::StandardButton which) {
        if (QAbstractButton* button = box->button(which))
            button->click();
        else
            box->close();
    };
    switch (answer) {
    case Answer::Yes: click(QMessageBox::Yes); break;
    case Answer::No: click(QMessageBox::No); break;
    case Answer::Ok: click(QMessageBox::Ok); break;
    case Answer::Esc: QTest::keyClick(box, Qt::Key_Escape); break;
    case Answer::Enter: QTest::keyClick(box, Qt::Key_Return); break;
    case Answer::TitleBarClose: box->close(); break;
    }
    if (afterEach_)
        afterEach_(seen);
}

// --- games on disk ---------------------------------------------------------

std::vector<std::string> MaterialNames(int materials)
{
    std::vector<std::string> names;
    for (int i = 0; i < materials; ++i) {
        // Levels 1, 2, 3, ... from the first two characters of the file name.
        const int level = 1 + i % 9;
        names.push_back("mat\\0" + std::to_string(level) + "wall" + std::to_string(i) + ".mat");
    }
    return names;
}

std::vector<uint8_t> MakeGameContainer(TGame game, int materials, uint64_t seed)
{
    using namespace texmend::samplegen;
    // Made once per shape: the colormaps take a while in a debug build.
    static std::map<std::tuple<TGame, int, uint64_t>, std::vector<uint8_t>> made;
    const auto key = std::make_tuple(game, materials, seed);
    if (const auto found = made.find(key); found != made.end())
        return found->second;

    ContainerBuilder builder;
    const auto add = [&](std::span<const std::string_view> table) {
        for (std::string_view colormap : DistinctColormaps(table))
            builder.Add(ColormapEntryName(colormap),
                        MakeCmpEntry(MakeLevelPalette(colormap, seed), false));
    };
    if (game == TGame::JediKnight)
        add(kJediKnightColormaps);
    else
        add(kMotsColormaps);

    const std::vector<std::string> names = MaterialNames(materials);
    for (size_t i = 0; i < names.size(); ++i) {
        const Pattern pattern = i == 1 ? Pattern::Grate : Pattern::Brick;
        TextureSpec texture;
        texture.Width = 8;
        texture.Height = 8;
        texture.Transparent = IsTransparent(pattern) ? 1 : 0;
        texture.MipCount = 2;
        texture.Pixels = DrawTexture(pattern, 8, 8, seed + i);
        builder.Add(names[i], MakeTextureMat({texture}));
    }
    builder.Add("misc\\readme.txt", {'h', 'e', 'l', 'l', 'o'});
    builder.AddEmpty("mat\\empty.mat");
    return made[key] = builder.Build();
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::vector<uint8_t> EntryBytes(const std::string& path, const std::string& name)
{
    TGOB directory;
    directory.LoadDirectory(path);
    const int32_t index = directory.FindEntry(name);
    if (index < 0)
        throw std::runtime_error(path + " has no entry " + name);
    const TGOBEntry& entry = directory.Entries[size_t(index)];
    const std::vector<uint8_t> all = ReadBytes(path);
    return {all.begin() + entry.Offset, all.begin() + entry.Offset + entry.Length};
}

GameFolder::GameFolder(bool withSkipList)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    previous_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    // Each test starts with nothing stored.
    const auto settings = app::OpenUserSettings();
    settings->clear();
    settings->sync();
    if (withSkipList)
        WriteText(QStringLiteral("SkipList.txt"), {});
}

GameFolder::~GameFolder()
{
    QDir::setCurrent(previous_);
}

std::string GameFolder::JKPath() const
{
    return dir_.filePath(QStringLiteral("JK/Resource/Res2.gob")).toStdString();
}

std::string GameFolder::MotsPath() const
{
    return dir_.filePath(QStringLiteral("MotS/Resource/JKMRES.GOO")).toStdString();
}

std::vector<uint8_t> GameFolder::WriteJK(int materials)
{
    std::vector<uint8_t> bytes = MakeGameContainer(TGame::JediKnight, materials);
    WriteBytes(JKPath(), bytes);
    return bytes;
}

std::vector<uint8_t> GameFolder::WriteMots(int materials)
{
    std::vector<uint8_t> bytes = MakeGameContainer(TGame::MysteriesOfTheSith, materials, 11);
    WriteBytes(MotsPath(), bytes);
    return bytes;
}

app::TMainFormServices GameFolder::Services(bool jk, bool mots)
{
    app::TMainFormServices services;
    const std::string jkPath = jk ? JKPath() : std::string();
    const std::string motsPath = mots ? MotsPath() : std::string();
    services.ReadGamePath = [jkPath, motsPath](const GameKey& key) {
        return key.key == kJediKnightKey.key ? jkPath : motsPath;
    };
    services.FreeDiskSpace = [this](const std::string& path) {
        SpaceAsked.push_back(path);
        return FreeSpace;
    };
    services.SameVolume = [](const std::string& a, const std::string& b) { return texmend::SameVolume(a, b); };
    return services;
}

QString Caption(const texmend::app::TMainForm& form)
{
    return form.ProgressLabel->text();
}

DuringRun::DuringRun(std::function<bool()> action) : action_(std::move(action))
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!done_ && action_())
            done_ = true;
    });
    timer_.start(0);
}

}  // namespace texmend::apptest
