#pragma once
// What the help window does: its links open with the shell, Close ends its
// modal showing. Esc does nothing (there is no cancel button); the title
// bar's close button closes it. Its controls are HelpFormControls().
#include "forms/FormView.h"

namespace texmend::forms {

class THelpForm {
public:
    explicit THelpForm(IHelpFormView& view) : view_(view) {}

    void WebsiteLabelClick();
    void EmailLabelClick();
    void CloseButtonClick();

private:
    IHelpFormView& view_;
};

}  // namespace texmend::forms
