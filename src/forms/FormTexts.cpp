#include "forms/FormTexts.h"

#include "common/Utf8Path.h"

namespace texmend::forms {

const char* WebsiteAddress()
{
    return TEXMEND_WEBSITE;
}

const char* AuthorName()
{
    return TEXMEND_AUTHOR;
}

const char* EmailAddress()
{
    return TEXMEND_EMAIL;
}

std::string NotConvertedNotice(const std::string& containerPath, const std::vector<NotConvertedMaterial>& materials)
{
    const std::string name = PathToUtf8(PathFromUtf8(containerPath).filename());
    return name + ": " + NotConvertedReport(materials, kNotConvertedNamed) + ". The game shows these as before.";
}

std::string WebsiteLink()
{
    return WebsiteAddress();
}

std::string EmailLink()
{
    return std::string("mailto:") + EmailAddress();
}

const std::array<const char*, kHelpLineCount> kHelpLines = {
    "Minimum free disk space required is 75MB for ",
    "Jedi Knight, 125MB for Mysteries of the Sith,",
    "or 200MB for both games.",
    "",
    "Texmend detects if both games are installed. ",
    "Unchecking a game box will stop that game ",
    "from being converted.",
    "",
    "Increase the Guassian blur radius to increase",
    "the amount of texture blurring. Large values ",
    "reduce other details so use the minimum ",
    "needed to remove pixelation.",
    "",
    "Check the Backup box to rename the current",
    "container to a BAK file instead of deleting it.",
    "",
    "Check the Skip List box to skip the textures in",
    "the file \"SkipList.txt\". This list should include",
    "opaque textures, like water and glass, because",
    "they require a colormap to be transparent.",
    "",
    "Press the GO button to start converting. Press",
    "the Cancel button to stop converting. ",
    "",
    "Press the Restore button to delete the new ",
    "container and rename the backup one.",
};

}  // namespace texmend::forms
