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

}  // namespace

forms::TStoredOptions TRegistrySettingsStore::Load()
{
    forms::TStoredOptions stored;
    stored.BlurRadius = ReadUserString(Key, forms::kRadiusValue);
    stored.SaveBackup = ReadFlag(Key, forms::kSaveBackupValue);
    stored.UseSkipList = ReadFlag(Key, forms::kUseSkipListValue);
    return stored;
}

void TRegistrySettingsStore::Save(const std::string& blurRadius, bool saveBackup, bool useSkipList)
{
    const UserValue values[] = {
        {forms::kRadiusValue, blurRadius},
        {forms::kSaveBackupValue, std::uint32_t{saveBackup ? 1u : 0u}},
        {forms::kUseSkipListValue, std::uint32_t{useSkipList ? 1u : 0u}},
    };
    WriteUserValues(Key, values);  // a refused write is ignored: see ISettingsStore::Save
}

}  // namespace texmend::win32
