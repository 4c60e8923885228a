/*
 * File-system helpers for game detection that work on UTF-8 path strings. They use
 * std::filesystem's error_code overloads, so a missing or unreadable path gives an empty or false
 * result instead of throwing. ResolveIgnoringCase builds on Exists, FolderEntries and JoinPath to
 * match each path component as Windows would.
 */
#include "PathLookup_detail.h"

#include "common/AsciiCase.h"
#include "common/Utf8Path.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace texmend::detail {

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path)
{
    std::error_code error;
    // symlink_status counts a dangling link as existing. On an error, the status reads as not
    // found, which gives false.
    return fs::exists(fs::symlink_status(PathFromUtf8(path), error));
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    const char last = folder.back();
    // A trailing '\' counts as a separator only on Windows, since elsewhere it is a character of
    // the name. For example, "a/" and "b" give "a/b".
    if (last == '/' || (fs::path::preferred_separator == '\\' && last == '\\'))
        return folder + name;
    return folder + static_cast<char>(fs::path::preferred_separator) + name;
}

bool IsDirectory(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_directory(PathFromUtf8(path), error);
}

std::string Identity(const std::string& path)
{
    std::error_code error;
    const fs::path canonical = fs::canonical(PathFromUtf8(path), error);
    // canonical() fails for a path that does not exist, so two spellings of a missing path keep
    // different identities.
    const std::string identity = error ? path : PathToUtf8(canonical);
    // Windows' file systems do not tell letter cases apart, and canonical()
    // there keeps the case it was given: "c:/steam" and "C:\Steam" are one folder.
    if constexpr (fs::path::preferred_separator == '\\') {
        // For example, "C:/Steam" becomes "c:\steam".
        std::string folded = AsciiLowerCopy(identity);
        std::replace(folded.begin(), folded.end(), '/', '\\');
        return folded;
    }
    return identity;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The listing stops at its first error, so the names read so far are kept.
    for (fs::directory_iterator it(PathFromUtf8(folder), error), end; !error && it != end; it.increment(error))
        names.push_back(PathToUtf8(it->path().filename()));
    // Sorting makes the match deterministic: with both "RESOURCE" and "Resource", the first in
    // byte order is taken.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ResolveIgnoringCase(std::string path, const std::vector<std::string>& components)
{
    bool resolving = true;
    for (const std::string& component : components) {
        // Each component that exists as written is kept unchanged. Otherwise its folder is
        // searched: base "/g" with "resource" becomes "/g/Resource". A missing folder lists
        // nothing, which ends the resolving.
        if (resolving && !Exists(JoinPath(path, component))) {
            const std::vector<std::string> names = FolderEntries(path);
            const auto match = std::find_if(names.begin(), names.end(),
                                            [&](const std::string& name) { return AsciiIEquals(name, component); });
            if (match != names.end()) {
                path = JoinPath(path, *match);
                continue;
            }
            resolving = false;
        }
        path = JoinPath(path, component);
    }
    return path;
}

std::vector<std::string> PathComponents(std::string_view path)
{
    std::vector<std::string> components;
    size_t start = 0;
    // An empty path gives no components, and "a//b/" gives "a" and "b".
    while (start <= path.size()) {
        const size_t end = path.find_first_of("\\/", start);
        const std::string_view part =
            path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!part.empty())
            components.emplace_back(part);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return components;
}

}  // namespace texmend::detail
