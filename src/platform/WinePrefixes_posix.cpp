#include "WinePrefixes.h"

#include "SteamLibraries.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <climits>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace texmend {

namespace fs = std::filesystem;

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The same folder reached through different links compares equal.
std::string Identity(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> SortedEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Where a drive letter leads: the target of dosdevices/<x>: (relative targets
// are relative to dosdevices), or the link itself when it cannot be read.
std::string DriveRoot(const std::string& prefix, char letter)
{
    const std::string dosdevices = Join(prefix, "dosdevices");
    const std::string link = Join(dosdevices, std::string(1, letter) + ":");
    char target[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length > 0) {
        const std::string text(target, static_cast<size_t>(length));
        const fs::path resolved = text.front() == '/' ? fs::path(text) : fs::path(dosdevices) / text;
        std::string normal = resolved.lexically_normal().string();
        if (normal.size() > 1 && normal.back() == '/')
            normal.pop_back();
        return normal;
    }
    // A prefix that was never started has no dosdevices yet, only drive_c.
    if (letter == 'c' && !Exists(link) && IsDirectory(Join(prefix, "drive_c")))
        return Join(prefix, "drive_c");
    return link;
}

std::string ResolveComponents(std::string path, const std::vector<std::string>& components)
{
    bool resolving = true;
    for (const std::string& component : components) {
        if (resolving && !Exists(Join(path, component))) {
            const std::vector<std::string> names = SortedEntries(path);
            const auto match = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
                return EqualsIgnoringAsciiCase(name, component);
            });
            if (match != names.end()) {
                path = Join(path, *match);
                continue;
            }
            resolving = false;
        }
        path = Join(path, component);
    }
    return path;
}

}  // namespace

std::vector<std::string> SteamLibraryFolders(const std::vector<std::string>& steamRoots)
{
    std::vector<std::string> libraries;
    std::set<std::string> seen;
    const auto add = [&](const std::string& folder) {
        if (!folder.empty() && IsDirectory(folder) && seen.insert(Identity(folder)).second)
            libraries.push_back(folder);
    };
    for (const std::string& root : steamRoots) {
        if (!IsDirectory(root))
            continue;
        add(root);
        for (const char* list : {"steamapps/libraryfolders.vdf", "config/libraryfolders.vdf"}) {
            const std::string file = Join(root, list);
            if (IsFile(file))
                for (const std::string& folder : ParseLibraryFolders(ReadWholeFile(file)))
                    add(folder);
        }
    }
    return libraries;
}

std::vector<WinePrefix> FindWinePrefixes(const LocatorEnvironment& environment)
{
    std::vector<WinePrefix> prefixes;
    std::set<std::string> seen;
    const auto add = [&](const std::string& folder, const char* kind) {
        if (!folder.empty() && IsFile(Join(folder, "system.reg")) && seen.insert(Identity(folder)).second)
            prefixes.push_back({folder, kind});
    };
    add(environment.winePrefix, "Wine prefix");
    if (!environment.home.empty())
        add(Join(environment.home, ".wine"), "Wine prefix");
    for (const std::string& library : SteamLibraryFolders(environment.steamRoots)) {
        const std::string compatdata = Join(library, "steamapps/compatdata");
        for (const std::string& app : SortedEntries(compatdata))
            add(Join(Join(compatdata, app), "pfx"), "Proton prefix");
    }
    return prefixes;
}

std::string WineToUnixPath(const std::string& prefix, const std::string& windowsPath)
{
    std::string base = "/";
    std::string rest = windowsPath;
    const bool hasDrive = windowsPath.size() >= 2 && windowsPath[1] == ':' &&
                          ((windowsPath[0] >= 'a' && windowsPath[0] <= 'z') ||
                           (windowsPath[0] >= 'A' && windowsPath[0] <= 'Z'));
    if (hasDrive) {
        const char letter = static_cast<char>(windowsPath[0] | 0x20);
        base = DriveRoot(prefix, letter);
        rest = windowsPath.substr(2);
    } else if (windowsPath.size() >= 2 && (windowsPath[0] == '\\' || windowsPath[0] == '/') &&
               (windowsPath[1] == '\\' || windowsPath[1] == '/')) {
        base = Join(prefix, "dosdevices/unc");
        rest = windowsPath.substr(2);
    }

    std::vector<std::string> components;
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t end = rest.find_first_of("\\/", start);
        const std::string component = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (component == "..") {
            if (!components.empty())
                components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return ResolveComponents(base, components);
}

}  // namespace texmend
