/*
 * Builds what the form tests share: game containers made in memory and written into a scratch
 * folder, helpers that read a container's directory and entries back, and a fake window and
 * settings store that record what the form does to them. MakeGameContainer and
 * ConvertedGameContainer keep their results in function-local maps, so a second call with the same
 * arguments returns a copy without building or converting again. GameFolder hands out services
 * whose lambdas capture the folder itself, so the folder must outlive any form using them. Window
 * points the view back at its form before FormCreate runs, so a close can ask the form's
 * FormCloseQuery.
 */
#include "FormsTestSupport.h"

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "conversion/LevelPalettes.h"
#include "formats/ByteSource.h"
#include "ContainerBuilder.h"
#include "forms/FormTables.h"
#include "forms/FormTexts.h"
#include "formats/LEC_GOB.h"
#include "SampleArt.h"
#include "SampleEntries.h"

namespace texmend::formstest {

using forms::MainControl;

// --- games on disk -------------------------------------------------------------

std::vector<std::string> MaterialNames(int materials)
{
    std::vector<std::string> names;
    for (int i = 0; i < materials; ++i) {
        // Levels 1, 2, 3, ... from the first two characters of the file name.
        const int level = 1 + i % 9;
        // The level is 1 + i % 9 after a literal "0", so it stays one digit and repeats every
        // nine: i = 0 gives mat\01wall0.mat, i = 10 gives mat\02wall10.mat.
        names.push_back("mat\\0" + std::to_string(level) + "wall" + std::to_string(i) + ".mat");
    }
    return names;
}

RgbImage Crop(const RgbImage& image, const forms::SheetRect& rect)
{
    // The size is cut at the image's edge and never below zero: on a 10-wide image, a rect at left
    // 8 of width 5 gives min(5, 10 - 8) = 2 columns, and one at left 12 gives -2, clamped to 0, an
    // empty part.
    const int width = std::clamp(std::min(rect.width, image.width - rect.left), 0, image.width);
    const int height = std::clamp(std::min(rect.height, image.height - rect.top), 0, image.height);
    RgbImage part(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            part.Set(x, y, image.At(rect.left + x, rect.top + y));
    }
    return part;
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
    // Each colormap DistinctColormaps gives for the game's table becomes one entry named by
    // ColormapEntryName, holding a palette made from that colormap and the seed.
    const auto add = [&](std::span<const std::string_view> table) {
        for (std::string_view colormap : DistinctColormaps(table))
            builder.Add(ColormapEntryName(colormap), MakeCmpEntry(MakeLevelPalette(colormap, seed), false));
    };
    if (game == TGame::JediKnight)
        add(kJediKnightColormaps);
    else
        add(kMotsColormaps);

    const std::vector<std::string> names = MaterialNames(materials);
    for (size_t i = 0; i < names.size(); ++i) {
        // Only the second material is a Grate, the rest Brick, and the transparent flag follows
        // IsTransparent of the pattern; each material draws its pixels with its own seed, seed +
        // i.
        const Pattern pattern = i == 1 ? Pattern::Grate : Pattern::Brick;
        TextureSpec texture;
        texture.Width = 8;
        texture.Height = 8;
        texture.Transparent = IsTransparent(pattern) ? 1 : 0;
        texture.MipCount = 2;
        texture.Pixels = DrawTexture(pattern, 8, 8, seed + i);
        builder.Add(names[i], MakeTextureMat({texture}));
    }
    // Besides the materials: a five-byte text entry and a .mat entry with no data.
    builder.Add("misc\\readme.txt", {'h', 'e', 'l', 'l', 'o'});
    builder.AddEmpty("mat\\empty.mat");
    // Stored under the key and returned as a copy, like the early return above.
    return made[key] = builder.Build();
}

std::vector<uint8_t> ConvertedGameContainer(TGame game, int materials)
{
    // Keyed without a seed: the conversion always starts from MakeGameContainer's default seed.
    static std::map<std::pair<TGame, int>, std::vector<uint8_t>> made;
    if (const auto found = made.find({game, materials}); found != made.end())
        return found->second;
    // The scratch folder goes away at the end of this call, so the converted bytes are read back
    // before that.
    test::ScratchFolder folder;
    const std::string path = folder.File("container");
    WriteBytes(path, MakeGameContainer(game, materials));
    // A host that answers false to KeepBackup, passed to the run.
    struct Host : RunHost {
        bool KeepBackup() override { return false; }
    } host;
    PaletteSet palettes{};
    GamePalettes table(game, palettes);
    int32_t count = 0;
    // Anything but Finished throws, so no test compares against a container the run did not
    // complete; the converted data is written over the file at `path`.
    if (ConvertContainer(path, game, host, RunContext{table, count, nullptr}).outcome != RunOutcome::Finished)
        throw std::runtime_error("the test container did not convert");
    return made[{game, materials}] = ReadBytes(path);
}

int32_t EntryCount(const std::string& path)
{
    TGOB directory;
    directory.LoadDirectory(path);
    return directory.Count();
}

int32_t EntryIndex(const std::string& path, const std::string& name)
{
    // The directory is loaded fresh on every call, so it reflects the file as it is now.
    TGOB directory;
    directory.LoadDirectory(path);
    const int32_t index = directory.FindEntry(name);
    // A missing entry throws with the path and name rather than returning -1 to the caller.
    if (index < 0)
        throw std::runtime_error(path + " has no entry " + name);
    return index;
}

std::vector<uint8_t> EntryBytes(const std::string& path, const std::string& name)
{
    TGOB directory;
    directory.LoadDirectory(path);
    const TGOBEntry& entry = directory.Entries[size_t(EntryIndex(path, name))];
    const std::vector<uint8_t> all = ReadBytes(path);
    // The entry's bytes are the slice [Offset, Offset + Length) of the whole file: Offset 100 and
    // Length 5 give bytes 100 to 104.
    return {all.begin() + entry.Offset, all.begin() + entry.Offset + entry.Length};
}

bool Exists(const std::string& path)
{
    std::error_code error;
    // The error_code overload makes a path that cannot be checked read as not existing instead of
    // throwing.
    return std::filesystem::exists(PathFromUtf8(path), error);
}

// folder_ is declared before path_, so it is built first and path_ can take its Utf8 path here.
GameFolder::GameFolder(bool withSkipList) : folder_("games"), path_(folder_.Utf8())
{
    if (withSkipList)
        WriteText(SkipListPath(), "");
}

std::string GameFolder::JKPath() const
{
    // The path is put together through filesystem::path, so the separators are the platform's, and
    // returned as UTF-8.
    return PathToUtf8(PathFromUtf8(path_) / "JK" / "Resource" / "Res2.gob");
}

std::string GameFolder::MotsPath() const
{
    return PathToUtf8(PathFromUtf8(path_) / "MotS" / "Resource" / "JKMRES.GOO");
}

std::string GameFolder::SkipListPath() const
{
    return PathToUtf8(PathFromUtf8(path_) / forms::kSkipListFileName);
}

std::vector<uint8_t> GameFolder::WriteJK(int materials)
{
    std::vector<uint8_t> bytes = MakeGameContainer(TGame::JediKnight, materials);
    WriteBytes(JKPath(), bytes);
    return bytes;
}

std::vector<uint8_t> GameFolder::WriteMots(int materials)
{
    std::vector<uint8_t> bytes = MakeGameContainer(TGame::MysteriesOfTheSith, materials);
    WriteBytes(MotsPath(), bytes);
    return bytes;
}

forms::MainFormServices GameFolder::Services(bool jk, bool mots)
{
    forms::MainFormServices services;
    const std::string jkPath = jk ? JKPath() : std::string();
    const std::string motsPath = mots ? MotsPath() : std::string();
    // The Jedi Knight key gets jkPath and any other key motsPath; a game not asked for gets an
    // empty string.
    services.readGamePath = [jkPath, motsPath](const GameKey& key) {
        return key.key == kJediKnightKey.key ? jkPath : motsPath;
    };
    // Reads freeSpace when called, not when the services are made, so a test may change it after
    // creating the window.
    services.freeDiskSpace = [this](const std::string& path) {
        spaceAsked.push_back(path);
        return freeSpace;
    };
    services.sameVolume = [](const std::string&, const std::string&) { return true; };
    services.hardLinks = [this](const std::string&) { return hardLinks; };
    services.workingFolder = [this] { return path_; };
    // A second passes between any two readings: every moment of a run's
    // progress is shown, as the tests that follow each entry expect.
    services.now = [now = std::chrono::steady_clock::time_point{}]() mutable { return now += std::chrono::seconds(1); };
    return services;
}

// --- the window, scripted -----------------------------------------------------

void PrintTo(const SeenBox& box, std::ostream* out)
{
    // Indexed by the BoxKind value, so this array must follow the enum's order: Warning, Error,
    // Question.
    static const char* const kinds[] = {"warning", "error", "question"};
    *out << kinds[static_cast<int>(box.kind)] << " \"" << box.text << '"';
}

void PrintTo(const ProgressStep& step, std::ostream* out)
{
    *out << '"' << step.caption << "\" " << step.position << '/' << step.max << (step.busy ? " busy" : "");
}

FakeMainView::FakeMainView()
{
    // The states the window is created with.
    for (size_t i = 0; i < forms::kMainControlCount; ++i) {
        const auto control = static_cast<MainControl>(i);
        const forms::ControlSpec& spec = forms::Spec(control);
        checked[control] = spec.Checked;
        enabled[control] = spec.Enabled;
    }
    blur = forms::Spec(MainControl::BlurBox).Caption;
    caption = forms::Spec(MainControl::ProgressLabel).Caption;
    progressMax = 100;
}

void FakeMainView::SetProgressCaption(const std::string& text)
{
    caption = text;
    // Busy is only true when a form is attached and its FBusy is set.
    const ProgressStep step{text, progressPosition, progressMax, logic != nullptr && logic->FBusy};
    // Only a new caption adds a step: progress moving under the same caption changes
    // progressPosition but records nothing.
    if (steps.empty() || steps.back().caption != text)
        steps.push_back(step);
}

bool FakeMainView::AskYesNo(const std::string& text)
{
    boxes.push_back({BoxKind::Question, text});
    // When the script has run out the answer is No.
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

void FakeMainView::ProcessEvents()
{
    // Counted before the callback, so the callback sees the count including this call.
    ++eventsProcessed;
    if (duringEvents)
        duringEvents();
}

void FakeMainView::ShowHelpModal()
{
    ++helpShown;
    if (duringHelp)
        duringHelp();
}

void FakeMainView::ShowPreviewModal(forms::TPreviewForm& preview, const std::string& radiusText)
{
    ++previewShown;
    if (duringPreview)
        duringPreview(preview, radiusText);
}

bool FakeMainView::Close()
{
    // Once closed the window stays closed, and the form is not asked again.
    if (closed)
        return true;
    // Without a form the window simply closes; with one, FormCloseQuery decides.
    closed = logic == nullptr || logic->FormCloseQuery();
    return closed;
}

forms::StoredOptions FakeSettings::Load()
{
    if (loadError)
        throw std::runtime_error(*loadError);
    return stored;
}

void FakeSettings::Save(const forms::StoredOptions& options)
{
    ++saves;
    // As a real store does: empty values are left as stored, and
    // convertPackTextures is the player's.
    const auto keep = [](auto& value, const auto& written) {
        if (written)
            value = written;
    };
    keep(stored.blurRadius, options.blurRadius);
    keep(stored.saveBackup, options.saveBackup);
    keep(stored.useSkipList, options.useSkipList);
    keep(stored.previewZoom, options.previewZoom);
    keep(stored.previewWidth, options.previewWidth);
    keep(stored.previewHeight, options.previewHeight);
    keep(stored.jkPath, options.jkPath);
    keep(stored.motsPath, options.motsPath);
    keep(stored.skipListWarned, options.skipListWarned);
}

std::string FakeMainView::PickGameContainer(const std::string& title, const std::string& containerName,
                                            const std::string& startFolder)
{
    picksAsked.push_back({title, containerName, startFolder});
    // An empty script answers "", which the form takes as a cancelled dialog.
    if (picks.empty())
        return "";
    std::string picked = picks.front();
    picks.pop_front();
    return picked;
}

Window::Window(GameFolder& folder, bool jk, bool mots, forms::StoredOptions stored)
    : Window(folder.Services(jk, mots), std::move(stored))
{
}

Window::Window(forms::MainFormServices services, forms::StoredOptions stored)
    : logic(view, settings, std::move(services))
{
    // view, settings and logic are constructed in that order, so the form gets both before this;
    // the back pointer and the stored options are in place before FormCreate runs.
    view.logic = &logic;
    settings.stored = std::move(stored);
    logic.FormCreate();
}

}  // namespace texmend::formstest
