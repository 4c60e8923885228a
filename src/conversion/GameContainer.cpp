/*
 * Turns whatever the player picked into the path of a game's container, or into a message saying
 * why it is not one. A folder is searched, ignoring letter case, for the container name: first
 * directly, then inside a "Resource" subfolder. The file found or picked must then not carry
 * another game's container name, must carry this game's name, and must have a header and directory
 * that load.
 */
#include "conversion/GameContainer.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "common/AsciiCase.h"
#include "common/Utf8Path.h"
#include "formats/LEC_GOB.h"

namespace texmend {

namespace fs = std::filesystem;

namespace {

// The entry of `folder` named `name` in any letter case, as Windows finds it.
fs::path EntryIgnoringCase(const fs::path& folder, const char* name, bool wantFolder)
{
    std::error_code error;
    // An unreadable folder ends the loop quietly and yields an empty path, which the caller treats
    // as not found.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!AsciiIEquals(PathToUtf8(it->path().filename()), name))
            continue;
        std::error_code kind;
        // An error on the type check counts as the wrong type, so that entry is passed over.
        if (wantFolder ? it->is_directory(kind) : it->is_regular_file(kind))
            return it->path();
    }
    return {};
}

}  // namespace

const char* ContainerFileName(TGame game)
{
    return GameRecordOf(game).containerFileName;
}

PickedContainer CheckPickedContainer(TGame game, const std::string& picked)
{
    const std::string name = ContainerFileName(game);
    fs::path path = PathFromUtf8(picked);
    std::error_code error;
    // If the type check fails, the path counts as no folder and then falls to the regular-file
    // check below.
    if (fs::is_directory(path, error)) {
        fs::path found = EntryIgnoringCase(path, name.c_str(), false);
        if (found.empty()) {
            // The Resource folder is searched only when the container is not directly in the
            // picked folder.
            const fs::path resource = EntryIgnoringCase(path, "Resource", true);
            if (!resource.empty())
                found = EntryIgnoringCase(resource, name.c_str(), false);
        }
        if (found.empty())
            return {"", picked + " holds no " + name + ", neither itself nor in a Resource folder: pick the folder " +
                            GameName(game) + " is installed in, or its " + name + "."};
        path = found;
    } else if (!fs::is_regular_file(path, error)) {
        return {"", picked + ": no such file or folder."};
    }

    const std::string file = PathToUtf8(path);
    const std::string fileName = PathToUtf8(path.filename());
    // This check comes before the name check so a wrong pick names the game it belongs to, for
    // example JKMRES.GOO picked for the game whose container is Res2.gob.
    for (const GameRecord& other : kGames) {
        if (other.game != game && AsciiIEquals(fileName, other.containerFileName))
            return {"",
                    file + " is the container of " + other.name + ", not of " + GameName(game) + " (" + name + ")."};
    }
    if (!AsciiIEquals(fileName, name))
        return {"",
                file + " is not " + GameName(game) + "'s container: pick " + name + " in the game's Resource folder."};
    // Only the header and directory are read. Any failure there becomes the problem text as it is.
    try {
        TGOB directory;
        directory.LoadDirectory(file);
    } catch (const std::exception& failure) {
        return {"", failure.what()};
    }
    return {file, ""};
}

}  // namespace texmend
