#include "GameLocator.h"

#include "WinePrefixes.h"
#include "WineRegistry.h"

#include <fstream>

namespace texmend {

namespace {

struct RegistryView {
    std::string key;   // relative to HKEY_LOCAL_MACHINE, as system.reg names it
    std::string name;  // for GameLocation::foundIn
};

// The game's key in the 32-bit view (where a 32-bit installer on 64-bit
// Windows writes: Software\Wow6432Node\...) and then in the native view.
std::vector<RegistryView> Views(const std::string& gameKey)
{
    std::string key = gameKey;
    while (!key.empty() && key.front() == '\\')
        key.erase(0, 1);
    std::vector<RegistryView> views;
    const std::string software = "software\\";
    std::string start = key.substr(0, software.size());
    for (char& c : start)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (start == software)
        views.push_back({key.substr(0, software.size()) + "Wow6432Node\\" + key.substr(software.size()),
                         "32-bit registry view"});
    views.push_back({key, "native registry view"});
    return views;
}

}  // namespace

std::optional<GameLocation> LocateGame(const GameKey& game, const LocatorEnvironment& environment)
{
    const std::vector<RegistryView> views = Views(game.key);
    std::vector<std::string> keys;
    for (const RegistryView& view : views)
        keys.push_back(view.key);

    // A key without its value is kept only in case no place has the value.
    std::optional<GameLocation> keyWithoutValue;
    for (const WinePrefix& prefix : FindWinePrefixes(environment)) {
        std::ifstream registry(prefix.path + "/system.reg", std::ios::binary);
        if (!registry)
            continue;
        const std::vector<RegistryString> found = ReadWineRegistryStrings(registry, keys, kInstallPathValue);
        for (size_t i = 0; i < views.size(); ++i) {
            const std::string foundIn = prefix.kind + " " + prefix.path + ", " + views[i].name;
            if (found[i].status == RegistryString::Status::Found)
                return GameLocation{WineToUnixPath(prefix.path, found[i].value + game.suffix), foundIn};
            if (found[i].status == RegistryString::Status::ValueMissing && !keyWithoutValue)
                keyWithoutValue = GameLocation{WineToUnixPath(prefix.path, game.suffix), foundIn};
        }
    }
    return keyWithoutValue;
}

}  // namespace texmend
