#pragma once
// Values below a key of HKEY_CURRENT_USER, as a window program keeps its
// settings there: strings and 32-bit numbers. Which values the program keeps,
// and their names, are the window logic's (forms/SettingsStore.h); this is
// only how Windows stores them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace texmend {

#ifdef _WIN32
// The string value `name` of `key`, UTF-8, up to a first NUL; an expandable
// string is taken without expansion. Empty when the key is missing or cannot
// be read, the value is missing, or it is stored as another type. Opens the
// key read-only: reading never creates it.
std::optional<std::string> ReadUserString(const std::string& key, const std::string& name);

// The 32-bit number `name` of `key` (REG_DWORD); empty as above.
std::optional<std::uint32_t> ReadUserNumber(const std::string& key, const std::string& name);

// One value to write: a string (UTF-8) or a 32-bit number.
struct UserValue {
    std::string name;
    std::variant<std::string, std::uint32_t> value;
};

// Opens `key` for writing, creating it when missing, and writes every value,
// replacing one of another type. False when the key cannot be opened or a
// value cannot be written (the others are still written).
bool WriteUserValues(const std::string& key, std::span<const UserValue> values);
#endif

}  // namespace texmend
