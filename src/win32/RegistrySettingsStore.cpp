#include "win32/RegistrySettingsStore.h"

#include <algorithm>
#include <vector>

#include "platform/UserSettings.h"

namespace texmend::win32 {

namespace {

// A check box is stored as a number: any non-zero number reads as checked.
std::optional<bool> ReadFlag(const std::string& key, const char* name)
{
    const auto number = ReadUserNumber(key, name);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

// The preview's numbers are written from ints, never negative.
std::optional<int> ReadInt(const std::string& key, const char* name)
{
    const auto number = ReadUserNumber(key, name);
    if (!number || *number > 0x7FFFFFFFu)
        return std::nullopt;
    return static_cast<int>(*number);
}

}  // namespace

forms::StoredOptions RegistrySettingsStore::Load()
{
    forms::StoredOptions stored;
    stored.blurRadius = ReadUserString(key_, forms::kRadiusValue);
    stored.saveBackup = ReadFlag(key_, forms::kSaveBackupValue);
    stored.useSkipList = ReadFlag(key_, forms::kUseSkipListValue);
    stored.convertPackTextures = ReadFlag(key_, forms::kConvertPackTexturesValue);
    stored.previewZoom = ReadInt(key_, forms::kPreviewZoomValue);
    stored.previewWidth = ReadInt(key_, forms::kPreviewWidthValue);
    stored.previewHeight = ReadInt(key_, forms::kPreviewHeightValue);
    stored.jkPath = ReadUserString(key_, forms::kJediKnightPathValue);
    stored.motsPath = ReadUserString(key_, forms::kMotsPathValue);
    stored.skipListWarned = ReadFlag(key_, forms::kSkipListWarnedValue);
    return stored;
}

void RegistrySettingsStore::Save(const forms::StoredOptions& options)
{
    std::vector<UserValue> values;
    // Check boxes as 1 or 0; the preview's numbers are never negative.
    const auto number = [&values](const char* name, const auto& value) {
        if (value)
            values.push_back({name, static_cast<std::uint32_t>(std::max(0, static_cast<int>(*value)))});
    };
    // An empty path is written as an empty string: no choice.
    const auto text = [&values](const char* name, const std::optional<std::string>& value) {
        if (value)
            values.push_back({name, *value});
    };
    text(forms::kRadiusValue, options.blurRadius);
    number(forms::kSaveBackupValue, options.saveBackup);
    number(forms::kUseSkipListValue, options.useSkipList);
    number(forms::kPreviewZoomValue, options.previewZoom);
    number(forms::kPreviewWidthValue, options.previewWidth);
    number(forms::kPreviewHeightValue, options.previewHeight);
    text(forms::kJediKnightPathValue, options.jkPath);
    text(forms::kMotsPathValue, options.motsPath);
    number(forms::kSkipListWarnedValue, options.skipListWarned);
    WriteUserValues(key_, values);  // a refused write is ignored: see ISettingsStore::Save
}

}  // namespace texmend::win32
