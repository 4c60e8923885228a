#include "win32/RegistrySettingsStore.h"

#include "platform/UserSettings.h"

namespace texmend::win32 {

forms::TStoredOptions TRegistrySettingsStore::Load()
{
    const StoredUserSettings stored = ReadUserSettings(Key);
    return forms::TStoredOptions{stored.blurRadius, stored.saveBackup, stored.useSkipList};
}

void TRegistrySettingsStore::Save(const std::string& blurRadius, bool saveBackup, bool useSkipList)
{
    WriteUserSettings(blurRadius, saveBackup, useSkipList, Key);
}

}  // namespace texmend::win32
