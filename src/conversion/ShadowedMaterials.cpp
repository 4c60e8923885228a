/*
 * Finds which of a container's material entries the game takes from another container instead. It
 * lists the containers of the Resource folder in the order the game reads them and collects the
 * container's own non-empty material entries. It then walks the containers that sort before this
 * one, claiming each material for the first whose directory holds the same name. The two-argument
 * ShadowedMaterials matches against a directory already loaded; the one-argument form loads it and
 * turns any failure into an empty result, which ShadowedMaterialsReport turns into no sentence.
 */
#include "conversion/ShadowedMaterials.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "common/AsciiCase.h"
#include "common/Utf8Path.h"
#include "conversion/MatEntry.h"
#include "conversion/RunTexts.h"
#include "formats/ByteSource.h"
#include "platform/FileStatus.h"

namespace texmend {

namespace {

namespace fs = std::filesystem;

// Capitalizes ASCII letters only; any other byte, an accented Windows-1252 letter among them,
// stays as it is and sorts by its byte value.
std::string AsciiUpperCopy(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

std::vector<std::string> ResourceContainers(const std::string& containerPath)
{
    const fs::path path = PathFromUtf8(containerPath);
    const fs::path folder = path.parent_path();
    if (!AsciiIEquals(PathToUtf8(folder.filename()), "Resource"))
        return {};
    const std::string extension = PathToUtf8(path.extension());
    std::vector<std::pair<std::string, std::string>> found;  // (name in capitals, path)
    std::error_code ec;
    // A listing error stops the loop, and the check below then empties the whole result rather
    // than returning a partial order.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = PathToUtf8(it->path());
        if (AsciiIEquals(PathToUtf8(it->path().extension()), extension) && IsRegularFile(file))
            found.emplace_back(AsciiUpperCopy(PathToUtf8(it->path().filename())), file);
    }
    if (ec)
        return {};
    // Pairs sort by the capitalized name first, so "res1hi.gob" and "Res2.gob" order as RES1HI.GOB
    // before RES2.GOB; the path breaks ties only between names that differ in letter case alone.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [name, file] : found)
        paths.push_back(std::move(file));
    return paths;
}

std::vector<ShadowingContainer> ShadowedMaterials(const std::string& containerPath, const TGOB& directory)
{
    const std::vector<std::string> containers = ResourceContainers(containerPath);
    const std::string own = AsciiUpperCopy(FileNameOf(containerPath));
    // Keyed by the lowercase name so that another container's entry matches in any case, while the
    // value keeps this container's spelling for the report; emplace keeps the first spelling of a
    // duplicate name.
    std::map<std::string, std::string> materials;  // folded name -> as spelled
    for (const TGOBEntry& entry : directory.Entries) {
        const std::string name = entry.NameString();
        if (entry.Length > 0 && IsMatEntryName(name))
            materials.emplace(AsciiLowerCopy(name), name);
    }
    std::vector<ShadowingContainer> shadowed;
    for (const std::string& other : containers) {
        // The containers are in reading order, so the first whose capitalized name is not below
        // this one's is this container or one read after it, and none of those can shadow it. The
        // loop also ends once every material is claimed.
        if (materials.empty() || AsciiUpperCopy(FileNameOf(other)) >= own)
            break;
        TGOB otherDirectory;
        try {
            FileSource source(other);
            otherDirectory.LoadDirectory(source);
        } catch (const std::exception&) {
            continue;
        }
        ShadowingContainer found{other, {}};
        for (const TGOBEntry& entry : otherDirectory.Entries) {
            const auto it = materials.find(AsciiLowerCopy(entry.NameString()));
            if (it == materials.end())
                continue;
            found.materials.push_back(it->second);
            // Erasing the claimed name keeps a later container from listing it again, so each
            // material is named under its first holder only.
            materials.erase(it);
        }
        if (!found.materials.empty())
            shadowed.push_back(std::move(found));
    }
    return shadowed;
}

std::vector<ShadowingContainer> ShadowedMaterials(const std::string& containerPath)
{
    try {
        // With fewer than two containers nothing can be read before this one, so its directory is
        // not even loaded.
        if (ResourceContainers(containerPath).size() < 2)
            return {};
        FileSource source(containerPath);
        TGOB directory;
        directory.LoadDirectory(source);
        return ShadowedMaterials(containerPath, directory);
    } catch (const std::exception&) {
        return {};
    }
}

std::string ShadowedMaterialsReport(const std::vector<ShadowingContainer>& shadowed)
{
    size_t count = 0;
    for (const ShadowingContainer& s : shadowed)
        count += s.materials.size();
    if (count == 0)
        return {};
    std::string holders;
    for (size_t i = 0; i < shadowed.size(); ++i) {
        // Three holders join as "A, B and C"; the per-container counts in parentheses appear only
        // when there are several holders.
        if (i > 0)
            holders += i + 1 == shadowed.size() ? " and " : ", ";
        holders += FileNameOf(shadowed[i].path);
        if (shadowed.size() > 1)
            holders += " (" + std::to_string(shadowed[i].materials.size()) + ")";
    }
    return std::to_string(count) +
           (count == 1 ? " material stays as it was in the game, which shows the copy in "
                       : " materials stay as they were in the game, which shows the copies in ") +
           holders + " instead";
}

}  // namespace texmend
