#include "win32/RegistrySettingsStore.h"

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

void RegistrySettingsStore::Save(const std::string& blurRadius, bool saveBackup, bool useSkipList)
{
    const UserValue values[] = {
        {forms::kRadiusValue, blurRadius},
        {forms::kSaveBackupValue, std::uint32_t{saveBackup ? 1u : 0u}},
        {forms::kUseSkipListValue, std::uint32_t{useSkipList ? 1u : 0u}},
    };
    WriteUserValues(key_, values);  // a refused write is ignored: see ISettingsStore::Save
}

}  // namespace texmend::win32

namespace texmend::win32 {

void RegistrySettingsStore::SavePreview(int zoomFactor, int width, int height)
{
    const auto number = [](int value) { return static_cast<std::uint32_t>(value < 0 ? 0 : value); };
    const UserValue values[] = {
        {forms::kPreviewZoomValue, number(zoomFactor)},
        {forms::kPreviewWidthValue, number(width)},
        {forms::kPreviewHeightValue, number(height)},
    };
    WriteUserValues(key_, values);  // a refused write is ignored: see ISettingsStore::Save
}

void RegistrySettingsStore::SaveSkipListWarned(bool warned)
{
    const UserValue values[] = {{forms::kSkipListWarnedValue, std::uint32_t{warned ? 1u : 0u}}};
    WriteUserValues(key_, values);  // a refused write is ignored: see ISettingsStore::Save
}

void RegistrySettingsStore::SaveGamePaths(const std::string& jkPath, const std::string& motsPath)
{
    const UserValue values[] = {
        {forms::kJediKnightPathValue, jkPath},
        {forms::kMotsPathValue, motsPath},
    };
    WriteUserValues(key_, values);  // a refused write is ignored: see ISettingsStore::Save
}

}  // namespace texmend::win32
