/*
 * Builds the texts a run shows the player: captions, notices, questions and error messages. Most
 * of them name the container by its file name alone through FileNameOf. The file also turns
 * container format faults into readable reasons and picks an unused name for a replaced container.
 * It formats byte counts, and parses and checks the blur radius typed by the player, accepting the
 * separator it is given for the decimal point.
 */
#include "conversion/RunTexts.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/Utf8Path.h"
#include "formats/LEC_GOB.h"
#include "platform/FileStatus.h"

namespace texmend {

std::string FileNameOf(const std::string& path)
{
    // Goes through the UTF-8 path conversion both ways, so a path ending in "/Res2.gob" gives
    // "Res2.gob".
    return PathToUtf8(PathFromUtf8(path).filename());
}

std::string FinishedCaption(int32_t matCount)
{
    return "Finished converting " + std::to_string(matCount) + " MAT textures";
}

std::string NotConvertedReport(const std::vector<NotConvertedMaterial>& materials, size_t maxNamed)
{
    if (materials.empty())
        return {};
    std::string report =
        std::to_string(materials.size()) + (materials.size() == 1 ? " material" : " materials") + " copied unchanged: ";
    // Names at least one material, joined by "; ". A single material reads "1 material copied
    // unchanged: " followed by its entry and reason.
    const size_t named = std::min(materials.size(), std::max<size_t>(maxNamed, 1));
    for (size_t i = 0; i < named; ++i)
        report += (i == 0 ? "" : "; ") + materials[i].entry + ": " + materials[i].reason;
    if (named < materials.size())
        report += "; and " + std::to_string(materials.size() - named) + " more";
    return report;
}

std::string ProgressCaption(TGame game, int32_t index1, int32_t count)
{
    return std::string(GameName(game)) + " - processing file " + std::to_string(index1) + " of " +
           std::to_string(count);
}

std::string OverwriteBackupQuestion(TGame game)
{
    return std::string(GameName(game)) + " backup file exists. Overwrite?";
}

std::string ConvertingBackupNotice(const std::string& containerPath)
{
    const std::string name = FileNameOf(containerPath);
    return name + " is already converted; converting its backup " + name + ".bak again";
}

std::string InterruptedReplaceRunNotice(const std::string& containerPath)
{
    const std::string name = FileNameOf(containerPath);
    return name + " was missing; converting its backup " + name + ".bak";
}

std::string InterruptedReplaceNotice(const std::string& containerPath, const std::string& convert,
                                     const std::string& restore)
{
    const std::string name = FileNameOf(containerPath);
    return containerPath + " is missing: a conversion was stopped while it put the new file in place. " + name +
           ".bak beside it is the original game file. " + convert + " converts it again and keeps it as the backup; " +
           restore + " puts it back. Either removes the unfinished " + name + ".tmp.";
}

std::string NothingToConvertNotice(const std::string& containerPath, bool allSkipped)
{
    return FileNameOf(containerPath) +
           (allSkipped ? ": every 8-bit texture in it is on the skip list" : " is already converted") +
           "; nothing is left to convert";
}

std::string NoEntriesNotice(const std::string& containerPath)
{
    return FileNameOf(containerPath) + " holds no entries; nothing to convert";
}

std::string UnreadableBackupNotice(const std::string& containerPath, const std::string& why)
{
    const std::string name = FileNameOf(containerPath);
    return name + " has nothing left to convert, and its backup " + name + ".bak cannot be read: " + why;
}

std::string ContainerProblem(const FormatError& error)
{
    // Errors that are not GobFormatError show their own text in parentheses. GobFormatError
    // messages are chosen by their Fault.
    const auto* gob = dynamic_cast<const GobFormatError*>(&error);
    if (gob == nullptr)
        return std::string("it cannot be read (") + error.what() + ")";
    const std::string entry = "entry \"" + gob->Entry() + "\"";
    switch (gob->Fault()) {
    case GobFault::Empty:
        return "it is empty";
    case GobFault::TooShort:
        return "it is cut short (shorter than a container's header)";
    case GobFault::Signature: {
        const std::string what = error.what();
        // Keeps only the text after the message's last ": ", or the whole message when it has
        // none.
        const size_t colon = what.rfind(": ");
        return "it is not a game container (" + (colon == std::string::npos ? what : what.substr(colon + 2)) + ")";
    }
    case GobFault::NegativeCount:
        return "it is damaged (its header announces a negative number of entries)";
    case GobFault::DirectoryPastEnd:
        return "it is cut short (its directory runs past the end of the file)";
    case GobFault::EntryNegativeLength:
        return "it is damaged (" + entry + " has a negative length)";
    case GobFault::EntryInsideDirectory:
        return "it is damaged (" + entry + " lies inside its directory)";
    case GobFault::EntryPastEnd:
        return "it is cut short (" + entry + " runs past the end of the file)";
    }
    // Reached only for a fault value outside the listed ones.
    return error.what();
}

std::string ReplacedContainerPath(const std::string& containerPath)
{
    const std::string first = containerPath + ".replaced";
    if (!PathExists(first))
        return first;
    // Tries ".replaced", then ".replaced2", ".replaced3" and so on, and returns the first name
    // that does not exist.
    for (int n = 2;; ++n) {
        const std::string next = first + std::to_string(n);
        if (!PathExists(next))
            return next;
    }
}

std::string ChangedSinceText(const std::string& containerPath, const std::string& changes)
{
    const std::string name = FileNameOf(containerPath);
    return name + " was changed since it was converted from " + name + ".bak: " + changes;
}

std::string ConvertChangedQuestion(const std::string& containerPath, const std::string& changes,
                                   const std::string& keptAt)
{
    const std::string name = FileNameOf(containerPath);
    return ChangedSinceText(containerPath, changes) + ".\n\nConvert " + name +
           ".bak again? Yes converts the backup again and keeps the changed container as " + FileNameOf(keptAt) +
           "; No leaves both files as they are.";
}

std::string QuotedRadiusText(const std::string& text)
{
    constexpr size_t kShown = 40;
    // Up to 40 bytes are quoted whole; anything longer is cut and ends in "...".
    if (text.size() <= kShown)
        return "\"" + text + "\"";
    // Cut between characters, not inside one of UTF-8's multi-byte ones.
    size_t cut = kShown;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so that the cut falls before a
    // character's first byte. If byte 40 is the second byte of a two-byte character, the cut
    // becomes 39.
    while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + text.substr(0, cut) + "...\"";
}

namespace {

std::string SizeText(uint64_t bytes)
{
    constexpr uint64_t kKB = 1024, kMB = 1024 * 1024;
    if (bytes < kKB)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    // Rounds to the nearest unit: 1536 bytes gives (1536 + 512) / 1024 = 2 KB. 1,572,864 bytes
    // gives 15 tenths, shown as "1.5 MB".
    if (bytes < kMB)
        return std::to_string((bytes + kKB / 2) / kKB) + " KB";
    const uint64_t tenths = (bytes * 10 + kMB / 2) / kMB;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace

std::string DiskFullMessage(const std::string& containerPath, const std::string& what, uint64_t needed, int64_t free)
{
    const std::string folder = PathToUtf8(PathFromUtf8(containerPath).parent_path());
    // A negative free figure prints no size, only ", more than is free".
    const std::string room = free < 0 ? ", more than is free" : ", and " + SizeText(uint64_t(free)) + " is free";
    // parent_path is empty for a bare file name, which is shown as ".".
    return "Not enough space on the disk that holds \"" + (folder.empty() ? std::string(".") : folder) + "\": " + what +
           " needs " + SizeText(needed) + room + ". " + FileNameOf(containerPath) + " was not changed.";
}

std::optional<float> ParseRadiusText(const std::string& text, char decimalSeparator)
{
    // Blanks around the number are allowed, as the platform's conversion does.
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    std::string s;
    size_t i = begin;
    // Appends a run of ASCII digits to s and returns how many there were.
    auto digits = [&] {
        const size_t start = i;
        while (i < end && text[i] >= '0' && text[i] <= '9')
            s += text[i++];
        return i - start;
    };
    if (i < end && (text[i] == '+' || text[i] == '-'))
        s += text[i++];
    // Needs at least one digit before or after the separator: "5", ".5" and "5." pass, while "."
    // or "-" alone do not.
    size_t mantissaDigits = digits();
    if (i < end && text[i] == decimalSeparator) {
        s += '.';
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        s += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            s += text[i++];
        // An exponent needs digits, so "1e" and "1e+" are refused.
        if (digits() == 0)
            return std::nullopt;
    }
    // Any other character left over refuses the whole text, such as in "1.5x" or with a second
    // separator.
    if (i != end)
        return std::nullopt;

    // strtod on text of our own making: digits, sign, exponent and the
    // decimal point of the C library's locale, which the window's toolkit
    // sets from the player's (Qt: ',' under German or French), so that no
    // locale stops it short of the fraction.
    const std::string point = std::localeconv()->decimal_point;
    // With separator ',' the text "2,5" is built as "2.5". It becomes "2,5" again only when the C
    // locale's point is ','.
    if (const size_t dot = s.find('.'); dot != std::string::npos && point != ".")
        s.replace(dot, 1, point);
    const double value = std::strtod(s.c_str(), nullptr);
    // Values outside the float range, such as "1e39", are refused rather than becoming infinity
    // when narrowed.
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return float(value);
}

const char* RadiusRefusal(const std::optional<float>& radius)
{
    // Negative radii pass this check. Only an unparsed radius and zero are refused, and -0.0
    // compares equal to 0.0f, so it is refused too.
    if (!radius)
        return kRadiusNotANumber;
    if (*radius == 0.0f)
        return kRadiusZero;
    return nullptr;
}

}  // namespace texmend
