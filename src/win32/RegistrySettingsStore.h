#pragma once
// The options in the registry, under HKEY_CURRENT_USER\Software\Quillfern\Texmend.
#include <string>

#include "forms/SettingsStore.h"

namespace texmend::win32 {

class RegistrySettingsStore : public forms::ISettingsStore {
public:
    // `key` below HKEY_CURRENT_USER; tests give their own.
    explicit RegistrySettingsStore(std::string key = forms::kSettingsKey) : key_(std::move(key)) {}

    forms::StoredOptions Load() override;
    // A key that cannot be created or written is passed over in silence, as
    // ISettingsStore::Save says.
    void Save(const std::string& blurRadius, bool saveBackup, bool useSkipList) override;
    void SavePreview(int zoomFactor, int width, int height) override;
    // An empty path is written as an empty string: no choice.
    void SaveGamePaths(const std::string& jkPath, const std::string& motsPath) override;
    void SaveSkipListWarned(bool warned) override;

private:
    std::string key_;
};

}  // namespace texmend::win32
