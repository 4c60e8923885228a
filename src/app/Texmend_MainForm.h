#pragma once
// The main window: the two games, the options, progress, and the buttons
// that start a conversion, cancel it, restore the backups or show the help.
// It owns the state the runs work on and is the host the core's runs talk to.
#include <cstdint>
#include <functional>
#include <string>

#include <QDialog>

#include "BackupRestore.h"
#include "ContainerRun.h"
#include "GameLocator.h"
#include "SkipList.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace texmend::app {

class THelpForm;

// Free space needed on a volume for each game's new container.
inline constexpr int64_t kJediKnightSpaceNeeded = 76'035'283;
inline constexpr int64_t kMotsSpaceNeeded = 125'427'120;

inline constexpr const char* kSkipListFileName = "SkipList.txt";
inline constexpr const char* kNotEnoughSpace = "Not enough free disk space.";
inline constexpr const char* kNoGamesSelected = "No games selected. Click boxes if games are installed.";
inline constexpr const char* kSkipListMissing =
    "The skip list file SkipList.txt cannot be found in the working folder. "
    "No textures will be skipped.";
inline constexpr const char* kIdleCaption = "Press GO to start conversion";

// What the window asks of the machine; tests put their own answers here.
struct TMainFormServices {
    // The container of a game, "" when the game was not found.
    std::function<std::string(const GameKey&)> ReadGamePath;
    // Bytes free to the user on the volume holding an existing path, -1 when unknown.
    std::function<int64_t(const std::string&)> FreeDiskSpace;
    std::function<bool(const std::string&, const std::string&)> SameVolume;

    // The platform layer's answers.
    static TMainFormServices Platform();
};

class TMainForm : public QDialog, private RunHost, private RestoreHost {
    Q_OBJECT

public:
    // Builds the window and runs FormCreate: settings, games, skip list.
    explicit TMainForm(TMainFormServices services = TMainFormServices::Platform(),
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    // The window Help shows modally; set once both windows exist.
    void SetHelpForm(THelpForm* helpForm) { HelpForm = helpForm; }

    // The game a container belongs to: FJKPath is Jedi Knight, anything else
    // counts as Mysteries of the Sith.
    TGame GameOf(const std::string& containerPath) const;
    // True when every volume that will receive a new container has room for
    // it (both games' figures added up on a shared volume); with nothing to
    // write, true when the working folder's free space can be determined.
    bool HasEnoughDiskSpace();

    // Controls, named as on the form.
    QPushButton* GOButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QGroupBox* PathGroup = nullptr;
    QCheckBox* JKCheckBox = nullptr;
    QCheckBox* MOTSCheckBox = nullptr;
    QGroupBox* ProgressGroup = nullptr;
    QLabel* ProgressLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QGroupBox* OptionsBox = nullptr;
    QLineEdit* BlurBox = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* BackupCheckBox = nullptr;
    QCheckBox* SkipCheckBox = nullptr;
    QPushButton* HelpButton = nullptr;
    QPushButton* RestoreButton = nullptr;

    // State held for the program's life.
    bool FBusy = false;
    bool FCancelRequested = false;
    int32_t FMatCount = 0;
    std::string FJKPath;
    std::string FMotsPath;
    TPaletteSet FPalettes{};
    TSkipList FSkipList;

    TMainFormServices Services;

public slots:
    void GOButtonClick();
    void CancelButtonClick();
    void HelpButtonClick();
    void RestoreButtonClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void FormClose();
    void LoadSettings();
    void SaveSettings();
    void DetectGames();
    void LoadSkipList();
    void ConvertContainer(const std::string& containerPath);
    void RestoreBackup(const std::string& containerPath);
    void SetProgressCaption(const QString& caption);

    // RunHost
    bool ConfirmOverwriteBackup(TGame game, const std::string& question) override;
    std::optional<float> Radius() override;
    void RadiusRefused(const std::string& message) override;
    void SetBusy(bool busy) override;
    void RunStarted(int32_t count) override;
    void EntryStarted(int32_t index, int32_t count, const std::string& caption,
                      const std::string& entryName) override;
    void ProcessEvents() override;
    bool CancelRequested() override;
    bool UseSkipList() override;
    bool KeepBackup() override;
    void RunCancelled() override;
    void RunFinished(const std::string& caption) override;

    // RestoreHost
    bool ConfirmRestore(TGame game, const std::string& question) override;
    void BackupMissing(TGame game, const std::string& message) override;

    THelpForm* HelpForm = nullptr;
    // The window was closed during a run: close it once the run has stopped.
    bool FCloseWhenIdle = false;
};

}  // namespace texmend::app
