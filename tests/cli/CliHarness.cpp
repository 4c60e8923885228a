/*
 * Runs the built texmend-cli through the shared program runner with the given folder as its
 * working folder and a hang timeout, builds an environment that limits game detection to one home
 * folder, writes Wine registry text, reads one entry back out of a container through its
 * directory, and builds the small Jedi Knight and Mysteries of the Sith containers from sample
 * palettes and materials. The plain containers are built once per process and kept in function
 * statics. ConvertedSmallContainer runs the real converter once per game and keeps its output, so
 * later tests can compare against the program's own result instead of bytes written out by hand.
 */
#include "CliHarness.h"

#include <chrono>

#include "formats/ByteSource.h"
#include "ContainerBuilder.h"
#include "formats/LEC_GOB.h"
#include "SampleArt.h"
#include "SampleEntries.h"

namespace texmend::cli::test {

namespace {

// A run that takes longer than this is taken as hung.
constexpr auto kRunTimeout = std::chrono::seconds(120);

}  // namespace

ProgramRun RunCli(const fs::path& folder, const std::vector<std::string>& arguments, const RunSettings& settings)
{
    // The caller's settings are copied. The working folder is always replaced by `folder`, and
    // only a missing timeout gets the 120-second default: a timeout the caller gave is kept.
    RunSettings options = settings;
    options.workingFolder = folder;
    if (!options.timeout)
        options.timeout = kRunTimeout;
    return ::texmend::test::RunProgram(TEXMEND_CLI, arguments, options);
}

TerminalRun RunCliOnTerminal(const fs::path& folder, const std::vector<std::string>& arguments,
                             const std::string& input, int columns,
                             const std::function<bool(const std::string& shown)>& interruptWhen)
{
    RunSettings options;
    options.workingFolder = folder;
    // Unlike RunCli, this run always gets kRunTimeout, because there are no caller settings to
    // take one from.
    options.timeout = kRunTimeout;
    return ::texmend::test::RunOnTerminal(TEXMEND_CLI, arguments, input, columns, options, interruptWhen);
}

RunSettings HomeOnly(const fs::path& home)
{
    RunSettings settings;
    // Each std::nullopt entry names a variable the child must not inherit, so detection cannot
    // find a real install through WINEPREFIX, the XDG folders or an OpenJKDF2 root. Only HOME is
    // set.
    settings.environment = {{"HOME", home.string()},          {"WINEPREFIX", std::nullopt},
                            {"XDG_DATA_HOME", std::nullopt},  {"XDG_CONFIG_HOME", std::nullopt},
                            {"OPENJKDF2_ROOT", std::nullopt}, {"OPENJKMOTS_ROOT", std::nullopt}};
    return settings;
}

std::string RegistrySection(const std::string& key, const std::string& values)
{
    // The key header carries a fixed stamp and a fixed time line. The blank line after the values
    // separates this key from the next section when sections are joined.
    return "[" + key + "] 1700000000\n#time=1d9f0e1c2b3a4d5\n" + values + "\n\n";
}

std::vector<uint8_t> EntryData(const std::string& containerPath, const std::string& entryName)
{
    FileSource source(containerPath);
    TGOB directory;
    // Only the directory is read here. The entry's bytes are read separately below, at the offset
    // the directory gives.
    directory.LoadDirectory(source);
    const int32_t index = directory.FindEntry(entryName);
    // A missing entry is a non-fatal test failure. The empty result then makes the caller's
    // comparisons fail instead of indexing out of range.
    if (index < 0) {
        ADD_FAILURE() << containerPath << " has no entry " << entryName;
        return {};
    }
    const TGOBEntry& entry = directory.Entries[size_t(index)];
    std::vector<uint8_t> bytes(size_t(entry.Length));
    // Reads exactly Length bytes starting at Offset in the container file.
    source.ReadAt(uint64_t(entry.Offset), bytes);
    return bytes;
}

namespace {

// Drawn from the palettes' ramps; with `holes`, every third pixel of every
// third row is index 0, a hole of a transparent texture.
std::vector<uint8_t> Pixels(int32_t width, int32_t height, bool holes)
{
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const bool hole = holes && x % 3 == 1 && y % 3 == 1;
            // With holes, cells where x % 3 == 1 and y % 3 == 1 are 0; for example (1,1) and
            // (4,1). Every other pixel is 16 plus a value below 200, so it lies between 16 and 215
            // and is never 0. For example, (2,0) gives 16 + 74 = 90. This keeps index 0 for the
            // holes alone.
            pixels.push_back(hole ? uint8_t(0) : uint8_t(16 + (x * 37 + y * 11) % 200));
        }
    }
    return pixels;
}

}  // namespace

samplegen::ContainerBuilder SmallContainerBuilder(TGame game)
{
    using namespace texmend::samplegen;
    // Mysteries of the Sith takes its own colormap list. Nothing else in the container depends on
    // the game.
    const std::span<const std::string_view> colormaps =
        game == TGame::JediKnight ? std::span<const std::string_view>(kJediKnightColormaps) : kMotsColormaps;
    ContainerBuilder b;
    // One colormap entry is added for each name DistinctColormaps yields, each built from a level
    // palette for that name.
    for (std::string_view cmp : DistinctColormaps(colormaps))
        b.Add(ColormapEntryName(cmp), MakeCmpEntry(MakeLevelPalette(cmp, 7), false));
    b.Add("mat\\01wall.mat", MakeTextureMat({TextureSpec{16, 16, 0, 2, Pixels(16, 16, false)}}));
    b.Add("mat\\10grate.mat", MakeTextureMat({TextureSpec{8, 8, 1, 1, Pixels(8, 8, true)}}));
    b.Add("mat\\red.mat", MakeColorMat({40, 41}));
    // zero.mat has no data, and the run does not count it among the materials. That is why
    // kMaterialCount is 3 and not 4.
    b.AddEmpty("mat\\zero.mat");
    const std::string readme = "A small container.\r\n";
    b.Add("misc\\readme.txt", std::vector<uint8_t>(readme.begin(), readme.end()));
    b.AddEmpty("misc\\empty.txt");
    return b;
}

std::vector<uint8_t> SmallJediKnightContainer()
{
    // Built on the first call and kept for the rest of the process. Each call returns its own
    // copy.
    static const std::vector<uint8_t> bytes = SmallContainerBuilder(TGame::JediKnight).Build();
    return bytes;
}

std::vector<uint8_t> SmallMotsContainer()
{
    static const std::vector<uint8_t> bytes = SmallContainerBuilder(TGame::MysteriesOfTheSith).Build();
    return bytes;
}

std::vector<uint8_t> ConvertedSmallContainer(TGame game)
{
    const bool jk = game == TGame::JediKnight;
    // made[0] holds the Jedi Knight result and made[1] the Mysteries of the Sith one. An empty
    // vector means that game's container has not been converted yet.
    static std::vector<uint8_t> made[2];
    std::vector<uint8_t>& bytes = made[jk ? 0 : 1];
    if (bytes.empty()) {
        ScratchFolder folder;
        const std::string name = jk ? "Res2.gob" : "JKMRES.GOO";
        WriteBytes(folder.File(name), jk ? SmallJediKnightContainer() : SmallMotsContainer());
        // Uses the default radius, with --no-backup and --no-skip-list, so the bytes match a plain
        // default conversion with nothing skipped.
        const ProgramRun r = RunCli(folder.Path(), {"convert", "--quiet", "--no-backup", "--no-skip-list", name});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        bytes = ReadBytes(folder.File(name));
    }
    return bytes;
}

}  // namespace texmend::cli::test
