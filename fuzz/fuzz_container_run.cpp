// A whole conversion run over a container made of the input. Afterwards the
// folder holds either the finished new container beside the old one as its
// backup, or, after an error, the old container byte for byte and nothing
// else: never a temporary file, never a half-written container.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/ByteSource.h"
#include "conversion/ContainerRun.h"
#include "common/Errors.h"
#include "FuzzSupport.h"
#include "formats/LEC_GOB.h"
#include "formats/LEC_MAT.h"
#include "conversion/MatEntry.h"

namespace {

namespace fs = std::filesystem;
using namespace texmend;

// One folder per process, emptied after every input. A memory file system
// keeps the run's syncs cheap when there is one.
const fs::path& WorkFolder()
{
    static const fs::path folder = [] {
        fs::path base = fs::temp_directory_path();
        std::error_code ec;
        if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0)
            base = "/dev/shm";
        std::string pattern = (base / "texmend-fuzz-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, pattern);
        const fs::path made = pattern;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(WorkFolder(), ignored);
        });
        return made;
    }();
    return folder;
}

class FuzzHost final : public RunHost {
public:
    bool ConfirmOverwriteBackup(TGame, const std::string&) override { return true; }
    std::optional<float> Radius() override { return 1.0f; }
    bool KeepBackup() override { return true; }
};

std::vector<uint8_t> FileBytes(const fs::path& path)
{
    return ReadWholeFile(path.string());
}

// Pixels every 8-bit texture material of the container would have blurred.
uint64_t PixelsToBlur(std::span<const uint8_t> input)
{
    MemorySource source(input, "input");
    TGOB gob;
    try {
        gob.LoadDirectory(source);
    } catch (const Error&) {
        return 0;
    }
    uint64_t total = 0;
    for (const TGOBEntry& e : gob.Entries) {
        if (e.Length > 0 && IsMatEntryName(e.NameString())) {
            total += fuzz::PixelsToBlur(input.subspan(size_t(e.Offset), size_t(e.Length)));
        }
    }
    return total;
}

void CheckNewContainer(std::span<const uint8_t> oldBytes, const std::vector<uint8_t>& newBytes, int32_t matCount)
{
    MemorySource oldSource(oldBytes, "old"), newSource(newBytes, "new");
    TGOB before, after;
    before.LoadDirectory(oldSource);
    after.LoadDirectory(newSource);
    FUZZ_CHECK(after.Header == before.Header);
    FUZZ_CHECK(after.Count() == before.Count());
    uint64_t position = after.DataStart();
    int32_t materials = 0;
    for (size_t i = 0; i < after.Entries.size(); ++i) {
        const TGOBEntry& o = before.Entries[i];
        const TGOBEntry& n = after.Entries[i];
        FUZZ_CHECK(n.Name == o.Name);
        // Back to back in directory order.
        FUZZ_CHECK(uint64_t(n.Offset) == position, "entry " + std::to_string(i));
        position += uint64_t(n.Length);
        if (o.Length == 0) {
            FUZZ_CHECK(n.Length == 0);
            continue;
        }
        const auto oldData = oldBytes.subspan(size_t(o.Offset), size_t(o.Length));
        const auto newData = std::span<const uint8_t>(newBytes).subspan(size_t(n.Offset), size_t(n.Length));
        if (!IsMatEntryName(o.NameString())) {
            FUZZ_CHECK(std::equal(oldData.begin(), oldData.end(), newData.begin(), newData.end()));
            continue;
        }
        ++materials;
        // An 8-bit texture material the game can read is rewritten; anything
        // else, one that cannot be read among them, is copied as it was.
        bool rewritten = oldData.size() >= kMatHeaderSize && LoadI32LE(oldData.data() + 8) == kMatTypeTexture &&
                         LoadI32LE(oldData.data() + 24) != 16;
        if (rewritten) {
            try {
                ByteReader reader(oldData, "material");
                TMAT mat;
                mat.ReadFromStream(reader);
            } catch (const FormatError&) {
                rewritten = false;
            }
        }
        if (!rewritten) {
            FUZZ_CHECK(std::equal(oldData.begin(), oldData.end(), newData.begin(), newData.end()));
        } else {
            ByteReader reader(newData, "converted material");
            TMAT mat;
            mat.ReadFromStream(reader);
            FUZZ_CHECK(mat.Header.BitsPerPixel == 16 && reader.Remaining() == 0);
        }
    }
    FUZZ_CHECK(position == newBytes.size(), "bytes after the last entry");
    FUZZ_CHECK(materials == matCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> input(data, size);
    if (PixelsToBlur(input) > fuzz::kPixelBudget)
        return 0;

    const fs::path& folder = WorkFolder();
    const fs::path container = folder / "Res2.gob";
    {
        std::ofstream out(container, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        FUZZ_CHECK(bool(out));
    }
    // The preamble is the games' own in any container a run accepts, so the
    // size picks the game.
    const TGame game = (size & 1) == 0 ? TGame::MysteriesOfTheSith : TGame::JediKnight;

    FuzzHost host;
    const std::unique_ptr<PaletteSource> palettes = OwnGamePalettes(game);
    int32_t matCount = 0;
    bool finished = false;
    std::string error;
    try {
        const RunOutcome outcome =
            ConvertContainer(container.string(), game, host, RunContext{*palettes, matCount, nullptr}).outcome;
        finished = outcome == RunOutcome::Finished;
        // A container with no texture to convert is left as it is.
        FUZZ_CHECK(finished || outcome == RunOutcome::NothingToConvert);
    } catch (const Error& e) {
        error = e.what();
    }

    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "Res2.gob" && name != "Res2.gob.bak")
            others.push_back(name);
    }
    FUZZ_CHECK(others.empty(), "left in the folder: " + others.front());

    if (finished) {
        FUZZ_CHECK(fs::is_regular_file(container));
        const std::vector<uint8_t> backup = FileBytes(folder / "Res2.gob.bak");
        FUZZ_CHECK(backup.size() == size && std::equal(backup.begin(), backup.end(), data), "backup differs");
        CheckNewContainer(input, FileBytes(container), matCount);
    } else {
        FUZZ_CHECK(error.empty() || error.rfind(container.string() + ": ", 0) == 0, error);
        FUZZ_CHECK(!fs::exists(folder / "Res2.gob.bak"));
        const std::vector<uint8_t> now = FileBytes(container);
        FUZZ_CHECK(now.size() == size && std::equal(now.begin(), now.end(), data), "container changed: " + error);
    }
    std::error_code ignored;
    fs::remove(container, ignored);
    fs::remove(folder / "Res2.gob.bak", ignored);
    return 0;
}
