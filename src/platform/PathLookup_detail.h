#pragma once
// Small file-system helpers for game detection: UTF-8 paths on both systems,
// folder listings, and names matched without regard to case.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace texmend::detail {

// The filesystem path of a UTF-8 string and back (on Windows a plain
// std::string would be taken in the ANSI code page).
std::filesystem::path FsPath(const std::string& utf8);
std::string Utf8Path(const std::filesystem::path& path);

// `name` inside `folder`, with the system's separator.
std::string JoinPath(const std::string& folder, const std::string& name);

bool IsDirectory(const std::string& path);
// The same file or folder reached through different links gives the same text.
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
