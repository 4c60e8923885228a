#pragma once
// Reads string values out of a Wine registry file (system.reg): the text
// format Wine keeps each hive in, with its escapes. Never writes.
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace texmend {

struct RegistryString {
    enum class Status { KeyMissing, ValueMissing, WrongType, Found };
    Status status = Status::KeyMissing;
    std::string value;  // UTF-8, up to the first NUL; set when Found
};

// Looks up `valueName` under each of `keys` (paths relative to the hive, such
// as "Software\LucasArts Entertainment Company\JediKnight\v1.0", with single
// backslashes). Key and value names match case-insensitively. REG_SZ and
// REG_EXPAND_SZ count (not expanded); other types are WrongType. Returns one
// result per key; a file that is not a Wine registry gives KeyMissing for all.
std::vector<RegistryString> ReadWineRegistryStrings(std::istream& registry, const std::vector<std::string>& keys,
                                                    const std::string& valueName);

struct RegistrySubkey {
    std::string name;                    // below the parent, as written
    std::vector<RegistryString> values;  // one per value name asked for
};

// The direct subkeys of `parentKey` that the file holds, in file order, each
// with the string values `valueNames` (matched as ReadWineRegistryStrings does).
std::vector<RegistrySubkey> ReadWineRegistrySubkeys(std::istream& registry, const std::string& parentKey,
                                                    const std::vector<std::string>& valueNames);

// False only when `registryText` cannot hold any of `keys`: a plain search of
// the bytes, ignoring ASCII case, for the longest part of each key's name that
// Wine writes unescaped. Much quicker than reading the file.
bool MayHoldAnyKey(std::string_view registryText, const std::vector<std::string>& keys);

}  // namespace texmend
