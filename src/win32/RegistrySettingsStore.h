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
    // ISettingsStore::Save says; an empty path is written as an empty string
    // (no choice).
    void Save(const forms::StoredOptions& options) override;

private:
    std::string key_;
};

}  // namespace texmend::win32
