#pragma once
// The window program's three options as Windows keeps them: the key
// HKEY_CURRENT_USER\Software\Quillfern\Texmend with "GaussianBlurRadius" a
// string and "SaveBackup" and "UseSkipList" 32-bit integers.
#include <optional>
#include <string>

namespace texmend {

inline constexpr const char* kUserSettingsKey = R"(Software\Quillfern\Texmend)";
inline constexpr const char* kBlurRadiusValueName = "GaussianBlurRadius";
inline constexpr const char* kSaveBackupValueName = "SaveBackup";
inline constexpr const char* kUseSkipListValueName = "UseSkipList";

// What was stored. A value that is absent, or stored with another type than
// the one written, is empty: the control keeps the state it has.
struct StoredUserSettings {
    std::optional<std::string> blurRadius;  // UTF-8, exactly as typed, up to a first NUL
    std::optional<bool> saveBackup;         // any non-zero number reads as checked
    std::optional<bool> useSkipList;
};

#ifdef _WIN32
// Opens `key` under HKEY_CURRENT_USER read-only; a key that is missing or
// cannot be read gives nothing. A string value may also be stored as an
// expandable string, which is taken without expansion.
StoredUserSettings ReadUserSettings(const std::string& key = kUserSettingsKey);

// Opens `key` for writing, creating it when missing, and writes all three
// values (the check boxes as 1 or 0). False when the key cannot be opened or
// a value cannot be written.
bool WriteUserSettings(const std::string& blurRadius, bool saveBackup, bool useSkipList,
                       const std::string& key = kUserSettingsKey);
#endif

}  // namespace texmend
