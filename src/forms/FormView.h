#pragma once
// What the form's logic asks of a window program. Each window program (Qt,
// Win32) implements these over its own controls; the tests implement them
// with a script. Every call is made on the window thread.
#include <cstdint>
#include <string>

#include "forms/FormTables.h"

namespace texmend::forms {

class TPreviewForm;

// The main window as TMainForm sees it.
class IMainFormView {
public:
    virtual ~IMainFormView() = default;

    // A check box's state now: the user can change it while a run processes events.
    virtual bool IsChecked(MainControl checkBox) = 0;
    virtual void SetChecked(MainControl checkBox, bool checked) = 0;
    virtual void SetEnabled(MainControl control, bool enabled) = 0;
    // The hint shown when the pointer rests on a control (the game boxes show
    // their container's full path).
    virtual void SetToolTip(MainControl control, const std::string& text) = 0;

    // BlurBox's text as typed (UTF-8), and setting it.
    virtual std::string BlurText() = 0;
    virtual void SetBlurText(const std::string& text) = 0;
    // The decimal separator of the user's locale, for reading the radius.
    virtual char DecimalSeparator() = 0;
    virtual void FocusBlurBox() = 0;

    // The progress bar runs from 0 to `max` (at least 1).
    virtual void SetProgressMax(int32_t max) = 0;
    virtual void SetProgressPosition(int32_t position) = 0;
    // ProgressLabel's caption; the label grows with it up to kProgressLabelMaxWidth.
    virtual void SetProgressCaption(const std::string& caption) = 0;

    // Modal boxes titled kWarningTitle / kErrorTitle with an OK button.
    virtual void ShowWarning(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // A modal box with a warning icon, titled kWarningTitle, buttons Yes and
    // No, Yes the default; Esc and closing the box answer No.
    virtual bool AskYesNo(const std::string& text) = 0;

    // Handles the window events waiting (clicks on Cancel, repainting).
    virtual void ProcessEvents() = 0;
    // Shows the help window modally; returns when it is closed.
    virtual void ShowHelpModal() = 0;
    // Shows the preview window over `preview` modally, its radius edit
    // starting with `radiusText`; returns when it is closed.
    virtual void ShowPreviewModal(TPreviewForm& preview, const std::string& radiusText) = 0;
    // Asks the player for a game's container with the system's open-file
    // window titled `title`, files named `containerName` offered first,
    // opening in `startFolder` ("" for the system's choice). The file (or
    // folder) picked, UTF-8; "" when the player cancelled.
    virtual std::string PickGameContainer(const std::string& title, const std::string& containerName,
                                          const std::string& startFolder) = 0;
    // Closes the main window, asking TMainForm::FormCloseQuery as any close does.
    virtual void CloseWindow() = 0;
};

// The help window as THelpForm sees it.
class IHelpFormView {
public:
    virtual ~IHelpFormView() = default;
    // Asks the shell to open a web address or a "mailto:" link; failures are
    // not reported.
    virtual void OpenLink(const std::string& link) = 0;
    // Ends the window's modal showing.
    virtual void CloseWindow() = 0;
};

}  // namespace texmend::forms
