#pragma once
// What the form tests share: a scripted main window, a settings store in
// memory, and a folder with game containers made in code. The game
// containers are shared with the Qt window's tests.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "conversion/ContainerRun.h"
#include "forms/FormView.h"
#include "forms/PreviewCanvas.h"
#include "forms/SettingsStore.h"
#include "forms/Texmend_MainForm.h"
#include "forms/Texmend_PreviewForm.h"
#include "ScratchFolder.h"

namespace texmend::formstest {

// --- games on disk -------------------------------------------------------------

// A small container shaped like the game's: every colormap of the game's
// level table, `materials` 8-bit texture materials (level from their names,
// one of them transparent), a text entry and an empty one.
std::vector<uint8_t> MakeGameContainer(TGame game, int materials, uint64_t seed = 7);
// MakeGameContainer's container as a run at radius 1 converts it.
std::vector<uint8_t> ConvertedGameContainer(TGame game, int materials);
// `rect` of `image`, the part past its edges left out.
RgbImage Crop(const RgbImage& image, const forms::SheetRect& rect);
// Names of the texture materials MakeGameContainer puts in, in order.
std::vector<std::string> MaterialNames(int materials);
// Entries in the container at `path`, and the data of the one named `name`.
int32_t EntryCount(const std::string& path);
std::vector<uint8_t> EntryBytes(const std::string& path, const std::string& name);
// The 0-based place of the entry named `name` in the container's directory.
int32_t EntryIndex(const std::string& path, const std::string& name);

using ::texmend::test::NoTemporaryLeft;
using ::texmend::test::ReadBytes;
using ::texmend::test::WriteBytes;
using ::texmend::test::WriteText;
bool Exists(const std::string& path);

// A temporary folder, removed with everything in it when it goes: the
// games' install folders inside, and an empty SkipList.txt unless told
// otherwise. It is the working folder of the services it gives.
class GameFolder {
public:
    explicit GameFolder(bool withSkipList = true);
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string JKPath() const;    // .../JK/Resource/Res2.gob
    std::string MotsPath() const;  // .../MotS/Resource/JKMRES.GOO
    std::string SkipListPath() const;

    // Writes a game's container (and nothing else); returns its bytes.
    std::vector<uint8_t> WriteJK(int materials = 6);
    std::vector<uint8_t> WriteMots(int materials = 4);

    // Services that find the games asked for, report `freeSpace` bytes on
    // every volume (all paths on one volume, with hard links as `hardLinks`
    // says), and record the folders whose
    // free space was asked. Their clock moves a second at each reading, so
    // every entry of a run is shown.
    forms::MainFormServices Services(bool jk, bool mots);
    int64_t freeSpace = int64_t(1) << 40;
    bool hardLinks = true;  // what the services say of every volume
    std::vector<std::string> spaceAsked;

private:
    test::ScratchFolder folder_;
    std::string path_;
};

// --- the window, scripted -----------------------------------------------------

enum class BoxKind { Warning, Error, Question };

struct SeenBox {
    BoxKind kind;
    std::string text;
    bool operator==(const SeenBox&) const = default;
};

// What the progress showed, one record per change of caption.
struct ProgressStep {
    std::string caption;
    int32_t position = 0;
    int32_t max = 0;
    bool busy = false;
    bool operator==(const ProgressStep&) const = default;
};

// For GoogleTest's messages.
void PrintTo(const SeenBox& box, std::ostream* out);
void PrintTo(const ProgressStep& step, std::ostream* out);

// A main window that keeps its controls' states in memory, answers questions
// from a script (No when the script runs out), and calls the test back when
// a run lets it process events or opens the help window.
class FakeMainView : public forms::IMainFormView {
public:
    FakeMainView();

    // The form whose FormCloseQuery a close asks; set by Window below.
    forms::TMainForm* logic = nullptr;

    bool IsChecked(forms::MainControl checkBox) override { return checked[checkBox]; }
    void SetChecked(forms::MainControl checkBox, bool value) override { checked[checkBox] = value; }
    void SetEnabled(forms::MainControl control, bool value) override { enabled[control] = value; }
    void SetToolTip(forms::MainControl control, const std::string& text) override { toolTips[control] = text; }
    std::string BlurText() override { return blur; }
    void SetBlurText(const std::string& text) override { blur = text; }
    char DecimalSeparator() override { return separator; }
    void FocusBlurBox() override { blurFocused = true; }
    void SetProgressMax(int32_t max) override { progressMax = max; }
    void SetProgressPosition(int32_t position) override { progressPosition = position; }
    void SetProgressCaption(const std::string& text) override;
    void ShowWarning(const std::string& text) override { boxes.push_back({BoxKind::Warning, text}); }
    void ShowError(const std::string& text) override { boxes.push_back({BoxKind::Error, text}); }
    bool AskYesNo(const std::string& text) override;
    void ProcessEvents() override;
    void ShowHelpModal() override;
    void ShowPreviewModal(forms::TPreviewForm& preview, const std::string& radiusText) override;
    void CloseWindow() override { Close(); }
    // Answers with the next of `picks` ("" when they run out: cancelled),
    // recording what it was asked.
    std::string PickGameContainer(const std::string& title, const std::string& containerName,
                                  const std::string& startFolder) override;

    // The title bar's close button: true when the window closed.
    bool Close();

    std::map<forms::MainControl, bool> checked;
    std::map<forms::MainControl, bool> enabled;
    std::map<forms::MainControl, std::string> toolTips;
    std::string blur;
    char separator = '.';
    bool blurFocused = false;
    int32_t progressMax = 0;
    int32_t progressPosition = 0;
    std::string caption;
    std::vector<ProgressStep> steps;
    std::vector<SeenBox> boxes;
    std::deque<bool> answers;
    // Called each time a run processes events (after it counted them).
    std::function<void()> duringEvents;
    int eventsProcessed = 0;
    std::function<void()> duringHelp;
    int helpShown = 0;
    // Called while the preview window is open, with what it was given.
    std::function<void(forms::TPreviewForm&, const std::string&)> duringPreview;
    int previewShown = 0;
    bool closed = false;
    std::deque<std::string> picks;
    struct PickAsked {
        std::string title, containerName, startFolder;
    };
    std::vector<PickAsked> picksAsked;
};

// The settings store, in memory; Load throws when `loadError` is set.
class FakeSettings : public forms::ISettingsStore {
public:
    forms::StoredOptions Load() override;
    void Save(const forms::StoredOptions& options) override;

    forms::StoredOptions stored;
    std::optional<std::string> loadError;
    int saves = 0;
};

// A view, a store and the form over them, created (FormCreate run) on `folder`.
struct Window {
    Window(GameFolder& folder, bool jk, bool mots, forms::StoredOptions stored = {});
    Window(forms::MainFormServices services, forms::StoredOptions stored = {});

    FakeMainView view;
    FakeSettings settings;
    forms::TMainForm logic;
};

}  // namespace texmend::formstest
