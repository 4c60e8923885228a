#include "forms/Texmend_MainForm.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "common/Utf8Path.h"
#include "conversion/GameContainer.h"
#include "conversion/LevelPalettes.h"
#include "platform/DiskSpace.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "platform/ProgramFolders.h"
#include "forms/FormTexts.h"
#include "forms/PreviewDrawer.h"
#include "forms/Texmend_PreviewForm.h"

namespace texmend::forms {

namespace {

// The folder a file lies in, made absolute against the working folder.
std::string FolderOf(const std::string& file, const std::string& workingFolder)
{
    std::filesystem::path path = PathFromUtf8(file);
    if (path.is_relative())
        path = PathFromUtf8(workingFolder) / path;
    return PathToUtf8(path.lexically_normal().parent_path());
}

}  // namespace

MainFormServices MainFormServices::Platform()
{
    MainFormServices services;
    services.readGamePath = [](const GameKey& key) { return texmend::ReadGamePath(key); };
    services.freeDiskSpace = [](const std::string& path) { return texmend::FreeDiskSpace(path); };
    services.sameVolume = [](const std::string& a, const std::string& b) { return texmend::SameVolume(a, b); };
    services.hardLinks = [](const std::string& path) { return texmend::HasHardLinks(path); };
    services.workingFolder = [] {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::current_path(error);
        return error ? std::string(".") : PathToUtf8(folder);
    };
    services.now = SteadyClock();
    services.configHome = [] { return UserConfigHome(); };
    services.programFolder = [] { return texmend::ProgramFolder(); };
    // Under Wine the program started again would be refused the same way.
    if (kCanStartAsAdministrator && !RunningUnderWine())
        services.startAsAdministrator = [](const std::string& folder) { return texmend::StartAsAdministrator(folder); };
    return services;
}

TMainForm::TMainForm(IMainFormView& view, ISettingsStore& settings, MainFormServices services)
    : view_(view), settings_(settings), services_(std::move(services)), progressThrottle_(services_.now)
{
}

TMainForm::~TMainForm() = default;

// --- start and end -------------------------------------------------------------

void TMainForm::FormCreate()
{
    FBusy = false;
    // Each step stands alone: a failure is shown and start-up goes on.
    const auto step = [this](void (TMainForm::*operation)()) {
        try {
            (this->*operation)();
        } catch (const std::exception& error) {
            view_.ShowError(error.what());
        }
    };
    step(&TMainForm::LoadSettings);
    step(&TMainForm::DetectGames);
    step(&TMainForm::LoadSkipList);
}

bool TMainForm::FormCloseQuery()
{
    if (FBusy) {
        // Stop the run as Cancel does; the window closes once it has stopped.
        FCancelRequested = true;
        closeWhenIdle_ = true;
        return false;
    }
    FormClose();
    return true;
}

void TMainForm::FormClose()
{
    SaveSettings();  // a refused write is passed over: see ISettingsStore::Save
    // A closed preview's drawing ends with the texture it is on: the program
    // does not end under it.
    WaitForAbandonedDrawings();
}

void TMainForm::LoadSettings()
{
    const StoredOptions stored = settings_.Load();
    if (stored.blurRadius)
        view_.SetBlurText(*stored.blurRadius);
    if (stored.saveBackup)
        view_.SetChecked(MainControl::BackupCheckBox, *stored.saveBackup);
    if (stored.useSkipList)
        view_.SetChecked(MainControl::SkipCheckBox, *stored.useSkipList);
    convertPackTextures_ = stored.convertPackTextures.value_or(false);
    if (stored.previewZoom)
        previewZoom = ZoomFromFactor(*stored.previewZoom);
    // A size the window could not have had (hand-edited, say) is the table's.
    const auto sensible = [](const std::optional<int>& value) {
        return value && *value > 0 && *value <= kMaxPreviewWindowSide ? *value : 0;
    };
    skipListWarned_ = stored.skipListWarned.value_or(false);
    chosenJKPath_ = stored.jkPath.value_or("");
    chosenMotsPath_ = stored.motsPath.value_or("");
    previewWidth = sensible(stored.previewWidth);
    previewHeight = sensible(stored.previewHeight);
    if (previewWidth == 0 || previewHeight == 0)
        previewWidth = previewHeight = 0;
}

void TMainForm::SaveSettings()
{
    StoredOptions options;
    options.blurRadius = view_.BlurText();
    options.saveBackup = view_.IsChecked(MainControl::BackupCheckBox);
    options.useSkipList = view_.IsChecked(MainControl::SkipCheckBox);
    options.previewZoom = ZoomFactor(previewZoom);
    options.previewWidth = previewWidth;
    options.previewHeight = previewHeight;
    options.jkPath = chosenJKPath_;
    options.motsPath = chosenMotsPath_;
    options.skipListWarned = skipListWarned_;
    settings_.Save(options);
}

void TMainForm::DetectGames()
{
    for (const GameRecord& record : kGames)
        GamePath(record.game) = ChosenOrDetected(record.game);
    for (const GameRecord& record : kGames) {
        const std::string& path = GamePath(record.game);
        const MainControl box = GameBox(record.game);
        if (path.empty())
            view_.SetToolTip(box, GameNotFoundToolTip(record.game));
        else
            ShowGameFound(box, path);
    }
    // A replace stopped halfway by an older version: the game is there under
    // its backup's name, and the player learns what GO and Restore do now.
    for (const GameRecord& record : kGames) {
        const std::string& path = GamePath(record.game);
        if (!path.empty() && IsInterruptedReplace(path))
            view_.ShowWarning(InterruptedReplaceNotice(path, "GO", "Restore"));
    }
}

std::string& TMainForm::ChosenPath(TGame game)
{
    return game == TGame::JediKnight ? chosenJKPath_ : chosenMotsPath_;
}

std::string& TMainForm::GamePath(TGame game)
{
    return game == TGame::JediKnight ? FJKPath : FMotsPath;
}

MainControl TMainForm::GameBox(TGame game)
{
    return game == TGame::JediKnight ? MainControl::JKCheckBox : MainControl::MOTSCheckBox;
}

std::string TMainForm::ChosenOrDetected(TGame game)
{
    // A chosen copy that is gone for now (a drive not plugged in, a replace
    // interrupted) stays remembered: detection stands in until it is back.
    const std::string& chosen = ChosenPath(game);
    if (!chosen.empty()) {
        const PickedContainer check = CheckPickedContainer(game, chosen);
        if (!check.path.empty())
            return check.path;
    }
    return services_.readGamePath(GameKeyOf(game));
}

void TMainForm::PickGameButtonClick(TGame game)
{
    if (FBusy)
        return;
    const std::string& current = GamePath(game);
    const std::string start = current.empty() ? std::string() : FolderOf(current, services_.workingFolder());
    const std::string picked = view_.PickGameContainer(PickGameTitle(game), ContainerFileName(game), start);
    if (!picked.empty())
        PointGameAt(game, picked);
}

bool TMainForm::PointGameAt(TGame game, const std::string& picked)
{
    const PickedContainer check = CheckPickedContainer(game, picked);
    if (check.path.empty()) {
        view_.ShowError(check.problem);
        return false;
    }
    GamePath(game) = check.path;
    ChosenPath(game) = check.path;
    ShowGameFound(GameBox(game), check.path);
    return true;
}

void TMainForm::ShowGameFound(MainControl box, const std::string& path)
{
    view_.SetEnabled(box, true);
    view_.SetChecked(box, true);
    view_.SetToolTip(box, path);
}

SkipListFolders TMainForm::SkipFolders() const
{
    const auto folder = [](const std::function<std::string()>& service) { return service ? service() : ""; };
    return {services_.workingFolder(), folder(services_.configHome), folder(services_.programFolder)};
}

void TMainForm::LoadSkipList()
{
    FSkipList = SkipList{};
    skipListPath.clear();
    const std::vector<std::string> places = SkipListPlaces(SkipFolders());
    const std::string path = FirstSkipList(places);
    if (path.empty()) {
        WarnSkipListMissing(places);
        return;
    }
    FSkipList = SkipList::FromFile(path);
    skipListPath = path;
}

// --- buttons -------------------------------------------------------------------

bool TMainForm::HasEnoughDiskSpace()
{
    struct Volume {
        std::string folder;
        int64_t needed = 0;
    };
    const std::string workingFolder = services_.workingFolder();
    std::vector<Volume> volumes;
    const bool keepBackup = view_.IsChecked(MainControl::BackupCheckBox);
    const auto need = [&](const std::string& container, int64_t tableFigure) {
        // A missing container is left alone by its run: nothing to write.
        if (container.empty() || !ContainerPresent(container))
            return;
        // The new container is written beside the old one, and where the
        // volume has no hard links the backup is a copy of the old one; the
        // backup of an interrupted replace is made again whatever the box.
        const std::string folder = FolderOf(container, workingFolder);
        const bool backupCopied =
            (keepBackup || IsInterruptedReplace(container)) && !(services_.hardLinks && services_.hardLinks(folder));
        const SpaceForecast forecast = ForecastSpace(container).value_or(SpaceForecast{});
        const int64_t bytes =
            std::max(tableFigure, int64_t(forecast.newContainer)) + (backupCopied ? int64_t(forecast.oldContainer) : 0);
        for (Volume& volume : volumes) {
            if (services_.sameVolume(volume.folder, folder)) {
                volume.needed += bytes;
                return;
            }
        }
        volumes.push_back({folder, bytes});
    };
    if (view_.IsChecked(MainControl::JKCheckBox))
        need(FJKPath, GameRecordOf(TGame::JediKnight).spaceNeeded);
    if (view_.IsChecked(MainControl::MOTSCheckBox))
        need(FMotsPath, GameRecordOf(TGame::MysteriesOfTheSith).spaceNeeded);

    if (volumes.empty())
        return services_.freeDiskSpace(workingFolder) >= 0;
    for (const Volume& volume : volumes) {
        const int64_t free = services_.freeDiskSpace(volume.folder);
        if (free < 0 || volume.needed > free)
            return false;
    }
    return true;
}

TGame TMainForm::GameOf(const std::string& containerPath) const
{
    return containerPath == FJKPath ? TGame::JediKnight : TGame::MysteriesOfTheSith;
}

void TMainForm::GOButtonClick()
{
    if (FBusy)
        return;
    // A closed preview's drawing may still be reading the container for
    // the rest of one texture; the run must hold it alone.
    WaitForAbandonedDrawings();
    if (!HasEnoughDiskSpace()) {
        view_.ShowWarning(kNotEnoughSpace);
        return;
    }
    if (!view_.IsChecked(MainControl::JKCheckBox) && !view_.IsChecked(MainControl::MOTSCheckBox)) {
        view_.ShowWarning(kNoGamesSelected);
        return;
    }
    if (RadiusRefusedUpFront())
        return;
    FCancelRequested = false;
    FMatCount = 0;
    gameRuns_.clear();
    try {
        // The boxes are read again after the first run: the user may have
        // unchecked the second game meanwhile.
        bool goOn = true;
        if (view_.IsChecked(MainControl::JKCheckBox))
            goOn = ConvertGame(FJKPath);
        if (goOn && !FCancelRequested && view_.IsChecked(MainControl::MOTSCheckBox))
            ConvertGame(FMotsPath);
        ReportGameRuns();
    } catch (const std::exception& error) {
        // The run has put everything back; only the window's state is left,
        // and a caption that no longer looks as if work were going on.
        FBusy = false;
        runNotice_.clear();
        view_.SetProgressPosition(0);
        view_.SetProgressCaption(kRunFailedCaption);
        view_.ShowError(error.what());
    }
    if (closeWhenIdle_) {
        closeWhenIdle_ = false;
        view_.CloseWindow();
    }
}

void TMainForm::CancelButtonClick()
{
    FCancelRequested = true;
}

void TMainForm::HelpButtonClick()
{
    view_.ShowHelpModal();
}

std::string TMainForm::PreviewContainer()
{
    if (!FJKPath.empty() && view_.IsChecked(MainControl::JKCheckBox))
        return FJKPath;
    if (!FMotsPath.empty() && view_.IsChecked(MainControl::MOTSCheckBox))
        return FMotsPath;
    return FJKPath.empty() ? FMotsPath : FJKPath;
}

void TMainForm::Label1Click()
{
    // A run is rewriting the container; on Windows an open handle could
    // also stop it from putting the new one in place.
    if (FBusy)
        return;
    const std::string container = PreviewContainer();
    if (container.empty()) {
        view_.ShowWarning(kPreviewNoGame);
        return;
    }
    PreviewSkipList skipList;
    skipList.list = FSkipList;
    skipList.path = skipListPath;
    skipList.folders = SkipFolders();
    skipList.inUse = view_.IsChecked(MainControl::SkipCheckBox);
    std::optional<TPreviewForm> preview;
    try {
        preview.emplace(container, GameOf(container), std::move(skipList));
    } catch (const std::exception& error) {
        view_.ShowError(error.what());
        return;
    }
    preview->SetZoom(previewZoom);
    preview->windowWidth = previewWidth;
    preview->windowHeight = previewHeight;
    view_.ShowPreviewModal(*preview, view_.BlurText());
    AcceptPreviewRadius(*preview);
    previewZoom = preview->Zoom();
    previewWidth = preview->windowWidth;
    previewHeight = preview->windowHeight;
    // The next GO runs with the list as the preview left it (a run already
    // going holds its own: the preview does not open during one).
    if (preview->SkipListEdited()) {
        FSkipList = preview->SkipList().list;
        skipListPath = preview->SkipList().path;
    }
}

void TMainForm::RestoreButtonClick()
{
    if (FBusy)
        return;
    WaitForAbandonedDrawings();
    if (!view_.IsChecked(MainControl::JKCheckBox) && !view_.IsChecked(MainControl::MOTSCheckBox)) {
        view_.ShowWarning(kNoGamesSelected);
        return;
    }
    gameRestores_.clear();
    try {
        bool goOn = true;
        if (view_.IsChecked(MainControl::JKCheckBox))
            goOn = RestoreGame(FJKPath);
        if (goOn && view_.IsChecked(MainControl::MOTSCheckBox))
            RestoreGame(FMotsPath);
    } catch (const std::exception& error) {
        view_.ShowError(error.what());
    }
    ShowRestoreCaption();
}

void TMainForm::ConvertContainer(const std::string& containerPath)
{
    runNotice_.clear();
    // A game's own container takes the game's table of level colormaps.
    GamePalettes palettes(GameOf(containerPath), FPalettes);
    const RunResult result = texmend::ConvertContainer(containerPath, GameOf(containerPath), *this,
                                                       RunContext{palettes, FMatCount, &FSkipList});
    gameRuns_.push_back({GameOf(containerPath), containerPath, result.outcome});
    switch (result.outcome) {
    case RunOutcome::RadiusRefused:
        view_.ShowError(result.message);
        view_.FocusBlurBox();
        break;
    case RunOutcome::NothingToConvert:
        // The notice says why at a length the caption has no room for: it
        // is the caption's tooltip.
        view_.SetProgressPosition(0);
        view_.SetProgressCaption(NothingLeftCaption(containerPath));
        view_.SetToolTip(MainControl::ProgressLabel, result.message);
        break;
    case RunOutcome::Cancelled:
    case RunOutcome::Finished:
    case RunOutcome::FinishedFromBackup: {
        runNotice_.clear();
        view_.SetProgressPosition(0);
        view_.SetProgressCaption(result.message);
        if (!result.figures.notConverted.empty())
            view_.ShowWarning(NotConvertedNotice(containerPath, result.figures.notConverted));
        // One box after the run for what it left to another container or a pack.
        std::string notices;
        if (result.outcome == RunOutcome::Finished || result.outcome == RunOutcome::FinishedFromBackup)
            notices = ShadowedMaterialsNotice(containerPath, ShadowedMaterials(containerPath));
        if (const std::string packs = TexturePackNotice(containerPath, result.figures); !packs.empty())
            notices += (notices.empty() ? "" : "\n") + packs;
        if (!notices.empty())
            view_.ShowWarning(notices);
        break;
    }
    case RunOutcome::NoContainer:
    case RunOutcome::BackupDeclined:
    case RunOutcome::ChangedDeclined:
        break;
    }
}

void TMainForm::RestoreBackup(const std::string& containerPath)
{
    const RestoreOutcome outcome = texmend::RestoreBackup(containerPath, GameOf(containerPath), *this);
    if (outcome == RestoreOutcome::Restored)
        gameRestores_.push_back(GameOf(containerPath));
}

bool TMainForm::FolderRefused(const AccessDeniedError& error)
{
    if (!services_.startAsAdministrator) {
        view_.ShowError(FolderNotWritableMessage(error.Folder(), OwnerOf(error.Folder())));
        return false;
    }
    if (!view_.AskYesNo(AdministratorQuestion(error.Folder())))
        return false;
    try {
        // The new copy reads the settings as it starts: they are saved first.
        SaveSettings();
        if (services_.startAsAdministrator(services_.workingFolder())) {
            view_.CloseWindow();
            return true;
        }
    } catch (const std::exception& failure) {
        view_.ShowError(failure.what());
    }
    return false;
}

// --- what a GO or Restore click says of each game ---------------------------------

void TMainForm::AcceptPreviewRadius(const TPreviewForm& preview)
{
    // Closed without "Use this radius", the main window keeps its own.
    if (preview.UsedRadius())
        view_.SetBlurText(*preview.UsedRadius());
}

void TMainForm::WarnSkipListMissing(const std::vector<std::string>& places)
{
    // An empty list and none skip the same: told at the first start only.
    if (skipListWarned_)
        return;
    skipListWarned_ = true;
    std::vector<std::string> own;
    for (const std::string& file : {UserSkipListPath(SkipFolders()), FallbackSkipListPath(SkipFolders())})
        if (!file.empty())
            own.push_back(file);
    view_.ShowWarning(SkipListMissingMessage(places, own));
}

bool TMainForm::RadiusRefusedUpFront()
{
    // Both runs would refuse the same text: said once, before either starts
    // (and before a backup question that would lead nowhere).
    const char* refusal = RadiusRefusal(Radius());
    if (refusal == nullptr)
        return false;
    view_.ShowError(refusal);
    view_.FocusBlurBox();
    return true;
}

bool TMainForm::ConvertGame(const std::string& containerPath)
{
    try {
        ConvertContainer(containerPath);
    } catch (const AccessDeniedError& error) {
        FBusy = false;
        runNotice_.clear();
        view_.SetProgressPosition(0);
        gameRuns_.push_back({GameOf(containerPath), containerPath, std::nullopt});
        // The other game may lie in a folder of the player's own.
        return !FolderRefused(error);
    }
    return true;
}

bool TMainForm::RestoreGame(const std::string& containerPath)
{
    try {
        RestoreBackup(containerPath);
    } catch (const AccessDeniedError& error) {
        return !FolderRefused(error);
    }
    return true;
}

void TMainForm::ReportGameRuns()
{
    // A Cancel during the second game: the caption says what the first became.
    if (gameRuns_.size() == 2 && gameRuns_[1].outcome == RunOutcome::Cancelled && gameRuns_[0].outcome &&
        *gameRuns_[0].outcome != RunOutcome::Cancelled)
        view_.SetProgressCaption(CancelledAfterCaption(gameRuns_[0].game, *gameRuns_[0].outcome, gameRuns_[1].game));
    std::vector<std::pair<TGame, std::string>> missing;
    for (const GameRun& run : gameRuns_)
        if (run.outcome == RunOutcome::NoContainer)
            missing.emplace_back(run.game, run.container);
    if (!missing.empty())
        view_.ShowWarning(GamesNotFoundNotice(missing));
}

void TMainForm::ShowRestoreCaption()
{
    view_.SetProgressPosition(0);
    view_.SetProgressCaption(RestoredCaption(gameRestores_));
}

// --- the run's host --------------------------------------------------------------

void TMainForm::ConvertingBackup(TGame game, const std::string& notice)
{
    // The whole notice is longer than the caption's room: it is the tooltip.
    runNotice_ = ConvertingBackupCaption(GamePath(game), notice);
    view_.SetProgressCaption(runNotice_);
    view_.SetToolTip(MainControl::ProgressLabel, notice);
}

bool TMainForm::ConfirmConvertChanged(TGame, const std::string& question, const std::string&, const std::string&)
{
    return view_.AskYesNo(question);
}

bool TMainForm::ConfirmOverwriteBackup(TGame, const std::string& question)
{
    return view_.AskYesNo(question);
}

std::optional<float> TMainForm::Radius()
{
    return ParseRadiusText(view_.BlurText(), view_.DecimalSeparator());
}

void TMainForm::SetBusy(bool busy)
{
    FBusy = busy;
}

void TMainForm::RunStarted(int32_t count)
{
    // A range of 0 to 0 would make some bars a busy indicator.
    view_.SetProgressMax(count > 0 ? count : 1);
    view_.SetProgressPosition(0);
    if (runNotice_.empty())
        view_.SetToolTip(MainControl::ProgressLabel, "");
    progressPending_ = false;
    progressLast_ = false;
    progressThrottle_.Restart();
}

void TMainForm::EntryStarted(int32_t index, int32_t count, const std::string& caption, const std::string&)
{
    progressPosition_ = index + 1;
    progressCaption_ = runNotice_.empty() ? caption : runNotice_;
    progressPending_ = true;
    progressLast_ = index + 1 >= count;
}

void TMainForm::ProcessEvents()
{
    // The run asks after every entry; painting and handling events that
    // often would cost more than the entries themselves.
    if (!progressLast_ && !progressThrottle_.Due())
        return;
    progressLast_ = false;
    if (progressPending_) {
        progressPending_ = false;
        view_.SetProgressPosition(progressPosition_);
        view_.SetProgressCaption(progressCaption_);
    }
    view_.ProcessEvents();
}

bool TMainForm::CancelRequested()
{
    return FCancelRequested;
}

bool TMainForm::UseSkipList()
{
    return view_.IsChecked(MainControl::SkipCheckBox);
}

bool TMainForm::KeepBackup()
{
    return view_.IsChecked(MainControl::BackupCheckBox);
}

bool TMainForm::ConvertPackTextures()
{
    return convertPackTextures_;
}

// The player sees what a pack will go on replacing before the run leaves it;
// closing the question leaves the textures for the pack, as No does.
bool TMainForm::ConfirmConvertPackTextures(TGame, const std::string& question)
{
    return view_.AskYesNo(question);
}

bool TMainForm::ConfirmRestore(TGame, const std::string& question)
{
    return view_.AskYesNo(question);
}

bool TMainForm::ConfirmRestoreOverChanged(TGame, const std::string& question, const std::string&, const std::string&)
{
    return view_.AskYesNo(question);
}

void TMainForm::BackupMissing(TGame, const std::string& message)
{
    view_.ShowError(message);
}

void TMainForm::RestoreRefused(TGame, const std::string& message)
{
    view_.ShowError(message);
}

}  // namespace texmend::forms
