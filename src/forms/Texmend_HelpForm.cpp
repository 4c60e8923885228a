/*
 * Passes the help window's clicks to its view: each label opens its link, and Close closes the
 * window.
 */
#include "forms/Texmend_HelpForm.h"

#include "forms/FormTexts.h"

namespace texmend::forms {

void THelpForm::WebsiteLabelClick()
{
    view_.OpenLink(WebsiteLink());
}

void THelpForm::EmailLabelClick()
{
    view_.OpenLink(EmailLink());
}

void THelpForm::CloseButtonClick()
{
    view_.CloseWindow();
}

}  // namespace texmend::forms
