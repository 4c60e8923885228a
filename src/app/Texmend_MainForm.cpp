/*
 * The main window. It builds its controls in code, restores options and finds the games at start,
 * and acts as the host that a conversion or restore run calls back into. GO and Restore pass *this
 * to texmend::ConvertContainer and texmend::RestoreBackup. During a run the host methods move the
 * progress display, ask questions through message boxes, and pump events so Cancel and a close can
 * set FCancelRequested. FBusy, set by the run through SetBusy, blocks GO and Restore, and a close
 * during a run waits until GOButtonClick returns. Services holds the platform calls, so other ones
 * can be passed in.
 */
#include "Texmend_MainForm.h"

#include <exception>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStyle>

#include "DiskSpace.h"
#include "FormSupport.h"
#include "Resources.h"
#include "Settings.h"
#include "Texmend_HelpForm.h"

namespace texmend::app {

namespace {

// Client size in pixels, held fixed by setFixedSize.
constexpr int kClientWidth = 343;
constexpr int kClientHeight = 181;
constexpr int kProgressLabelWidth = 135;
// The progress label starts kProgressLabelWidth wide and may grow up to this width.
constexpr int kProgressLabelMaxWidth = 313;  // as wide as the bar below it
constexpr int kLabelHeight = 13;

// The explicit length means the text is not cut at an embedded NUL.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every button is 75 by 25 pixels with a 16-pixel icon. The Help button later shrinks its icon to
// 15.
QPushButton* MakeButton(QWidget* parent, const char* caption, const QIcon& icon, int left, int top)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setGeometry(left, top, 75, 25);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* caption, int left, int top, int width)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setGeometry(left, top, width, 16);
    return box;
}

QGroupBox* MakeGroup(QWidget* parent, const char* caption, int left, int top, int width, int height)
{
    auto* group = new QGroupBox(QString::fromLatin1(caption), parent);
    group->setGeometry(left, top, width, height);
    return group;
}

// Every label here is kLabelHeight (13 pixels) tall.
QLabel* MakeLabel(QWidget* parent, const char* caption, int left, int top, int width)
{
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setGeometry(left, top, width, kLabelHeight);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FitLabel(label, QSize(width, kLabelHeight));
    return label;
}

}  // namespace

// Binds each service to the texmend free function of the same name.
TMainFormServices TMainFormServices::Platform()
{
    TMainFormServices services;
    services.ReadGamePath = [](const GameKey& key) { return texmend::ReadGamePath(key); };
    services.FreeDiskSpace = [](const std::string& path) { return texmend::FreeDiskSpace(path); };
    services.SameVolume = [](const std::string& a, const std::string& b) {
        return texmend::SameVolume(a, b);
    };
    return services;
}

// Services is moved in before the controls exist. FormCreate must follow CreateControls because
// its steps write into the controls.
TMainForm::TMainForm(TMainFormServices services, QWidget* parent)
    : QDialog(parent), Services(std::move(services))
{
    CreateControls();
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateControls()
{
    InitResources();
    setWindowTitle(QStringLiteral("Texmend"));
    setWindowIcon(MainIcon());
    // Allows minimising but not maximising. The last hint keeps the Windows frame from being
    // resized.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(FormFont());
    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);

    // Created in tab order, so the focus chain follows it.
    QStyle* look = style();
    GOButton = MakeButton(this, "&GO", look->standardIcon(QStyle::SP_DialogOkButton), 175, 150);
    // Enter presses GO when no other button has the focus.
    GOButton->setDefault(true);
    CancelButton =
        MakeButton(this, "&Cancel", look->standardIcon(QStyle::SP_DialogCancelButton), 260, 150);

    PathGroup = MakeGroup(this, "Games", 5, 5, 161, 71);
    JKCheckBox = MakeCheckBox(PathGroup, "&Jedi Knight", 10, 20, 81);
    MOTSCheckBox = MakeCheckBox(PathGroup, "&Mysteries of the Sith", 10, 45, 121);
    // These stay disabled and unchecked unless DetectGames finds that game's path.
    JKCheckBox->setEnabled(false);
    MOTSCheckBox->setEnabled(false);

    ProgressGroup = MakeGroup(this, "Progress", 5, 80, 331, 61);
    ProgressLabel = MakeLabel(ProgressGroup, kIdleCaption, 8, 15, kProgressLabelWidth);
    ProgressBar = new QProgressBar(ProgressGroup);
    ProgressBar->setGeometry(8, 35, 313, 15);
    // A placeholder range until RunStarted sets one step per entry.
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);

    OptionsBox = MakeGroup(this, "Options", 175, 5, 161, 71);
    // The default radius, replaced by a stored one in LoadSettings.
    BlurBox = new QLineEdit(QStringLiteral("1"), OptionsBox);
    BlurBox->setGeometry(10, 18, 31, 21);
    Label1 = MakeLabel(OptionsBox, "Gaussian Blur Radius", 50, 22, 101);
    BackupCheckBox = MakeCheckBox(OptionsBox, "&Backup", 10, 45, 61);
    BackupCheckBox->setChecked(true);
    SkipCheckBox = MakeCheckBox(OptionsBox, "&Skip List", 90, 45, 61);
    SkipCheckBox->setChecked(true);

    HelpButton = MakeButton(this, "&Help", HelpButtonIcon(), 5, 150);
    HelpButton->setIconSize(QSize(15, 15));
    QIcon retry = look->standardIcon(QStyle::SP_DialogRetryButton);
    // Some styles have no retry icon, so the reload icon is used instead.
    if (retry.isNull())
        retry = look->standardIcon(QStyle::SP_BrowserReload);
    RestoreButton = MakeButton(this, "&Restore", retry, 90, 150);

    setObjectName(QStringLiteral("MainForm"));
    const std::pair<QWidget*, const char*> names[] = {
        {GOButton, "GOButton"},         {CancelButton, "CancelButton"},
        {PathGroup, "PathGroup"},       {JKCheckBox, "JKCheckBox"},
        {MOTSCheckBox, "MOTSCheckBox"}, {ProgressGroup, "ProgressGroup"},
        {ProgressLabel, "ProgressLabel"}, {ProgressBar, "ProgressBar"},
        {OptionsBox, "OptionsBox"},     {BlurBox, "BlurBox"},
        {Label1, "Label1"},             {BackupCheckBox, "BackupCheckBox"},
        {SkipCheckBox, "SkipCheckBox"}, {HelpButton, "HelpButton"},
        {RestoreButton, "RestoreButton"},
    };
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromLatin1(name));

    // The same chain as creation order, set explicitly so it holds even though the check boxes sit
    // inside group boxes.
    setTabOrder(GOButton, CancelButton);
    setTabOrder(CancelButton, JKCheckBox);
    setTabOrder(JKCheckBox, MOTSCheckBox);
    setTabOrder(MOTSCheckBox, BlurBox);
    setTabOrder(BlurBox, BackupCheckBox);
    setTabOrder(BackupCheckBox, SkipCheckBox);
    setTabOrder(SkipCheckBox, HelpButton);
    setTabOrder(HelpButton, RestoreButton);
    GOButton->setFocus();

    connect(GOButton, &QPushButton::clicked, this, &TMainForm::GOButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TMainForm::CancelButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, &TMainForm::HelpButtonClick);
    connect(RestoreButton, &QPushButton::clicked, this, &TMainForm::RestoreButtonClick);

    CenterOnScreen(this);
}

// --- start and end ---------------------------------------------------------

void TMainForm::FormCreate()
{
    FBusy = false;
    // Each step stands alone: a failure is shown and start-up goes on.
    const auto step = [this](void (TMainForm::*operation)()) {
        try {
            (this->*operation)();
        } catch (const std::exception& error) {
            ErrorBox(this, QString::fromUtf8(error.what()));
        }
    };
    step(&TMainForm::LoadSettings);
    step(&TMainForm::DetectGames);
    step(&TMainForm::LoadSkipList);
}

void TMainForm::FormClose()
{
    // An error is shown, but the close still goes ahead.
    try {
        SaveSettings();
    } catch (const std::exception& error) {
        ErrorBox(this, QString::fromUtf8(error.what()));
    }
}

void TMainForm::LoadSettings()
{
    const auto settings = OpenUserSettings();
    const TStoredOptions stored = ReadStoredOptions(*settings);
    // Each option is applied only if it was stored; otherwise the default set in CreateControls
    // remains.
    if (stored.BlurRadius)
        BlurBox->setText(*stored.BlurRadius);
    if (stored.SaveBackup)
        BackupCheckBox->setChecked(*stored.SaveBackup);
    if (stored.UseSkipList)
        SkipCheckBox->setChecked(*stored.UseSkipList);
}

void TMainForm::SaveSettings()
{
    const auto settings = OpenUserSettings();
    // Only the radius text and the two option boxes are written from here.
    WriteStoredOptions(*settings, BlurBox->text(), BackupCheckBox->isChecked(),
                       SkipCheckBox->isChecked());
}

void TMainForm::DetectGames()
{
    // An empty string means the game was not found, and its box stays disabled and unchecked.
    FJKPath = Services.ReadGamePath(kJediKnightKey);
    FMotsPath = Services.ReadGamePath(kMysteriesOfTheSithKey);
    if (!FJKPath.empty()) {
        JKCheckBox->setEnabled(true);
        JKCheckBox->setChecked(true);
    }
    if (!FMotsPath.empty()) {
        MOTSCheckBox->setEnabled(true);
        MOTSCheckBox->setChecked(true);
    }
}

void TMainForm::LoadSkipList()
{
    // The list is reset first, so a missing file, or a FromFile that throws into FormCreate's
    // step, leaves an empty list rather than an old one.
    FSkipList = TSkipList{};
    const QFileInfo file(QString::fromLatin1(kSkipListFileName));
    if (!file.exists() || file.isDir()) {
        WarningBox(this, QString::fromLatin1(kSkipListMissing));
        return;
    }
    FSkipList = TSkipList::FromFile(kSkipListFileName);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (FBusy) {
        // Stop the run as Cancel does; the window closes once it has stopped.
        FCancelRequested = true;
        FCloseWhenIdle = true;
        event->ignore();
        return;
    }
    // Reached only when idle, including the deferred close that GOButtonClick makes after a run,
    // so settings are saved once, after the run has ended.
    FormClose();
    event->accept();
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    // Esc presses Cancel; it never closes the window.
    if (event->matches(QKeySequence::Cancel)) {
        // click() emits clicked even when idle. Setting FCancelRequested then does no harm,
        // because GO clears it before a run.
        CancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- buttons -----------------------------------------------------------------

bool TMainForm::HasEnoughDiskSpace()
{
    // Free space is needed per volume, so needs that land on the same volume are added together.
    struct Volume {
        std::string folder;
        int64_t needed = 0;
    };
    std::vector<Volume> volumes;
    const auto need = [&](const std::string& container, int64_t bytes) {
        const QFileInfo file(FromUtf8(container));
        // A missing container is left alone by its run: nothing to write.
        if (!file.exists() || file.isDir())
            return;
        // The new container is written beside the old one.
        const std::string folder = QDir::toNativeSeparators(file.absolutePath()).toStdString();
        // If both containers are on one volume, a single entry holds kJediKnightSpaceNeeded plus
        // kMotsSpaceNeeded. On different volumes each game's amount is checked against its own
        // volume's free space.
        for (Volume& volume : volumes) {
            if (Services.SameVolume(volume.folder, folder)) {
                volume.needed += bytes;
                return;
            }
        }
        volumes.push_back({folder, bytes});
    };
    if (JKCheckBox->isChecked())
        need(FJKPath, kJediKnightSpaceNeeded);
    if (MOTSCheckBox->isChecked())
        need(FMotsPath, kMotsSpaceNeeded);

    // With nothing to write, the only check is that the free space of the current folder can be
    // read at all, since a negative result means the query failed.
    if (volumes.empty())
        return Services.FreeDiskSpace(QDir::toNativeSeparators(QDir::currentPath()).toStdString()) >= 0;
    for (const Volume& volume : volumes) {
        const int64_t free = Services.FreeDiskSpace(volume.folder);
        // A negative result means the free space is unknown, which counts as not enough.
        if (free < 0 || volume.needed > free)
            return false;
    }
    return true;
}

TGame TMainForm::GameOf(const std::string& containerPath) const
{
    // Any path other than FJKPath counts as the second game. If both paths are the same, the first
    // game wins.
    return containerPath == FJKPath ? TGame::JediKnight : TGame::MysteriesOfTheSith;
}

void TMainForm::GOButtonClick()
{
    // ProcessEvents during a run lets GO be clicked again, and this guard keeps a second run from
    // starting inside the first.
    if (FBusy)
        return;
    // The disk check runs before the game check. With no game checked the volume list is empty, so
    // only the current-folder query can fail here.
    if (!HasEnoughDiskSpace()) {
        WarningBox(this, QString::fromLatin1(kNotEnoughSpace));
        return;
    }
    if (!JKCheckBox->isChecked() && !MOTSCheckBox->isChecked()) {
        WarningBox(this, QString::fromLatin1(kNoGamesSelected));
        return;
    }
    // Cleared for each run, so a Cancel pressed earlier, or Esc while idle, does not stop this
    // one.
    FCancelRequested = false;
    FMatCount = 0;
    try {
        if (JKCheckBox->isChecked())
            ConvertContainer(FJKPath);
        // A Cancel during the first game's run also skips the second game.
        if (!FCancelRequested && MOTSCheckBox->isChecked())
            ConvertContainer(FMotsPath);
    } catch (const std::exception& error) {
        // The run has put everything back; only the window's state is left.
        FBusy = false;
        ProgressBar->setValue(0);
        ErrorBox(this, QString::fromUtf8(error.what()));
    }
    // Set by closeEvent during the run. Closing now goes through closeEvent again, while idle, so
    // settings are saved.
    if (FCloseWhenIdle) {
        FCloseWhenIdle = false;
        close();
    }
}

void TMainForm::CancelButtonClick()
{
    // Only raises the flag; the run reads it through CancelRequested.
    FCancelRequested = true;
}

void TMainForm::HelpButtonClick()
{
    // The help window is modal until its Close button hides it. Nothing happens when no help
    // window was given.
    if (HelpForm != nullptr)
        HelpForm->exec();
}

void TMainForm::RestoreButtonClick()
{
    // Unlike GO, Restore checks no disk space. An exception from the first game's restore skips
    // the second.
    if (FBusy)
        return;
    if (!JKCheckBox->isChecked() && !MOTSCheckBox->isChecked()) {
        WarningBox(this, QString::fromLatin1(kNoGamesSelected));
        return;
    }
    try {
        if (JKCheckBox->isChecked())
            RestoreBackup(FJKPath);
        if (MOTSCheckBox->isChecked())
            RestoreBackup(FMotsPath);
    } catch (const std::exception& error) {
        ErrorBox(this, QString::fromUtf8(error.what()));
    }
}

void TMainForm::ConvertContainer(const std::string& containerPath)
{
    // FSkipList is passed by address and is read whether or not the Skip List box is checked; the
    // run asks UseSkipList for that.
    texmend::ConvertContainer(containerPath, GameOf(containerPath), *this,
                              RunContext{FPalettes, FMatCount, &FSkipList});
}

void TMainForm::RestoreBackup(const std::string& containerPath)
{
    texmend::RestoreBackup(containerPath, GameOf(containerPath), *this);
}

void TMainForm::SetProgressCaption(const QString& caption)
{
    ProgressLabel->setText(caption);
    // The label grows with its caption, up to the width of the bar.
    FitLabel(ProgressLabel, QSize(kProgressLabelWidth, kLabelHeight), kProgressLabelMaxWidth);
}

// --- the run's host ----------------------------------------------------------

bool TMainForm::ConfirmOverwriteBackup(TGame, const std::string& question)
{
    // Yes returns true.
    return AskYesNo(this, FromUtf8(question));
}

std::optional<float> TMainForm::Radius()
{
    // The user's locale decides the decimal separator.
    const QString point = QLocale().decimalPoint();
    // Only a single ASCII character is passed on; anything else falls back to '.'. For example, a
    // locale using ',' makes "1,5" a valid radius.
    const char separator =
        point.size() == 1 && point.at(0).unicode() < 0x80 ? static_cast<char>(point.at(0).unicode()) : '.';
    return ParseRadiusText(BlurBox->text().toStdString(), separator);
}

void TMainForm::RadiusRefused(const std::string& message)
{
    ErrorBox(this, FromUtf8(message));
    // Returns the focus to the radius box so the user can correct it.
    BlurBox->setFocus();
}

void TMainForm::SetBusy(bool busy)
{
    FBusy = busy;
}

void TMainForm::RunStarted(int32_t count)
{
    // A range of 0 to 0 would make the bar a busy indicator.
    ProgressBar->setRange(0, count > 0 ? count : 1);
    ProgressBar->setValue(0);
}

void TMainForm::EntryStarted(int32_t, int32_t, const std::string& caption, const std::string&)
{
    // Each entry moves the bar one step from its current value. The index arguments and the last
    // string are ignored.
    ProgressBar->setValue(ProgressBar->value() + 1);
    SetProgressCaption(FromUtf8(caption));
}

void TMainForm::ProcessEvents()
{
    // Lets Cancel clicks, Esc and close requests reach the window during a run. FBusy keeps GO and
    // Restore from running again inside it.
    QCoreApplication::processEvents();
}

bool TMainForm::CancelRequested()
{
    return FCancelRequested;
}

bool TMainForm::UseSkipList()
{
    // Read live on each call, so changing the box during a run affects the calls that follow.
    return SkipCheckBox->isChecked();
}

bool TMainForm::KeepBackup()
{
    return BackupCheckBox->isChecked();
}

void TMainForm::RunCancelled()
{
    // Empties the bar and shows the cancelled caption in place of the last entry's caption.
    ProgressBar->setValue(0);
    SetProgressCaption(QString::fromLatin1(kCancelledCaption));
}

void TMainForm::RunFinished(const std::string& caption)
{
    // The bar is emptied and the caption the run gives is shown.
    ProgressBar->setValue(0);
    SetProgressCaption(FromUtf8(caption));
}

bool TMainForm::ConfirmRestore(TGame, const std::string& question)
{
    return AskYesNo(this, FromUtf8(question));
}

void TMainForm::BackupMissing(TGame, const std::string& message)
{
    // Only reports the message. Any other games in the same restore still go ahead.
    ErrorBox(this, FromUtf8(message));
}

}  // namespace texmend::app
