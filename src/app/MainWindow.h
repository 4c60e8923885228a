#pragma once
// The main window on Qt: its controls built from the shared table, its
// clicks and keys forwarded to the form's logic, and what that logic asks of
// a window answered with widget states and message boxes.
#include <vector>

#include <QDialog>

#include "forms/FormView.h"
#include "app/HelpWindow.h"
#include "app/Settings.h"
#include "forms/Texmend_MainForm.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace texmend::app {

class MainWindow : public QDialog, private forms::IMainFormView {
    Q_OBJECT

public:
    // Builds the window and runs FormCreate: settings, games, skip list.
    explicit MainWindow(forms::MainFormServices services = forms::MainFormServices::Platform(),
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // What the window does; its state (FBusy, the game paths, ...) is there.
    forms::TMainForm& Logic() { return logic_; }
    const forms::TMainForm& Logic() const { return logic_; }
    // The help window this window shows modally from Help.
    HelpWindow& Help() { return helpWindow_; }

    QWidget* Control(forms::MainControl control) const;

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
    QPushButton* JKPickButton = nullptr;
    QPushButton* MOTSPickButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QCheckBox* CheckBox(forms::MainControl checkBox) const;

    // IMainFormView
    bool IsChecked(forms::MainControl checkBox) override;
    void SetChecked(forms::MainControl checkBox, bool checked) override;
    void SetEnabled(forms::MainControl control, bool enabled) override;
    void SetToolTip(forms::MainControl control, const std::string& text) override;
    std::string BlurText() override;
    void SetBlurText(const std::string& text) override;
    char DecimalSeparator() override;
    void FocusBlurBox() override;
    void SetProgressMax(int32_t max) override;
    void SetProgressPosition(int32_t position) override;
    void SetProgressCaption(const std::string& caption) override;
    void ShowWarning(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    void ProcessEvents() override;
    void ShowHelpModal() override;
    void ShowPreviewModal(forms::TPreviewForm& preview, const std::string& radiusText) override;
    std::string PickGameContainer(const std::string& title, const std::string& containerName,
                                  const std::string& startFolder) override;
    void CloseWindow() override;

    QtSettingsStore store_;
    forms::TMainForm logic_;
    std::vector<QWidget*> controls_;
    // Created hidden with this window, shown modally by Help.
    HelpWindow helpWindow_;
};

}  // namespace texmend::app
