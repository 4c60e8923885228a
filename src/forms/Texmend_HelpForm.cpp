#include "forms/Texmend_HelpForm.h"

#include "forms/FormTexts.h"

namespace texmend::forms {

void THelpForm::WebsiteLabelClick()
{
    View.OpenLink(WebsiteLink());
}

void THelpForm::EmailLabelClick()
{
    View.OpenLink(EmailLink());
}

void THelpForm::CloseButtonClick()
{
    View.CloseWindow();
}

}  // namespace texmend::forms
