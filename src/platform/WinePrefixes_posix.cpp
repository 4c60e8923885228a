/*
 * Lists Wine and Proton prefixes and maps Windows paths inside them to Unix paths.
 * FindWinePrefixes feeds candidate folders, in a fixed order of sources, into one add step. That
 * step swaps a Proton-style folder for its pfx, keeps only folders holding a system.reg, and drops
 * prefixes already seen by identity. The launcher helpers only pull candidate paths out of each
 * launcher's YAML or JSON settings, and WineToUnixPath picks a base from the drive links before
 * resolving the remaining components case-insensitively.
 */
#include "platform/WinePrefixes.h"

#include "common/AsciiCase.h"
#include "platform/FileStatus.h"
#include "PathLookup_detail.h"
#include "platform/SteamLibraries.h"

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

using detail::FolderEntries;
using detail::Identity;
using detail::IsDirectory;
using detail::JoinPath;

bool Exists(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a dangling drive link still counts as existing.
    return lstat(path.c_str(), &info) == 0;
}

// Where a drive letter leads: the target of dosdevices/<x>: (relative targets
// are relative to dosdevices), or the link itself when it cannot be read.
std::string DriveRoot(const std::string& prefix, char letter)
{
    const std::string dosdevices = JoinPath(prefix, "dosdevices");
    const std::string link = JoinPath(dosdevices, std::string(1, letter) + ":");
    char target[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length > 0) {
        const std::string text(target, static_cast<size_t>(length));
        // For example, a link c: pointing to "../drive_c" gives prefix/dosdevices/../drive_c,
        // which normalizes to prefix/drive_c.
        const fs::path resolved = text.front() == '/' ? fs::path(text) : fs::path(dosdevices) / text;
        std::string normal = resolved.lexically_normal().string();
        // A link to "/" keeps its single slash; only longer paths lose a trailing one.
        if (normal.size() > 1 && normal.back() == '/')
            normal.pop_back();
        return normal;
    }
    // A prefix that was never started has no dosdevices yet, only drive_c.
    if (letter == 'c' && !Exists(link) && IsDirectory(JoinPath(prefix, "drive_c")))
        return JoinPath(prefix, "drive_c");
    // An unreadable link that exists, or any letter other than c, falls back to the link path
    // itself.
    return link;
}

std::string Trim(std::string text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    const size_t last = text.find_last_not_of(" \t\r");
    // The carriage return is trimmed too, so settings files with CRLF line ends compare like LF
    // ones.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string ExpandHome(const std::string& path, const std::string& home)
{
    if (path == "~" || path.starts_with("~/"))
        return home + path.substr(1);
    if (path.starts_with("$HOME/"))
        return home + path.substr(5);
    return path;
}

// The "prefix" under "game:" in a Lutris game's YAML settings, as Lutris
// writes them (block style, plain or quoted scalars).
std::string LutrisPrefix(const std::string& yaml)
{
    std::istringstream lines(yaml);
    std::string line;
    bool inGame = false;
    while (std::getline(lines, line)) {
        if (Trim(line).empty() || Trim(line).front() == '#')
            continue;
        // The empty check above ensures line has a first character here.
        const bool indented = line.front() == ' ' || line.front() == '\t';
        if (!indented) {
            // Any unindented line ends the game section unless it is "game:" itself.
            inGame = Trim(line) == "game:";
            continue;
        }
        const std::string text = Trim(line);
        // Indentation depth is not checked, so the first "prefix:" at any depth inside game: is
        // taken.
        if (!inGame || !text.starts_with("prefix:"))
            continue;
        std::string value = Trim(text.substr(7));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

// Every "winePrefix" string in a Heroic GamesConfig JSON file (one per game).
std::vector<std::string> HeroicPrefixes(const std::string& json)
{
    std::vector<std::string> prefixes;
    const std::string name = "\"winePrefix\"";
    for (size_t at = json.find(name); at != std::string::npos; at = json.find(name, at + 1)) {
        size_t i = json.find_first_not_of(" \t\r\n", at + name.size());
        // This is a plain text search, so an occurrence not followed by ':' and a quoted value,
        // for example "winePrefix" used as a value, is skipped.
        if (i == std::string::npos || json[i] != ':')
            continue;
        i = json.find_first_not_of(" \t\r\n", i + 1);
        if (i == std::string::npos || json[i] != '"')
            continue;
        std::string value;
        for (++i; i < json.size() && json[i] != '"'; ++i) {
            if (json[i] == '\\' && i + 1 < json.size())
                ++i;  // \\, \" and \/ stand for the character; paths hold no other escapes
            value += json[i];
        }
        prefixes.push_back(value);
    }
    return prefixes;
}

// Files in `folder` whose names end in `extension`, in name order.
std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    for (const std::string& name : FolderEntries(folder))
        if (name.ends_with(extension))
            files.push_back(JoinPath(folder, name));
    return files;
}

std::vector<std::string> SubFolders(const std::string& folder)
{
    std::vector<std::string> folders;
    for (const std::string& name : FolderEntries(folder))
        folders.push_back(JoinPath(folder, name));
    return folders;
}

}  // namespace

std::vector<WinePrefix> FindWinePrefixes(const LocatorEnvironment& environment,
                                         const std::vector<std::string>& firstApps)
{
    std::vector<WinePrefix> prefixes;
    std::set<std::string> seen;
    const auto add = [&](const std::string& folder, const char* kind, bool launcher = false) {
        // An empty folder, such as an unset $WINEPREFIX or a YAML file with no prefix, adds
        // nothing.
        if (folder.empty())
            return;
        // Proton's layout, which launchers use too: the registry is in pfx.
        const std::string prefix =
            !IsRegularFile(JoinPath(folder, "system.reg")) && IsRegularFile(JoinPath(folder, "pfx/system.reg"))
                ? JoinPath(folder, "pfx")
                : folder;
        // Folders without a system.reg are rejected here, so sources may offer any folder, even
        // ones that do not exist.
        if (IsRegularFile(JoinPath(prefix, "system.reg")) && seen.insert(Identity(prefix)).second)
            prefixes.push_back({prefix, kind, launcher});
    };
    add(environment.winePrefix, "Wine prefix");
    const std::string& home = environment.home;
    if (!home.empty())
        add(JoinPath(home, ".wine"), "Wine prefix");
    for (const std::string& library : SteamLibraryFolders(environment.steamRoots)) {
        const std::string compatdata = JoinPath(library, "steamapps/compatdata");
        // The apps named in firstApps are tried even when compatdata does not list them; add
        // rejects those without a prefix.
        std::vector<std::string> apps = firstApps;
        for (const std::string& app : FolderEntries(compatdata))
            if (std::find(firstApps.begin(), firstApps.end(), app) == firstApps.end())
                apps.push_back(app);
        for (const std::string& app : apps)
            add(JoinPath(JoinPath(compatdata, app), "pfx"), "Proton prefix");
    }

    // Each launcher's own folders, then its Flatpak's.
    const std::string flatpak = home.empty() ? std::string() : JoinPath(home, ".var/app");
    // Keeps only the folders that exist, so missing launcher installs are skipped without reading
    // anything.
    const auto among = [](std::initializer_list<std::string> folders) {
        std::vector<std::string> existing;
        for (const std::string& folder : folders)
            if (IsDirectory(folder))
                existing.push_back(folder);
        return existing;
    };
    const auto under = [](const std::string& folder, const char* relative) {
        // An unknown base gives "" instead of a relative path, which among and add then ignore.
        return folder.empty() ? std::string() : JoinPath(folder, relative);
    };
    const std::string lutrisFlatpak = under(flatpak, "net.lutris.Lutris");
    for (const std::string& folder :
         among({under(environment.configHome, "lutris/games"), under(environment.dataHome, "lutris/games"),
                under(lutrisFlatpak, "config/lutris/games"), under(lutrisFlatpak, "data/lutris/games")}))
        for (const std::string& file : FilesEndingIn(folder, ".yml"))
            add(ExpandHome(LutrisPrefix(detail::ReadWholeFile(file)), home), "Lutris prefix", true);
    // Every folder in ~/Games is offered, and only those holding a registry pass add.
    for (const std::string& folder : SubFolders(under(home, "Games")))
        add(folder, "Lutris prefix", true);

    for (const std::string& folder : among({under(environment.configHome, "heroic/GamesConfig"),
                                            under(flatpak, "com.heroicgameslauncher.hgl/config/heroic/GamesConfig")}))
        for (const std::string& file : FilesEndingIn(folder, ".json"))
            for (const std::string& prefix : HeroicPrefixes(detail::ReadWholeFile(file)))
                add(ExpandHome(prefix, home), "Heroic prefix", true);
    const std::string heroicDefault = under(home, "Games/Heroic/Prefixes/default");
    // The default folder may itself be a prefix and also hold prefixes, so it and its subfolders
    // are all offered.
    add(heroicDefault, "Heroic prefix", true);
    for (const std::string& folder : SubFolders(heroicDefault))
        add(folder, "Heroic prefix", true);

    // Each bottle folder is offered as a prefix.
    for (const std::string& folder : among({under(environment.dataHome, "bottles/bottles"),
                                            under(flatpak, "com.usebottles.bottles/data/bottles/bottles")}))
        for (const std::string& bottle : SubFolders(folder))
            add(bottle, "Bottles prefix", true);
    return prefixes;
}

std::string WineToUnixPath(const std::string& prefix, const std::string& windowsPath)
{
    std::string base = "/";
    std::string rest = windowsPath;
    // Only an ASCII letter followed by ':' counts as a drive, so "1:" or ":x" are taken as plain
    // paths from "/".
    const bool hasDrive =
        windowsPath.size() >= 2 && windowsPath[1] == ':' &&
        ((windowsPath[0] >= 'a' && windowsPath[0] <= 'z') || (windowsPath[0] >= 'A' && windowsPath[0] <= 'Z'));
    if (hasDrive) {
        const char letter = AsciiLower(windowsPath[0]);
        base = DriveRoot(prefix, letter);
        rest = windowsPath.substr(2);
    } else if (windowsPath.size() >= 2 && (windowsPath[0] == '\\' || windowsPath[0] == '/') &&
               (windowsPath[1] == '\\' || windowsPath[1] == '/')) {
        base = JoinPath(prefix, "dosdevices/unc");
        rest = windowsPath.substr(2);
    }

    std::vector<std::string> components;
    size_t start = 0;
    // Using <= lets a final empty part be read and skipped. Empty parts from doubled separators
    // and "." are dropped as well.
    while (start <= rest.size()) {
        const size_t end = rest.find_first_of("\\/", start);
        const std::string component = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (component == "..") {
            // A ".." at the start has nothing to remove, so a path can never climb above its base.
            if (!components.empty())
                components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // "C:" alone leaves no components and resolves to the drive root itself.
    return detail::ResolveIgnoringCase(base, components);
}

}  // namespace texmend
