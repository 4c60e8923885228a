#include "cli/Commands.h"

#include "platform/FileStatus.h"

namespace texmend::cli {

std::optional<TGame> ContainerGame(const CliOptions& options, Command command)
{
    if (!PathExists(options.container)) {
        PrintError(options.container + ": no such file");
        return std::nullopt;
    }
    if (!options.game)
        throw UnknownGame(options.container, command);
    return options.game;
}

}  // namespace texmend::cli
