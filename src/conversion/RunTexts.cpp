#include "conversion/RunTexts.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/Utf8Path.h"

namespace texmend {

namespace {

std::string FileName(const std::string& path)
{
    return PathToUtf8(PathFromUtf8(path).filename());
}

}  // namespace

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
    const std::string name = FileName(containerPath);
    return name + " is already converted; converting its backup " + name + ".bak again";
}

std::string InterruptedReplaceRunNotice(const std::string& containerPath)
{
    const std::string name = FileName(containerPath);
    return name + " was missing; converting its backup " + name + ".bak";
}

std::string InterruptedReplaceNotice(const std::string& containerPath, const std::string& convert,
                                     const std::string& restore)
{
    const std::string name = FileName(containerPath);
    return containerPath + " is missing: a conversion was stopped while it put the new file in place. " + name +
           ".bak beside it is the original game file. " + convert + " converts it again and keeps it as the backup; " +
           restore + " puts it back. Either removes the unfinished " + name + ".tmp.";
}

std::string NothingToConvertNotice(const std::string& containerPath, bool allSkipped)
{
    return FileName(containerPath) +
           (allSkipped ? ": every 8-bit texture in it is on the skip list" : " is already converted") +
           "; nothing is left to convert";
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
    auto digits = [&] {
        const size_t start = i;
        while (i < end && text[i] >= '0' && text[i] <= '9')
            s += text[i++];
        return i - start;
    };
    if (i < end && (text[i] == '+' || text[i] == '-'))
        s += text[i++];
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
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;

    // strtod on text of our own making: digits, sign, exponent and the
    // decimal point of the C library's locale, which the window's toolkit
    // sets from the player's (Qt: ',' under German or French), so that no
    // locale stops it short of the fraction.
    const std::string point = std::localeconv()->decimal_point;
    if (const size_t dot = s.find('.'); dot != std::string::npos && point != ".")
        s.replace(dot, 1, point);
    const double value = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return float(value);
}

const char* RadiusRefusal(const std::optional<float>& radius)
{
    if (!radius)
        return kRadiusNotANumber;
    if (*radius == 0.0f)
        return kRadiusZero;
    return nullptr;
}

}  // namespace texmend
