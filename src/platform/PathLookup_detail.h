#pragma once
// Small file-system helpers for game detection: folder listings, and names
// matched without regard to case.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace texmend::detail {

// `name` inside `folder`, with the system's separator.
std::string JoinPath(const std::string& folder, const std::string& name);

bool IsDirectory(const std::string& path);
// The same file or folder reached through different links (on Windows, or in
// other letter cases) gives the same text.
std::string Identity(const std::string& path);

// The names in a folder, sorted; none when it cannot be listed.
std::vector<std::string> FolderEntries(const std::string& folder);

// The whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// `components` below `base`: each one that does not exist as written is
// matched without regard to ASCII case in its folder, as Windows would; from
// the first one that matches nothing, the rest is kept as written.
std::string ResolveIgnoringCase(std::string base, const std::vector<std::string>& components);

// The parts of a relative path split at '\' and '/', without empty parts.
std::vector<std::string> PathComponents(std::string_view path);

}  // namespace texmend::detail
