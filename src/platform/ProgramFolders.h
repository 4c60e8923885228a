#pragma once
// Where the program finds files of its own beside the game's: the folder of
// its executable and the user's configuration folder; and starting itself
// again with administrator rights. Paths are UTF-8.
#include <string>

namespace texmend {

// The folder holding the running program's executable; "" when the system
// cannot tell.
std::string ProgramFolder();

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else $HOME/.config; on Windows %APPDATA% (the settings themselves
// live in the registry); "" when none is known.
std::string UserConfigHome();

// Windows only: elevation lets a program change folders such as Program Files.
#ifdef _WIN32
inline constexpr bool kCanStartAsAdministrator = true;
#else
inline constexpr bool kCanStartAsAdministrator = false;
#endif

// True when this Windows program runs under Wine (its ntdll exports
// wine_get_version): there a folder's rights are its Linux folder's, and
// starting again as administrator gives no more. False on Windows itself and
// on other systems.
bool RunningUnderWine();

// Starts the running program's executable again, without arguments, with
// administrator rights ("runas": the system asks the player's consent) in
// `workingFolder`. True once started; false when the player declined.
// Throws PlatformError when it cannot be started, and always where
// kCanStartAsAdministrator is false.
bool StartAsAdministrator(const std::string& workingFolder);

}  // namespace texmend
