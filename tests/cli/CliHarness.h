#pragma once
// Runs the real texmend-cli in a scratch folder and captures what it says,
// and builds the small containers the runs work on.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ContainerBuilder.h"
#include "conversion/Game.h"
#include "RunProgram.h"
#include "ScratchFolder.h"

namespace texmend::cli::test {

namespace fs = std::filesystem;

using ::texmend::test::FolderSnapshot;
using ::texmend::test::ReadBytes;
using ::texmend::test::ReadText;
using ::texmend::test::ScratchFolder;
using ::texmend::test::Snapshot;
using ::texmend::test::WriteBytes;
using ::texmend::test::WriteText;

using ProgramRun = ::texmend::test::ProgramResult;
using RunSettings = ::texmend::test::ProgramOptions;
using TerminalRun = ::texmend::test::TerminalResult;

// Runs texmend-cli with `arguments` in `folder`, standard input at /dev/null
// (so never a terminal), standard output and error captured apart.
ProgramRun RunCli(const fs::path& folder, const std::vector<std::string>& arguments, const RunSettings& settings = {});

// Runs texmend-cli on a pseudo-terminal of `columns` columns (standard input,
// output and error all on it) and types `input` to it.
// With `interruptWhen`, the program gets SIGINT (as Ctrl-C on the terminal
// sends it) once what the terminal shows makes it true.
TerminalRun RunCliOnTerminal(const fs::path& folder, const std::vector<std::string>& arguments,
                             const std::string& input, int columns = 100,
                             const std::function<bool(const std::string& shown)>& interruptWhen = {});

// Settings whose environment points HOME at `home` and leaves out every
// other place game detection looks (WINEPREFIX, the XDG folders, OpenJKDF2's).
RunSettings HomeOnly(const fs::path& home);
// One key of a Wine registry file as Wine writes it in system.reg (the key's
// backslashes doubled): "[key] 1700000000", its time, its values, a blank line.
std::string RegistrySection(const std::string& key, const std::string& values);

// Entry data of a container file, by entry name.
std::vector<uint8_t> EntryData(const std::string& containerPath, const std::string& entryName);

// A small Jedi Knight container: every colormap the game's palette table
// names, and these entries (kMaterialCount of them material entries that the
// run counts):
//   mat\01wall.mat    8-bit texture material, level 1, two mipmap levels
//   mat\10grate.mat   8-bit texture material with transparent holes, level 10
//   mat\red.mat       colour material
//   mat\zero.mat      empty (not counted)
//   misc\readme.txt   text
//   misc\empty.txt    empty
inline constexpr int kMaterialCount = 3;
// For Mysteries of the Sith, the same entries with that game's colormaps.
samplegen::ContainerBuilder SmallContainerBuilder(TGame game);
std::vector<uint8_t> SmallJediKnightContainer();
std::vector<uint8_t> SmallMotsContainer();
// The small container of `game` as texmend-cli convert makes it.
std::vector<uint8_t> ConvertedSmallContainer(TGame game);

}  // namespace texmend::cli::test
