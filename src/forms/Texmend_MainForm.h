#pragma once
// What the main window does, free of any toolkit: the state it holds for the
// program's life, start-up and closing, the four buttons, and the host the
// core's runs and restores talk to. A window program builds its controls
// from MainFormControls(), implements IMainFormView, forwards its events to
// the handlers below and answers what they ask.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/BackupRestore.h"
#include "conversion/ContainerRun.h"
#include "common/Errors.h"
#include "forms/FormView.h"
#include "forms/PaintThrottle.h"
#include "platform/GameLocator.h"
#include "forms/SettingsStore.h"
#include "forms/Texmend_PreviewForm.h"
#include "conversion/SkipList.h"

namespace texmend::forms {

// What the form asks of the machine; tests put their own answers here.
struct MainFormServices {
    // The container of a game, "" when the game was not found.
    std::function<std::string(const GameKey&)> readGamePath;
    // Bytes free to the user on the volume holding an existing path, -1 when unknown.
    std::function<int64_t(const std::string&)> freeDiskSpace;
    std::function<bool(const std::string&, const std::string&)> sameVolume;
    // Whether the volume holding an existing path has hard links (unset: no).
    std::function<bool(const std::string&)> hardLinks;
    // The working folder (UTF-8), where the skip list is looked for first and
    // whose volume is measured when no game is selected.
    std::function<std::string()> workingFolder;
    // The clock a run's progress is paced by (SteadyClock when empty).
    Clock now;
    // The user's configuration folder and the program's own folder, where the
    // skip list is looked for next ("" or unset: none).
    std::function<std::string()> configHome;
    std::function<std::string()> programFolder;
    // Starts the program again as administrator in the working folder: true
    // once started, false when the player declined; throws when it cannot.
    // Unset where the system has no such thing: a folder that refuses the
    // user is then only reported.
    std::function<bool(const std::string& workingFolder)> startAsAdministrator;

    // The platform layer's answers.
    static MainFormServices Platform();
};

class TMainForm : private RunHost, private RestoreHost {
public:
    // Keeps references to both; nothing is read or shown until FormCreate.
    TMainForm(IMainFormView& view, ISettingsStore& settings, MainFormServices services = MainFormServices::Platform());
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // Once the controls exist, before the window is shown: settings, games,
    // skip list, in this order. A step that fails is shown as an error and
    // start-up goes on with the next.
    void FormCreate();
    // The window is asked to close (title bar, Alt+F4, CloseWindow). During a
    // run: cancels it as Cancel does and answers false; the form closes the
    // window itself once the run has stopped. Otherwise runs FormClose and
    // answers true.
    bool FormCloseQuery();
    // Saves the settings; a failure is shown as an error.
    void FormClose();

    void GOButtonClick();      // Enter too
    void CancelButtonClick();  // Esc too
    void RestoreButtonClick();
    void HelpButtonClick();
    // The radius's label (a click, or Enter with the focus on it): the
    // preview of the container PreviewContainer() names, at the radius typed,
    // with the skip list in use (and whether "Skip List" is ticked). Ignored
    // during a run; a container that cannot be read is shown as an error.
    // Edits the preview made to the skip list are used from the next GO on.
    void Label1Click();
    // The "..." button beside a game's box: asks where the game is and points
    // the box at what the player picks (PointGameAt). Ignored during a run.
    void PickGameButtonClick(TGame game);
    // Points the game's box at the container at `picked` (the file, the game's
    // folder or its Resource folder): checked for the container's name and
    // signature, then used as if detected, shown as the box's tooltip and
    // remembered in the settings. A pick that is not the game's container is
    // shown as an error and changes nothing; false then.
    bool PointGameAt(TGame game, const std::string& picked);

    // The container the preview shows: the first checked game's, else the
    // first detected; "" when no game was found.
    std::string PreviewContainer();

    // The game a container belongs to: FJKPath is Jedi Knight, anything else
    // counts as Mysteries of the Sith.
    TGame GameOf(const std::string& containerPath) const;
    // True when every volume that will receive a new container has room for
    // it (both games' needs added up on a shared volume); with nothing to
    // write, true when the working folder's free space can be determined. A
    // game needs its new container's forecast length, never less than the
    // game table's figure, plus the old container again where the backup is
    // a copy (a volume without hard links).
    bool HasEnoughDiskSpace();

    // State held for the program's life.
    bool FBusy = false;
    bool FCancelRequested = false;
    int32_t FMatCount = 0;
    std::string FJKPath;
    std::string FMotsPath;
    PaletteSet FPalettes{};
    SkipList FSkipList;
    // The file FSkipList was read from; "" when none was found. Both change
    // when the preview window edits the list.
    std::string skipListPath;
    // The preview window's zoom and size (0: the table's), from one opening
    // to the next and, through the settings, from one start to the next.
    PreviewZoom previewZoom = PreviewZoom::Fit;
    int previewWidth = 0;
    int previewHeight = 0;

private:
    void LoadSettings();
    void SaveSettings();
    void DetectGames();
    // The container the player chose for `game` when it is still there,
    // else what detection finds.
    std::string ChosenOrDetected(TGame game);
    std::string& ChosenPath(TGame game);
    // A game's box enabled, ticked and showing where its container is.
    void ShowGameFound(MainControl box, const std::string& path);
    // The game's container path (FJKPath or FMotsPath) and its check box.
    std::string& GamePath(TGame game);
    static MainControl GameBox(TGame game);
    void LoadSkipList();
    // Where the skip list is looked for, and the player's own is made.
    SkipListFolders SkipFolders() const;
    void ConvertContainer(const std::string& containerPath);
    void RestoreBackup(const std::string& containerPath);
    // A run or restore was refused the right to change the game's folder: on
    // Windows offers to start again as administrator (and closes the window
    // once that copy is started); elsewhere says whose folder it is.
    // True when the program was started again and this window is closing.
    bool FolderRefused(const AccessDeniedError& error);

    // What a GO or Restore click says of each checked game.
    bool RadiusRefusedUpFront();
    // One game's run or restore; a folder that refuses the user is reported
    // here. False when the click must stop: the window is closing.
    bool ConvertGame(const std::string& containerPath);
    bool RestoreGame(const std::string& containerPath);
    // After the runs: a Cancel during the second game names what the first
    // became; checked games whose container is missing are named.
    void ReportGameRuns();
    void ShowRestoreCaption();
    // No skip list anywhere: said once in the program's life (the settings
    // remember it), with where the player's own will be made.
    void WarnSkipListMissing(const std::vector<std::string>& places);
    // The radius the preview was closed with by "Use this radius".
    void AcceptPreviewRadius(const TPreviewForm& preview);

    // RunHost
    void ConvertingBackup(TGame game, const std::string& notice) override;
    bool ConfirmConvertChanged(TGame game, const std::string& question, const std::string& changes,
                               const std::string& keptAt) override;
    bool ConfirmOverwriteBackup(TGame game, const std::string& question) override;
    std::optional<float> Radius() override;
    void SetBusy(bool busy) override;
    void RunStarted(int32_t count) override;
    void EntryStarted(int32_t index, int32_t count, const std::string& caption, const std::string& entryName) override;
    void ProcessEvents() override;
    bool CancelRequested() override;
    bool UseSkipList() override;
    bool KeepBackup() override;
    bool ConvertPackTextures() override;
    bool ConfirmConvertPackTextures(TGame game, const std::string& question) override;

    // RestoreHost
    bool ConfirmRestore(TGame game, const std::string& question) override;
    bool ConfirmRestoreOverChanged(TGame game, const std::string& question, const std::string& difference,
                                   const std::string& keptAt) override;
    void BackupMissing(TGame game, const std::string& message) override;
    void RestoreRefused(TGame game, const std::string& message) override;

    IMainFormView& view_;
    ISettingsStore& settings_;
    MainFormServices services_;
    // The containers the player pointed the boxes at ("" for none), kept in
    // the settings.
    std::string chosenJKPath_;
    std::string chosenMotsPath_;
    bool skipListWarned_ = false;
    // The runs of the GO click going on, and the games the Restore click put
    // back. A run whose folder refused the user has no outcome.
    struct GameRun {
        TGame game;
        std::string container;
        std::optional<RunOutcome> outcome;
    };
    std::vector<GameRun> gameRuns_;
    std::vector<TGame> gameRestores_;
    // The window was closed during a run: close it once the run has stopped.
    bool closeWhenIdle_ = false;
    // The stored ConvertPackTextures: convert what installed texture packs replace too.
    bool convertPackTextures_ = false;
    // While a run converts a container's backup again, the progress caption
    // says so instead of counting files.
    std::string runNotice_;
    // The run's latest progress: every entry sets it, the window shows it at
    // the pace progressThrottle_ allows, and always the last entry's.
    int32_t progressPosition_ = 0;
    std::string progressCaption_;
    bool progressPending_ = false;
    bool progressLast_ = false;
    PaintThrottle progressThrottle_;
};

}  // namespace texmend::forms
