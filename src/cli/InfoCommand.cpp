// texmend-cli info: the container's directory and what its materials hold,
// read without changing anything.
#include <cstdio>
#include <string>
#include <vector>

#include "formats/ByteIO.h"
#include "formats/ByteSource.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "common/Errors.h"
#include "formats/LEC_GOB.h"
#include "formats/LEC_MAT.h"
#include "conversion/MatEntry.h"
#include "conversion/ShadowedMaterials.h"
#include "platform/FileStatus.h"
#include "cli/ProgressBar.h"

namespace texmend::cli {

namespace {

struct MaterialSummary {
    int materials = 0;
    int textureMaterials = 0, colorMaterials = 0, otherMaterials = 0, notConvertible = 0;
    int eightBit = 0, sixteenBit = 0, otherDepth = 0;
    uint64_t textures = 0;
    uint64_t pixels = 0;
    std::vector<std::string> problems;
};

// Counts a material the way a run treats it: an 8-bit texture material that
// the run cannot convert is copied unchanged, and named here as it is in the
// run's report; any other material is counted by its type.
void AddMaterial(MaterialSummary& summary, ByteSource& source, const TGOBEntry& entry, size_t index)
{
    const std::string name = PrintableName(entry.NameString());
    ++summary.materials;
    std::vector<uint8_t> bytes(size_t(entry.Length));
    source.ReadAt(uint64_t(entry.Offset), bytes);
    std::string why;
    const std::optional<TMAT> mat = ReadMaterial(bytes, why);
    if (!mat && RewritesMatEntry(bytes)) {
        ++summary.notConvertible;
        summary.problems.push_back("entry " + std::to_string(index) +
                                   " cannot be converted (a run copies it unchanged): " + name + ": " + why);
    }
    if (bytes.size() < kMatHeaderSize)
        return;
    const MATKind kind = PeekMatKind(bytes);
    if (kind.MatType != kMatTypeTexture) {
        ++(kind.MatType == kMatTypeColor ? summary.colorMaterials : summary.otherMaterials);
        return;
    }
    ++summary.textureMaterials;
    ++(kind.BitsPerPixel == 8 ? summary.eightBit : (kind.BitsPerPixel == 16 ? summary.sixteenBit : summary.otherDepth));
    // A 16-bit material that cannot be read goes through a run whole: only counted.
    if (!mat)
        return;
    for (const MATTexture& t : mat->Textures)
        summary.pixels += MipPixelCount(t.Header.Width, t.Header.Height, t.Header.MipCount);
    summary.textures += mat->Textures.size();
}

}  // namespace

int RunInfo(const CliOptions& options)
{
    if (!PathExists(options.container)) {
        PrintError(options.container + ": no such file");
        return kExitFailure;
    }
    FileSource source(options.container);
    TGOB directory;
    directory.LoadDirectory(source);

    std::printf("%s: %d entries\n", options.container.c_str(), directory.Count());
    std::printf("%6s %10s %10s  %s\n", "index", "offset", "length", "name");
    MaterialSummary summary;
    for (size_t i = 0; i < directory.Entries.size(); ++i) {
        const TGOBEntry& entry = directory.Entries[i];
        const std::string name = entry.NameString();
        std::printf("%6zu %10d %10d  %s\n", i, entry.Offset, entry.Length, PrintableName(name).c_str());
        if (entry.Length > 0 && IsMatEntryName(name))
            AddMaterial(summary, source, entry, i);
    }
    for (const std::string& problem : summary.problems)
        PrintResult(problem);

    std::printf("Materials: %d (%d texture, %d colour, %d other)", summary.materials, summary.textureMaterials,
                summary.colorMaterials, summary.otherMaterials);
    if (summary.notConvertible > 0)
        std::printf("; %d cannot be converted and would be copied unchanged", summary.notConvertible);
    std::printf("\nTexture materials: %d at 8 bits per pixel, %d at 16 bits per pixel", summary.eightBit,
                summary.sixteenBit);
    if (summary.otherDepth > 0)
        std::printf(", %d at other depths", summary.otherDepth);
    std::printf("\nTextures: %llu, %llu pixels in all mipmap levels\n",
                static_cast<unsigned long long>(summary.textures), static_cast<unsigned long long>(summary.pixels));
    if (const std::string shadowed = ShadowedMaterialsReport(ShadowedMaterials(options.container, directory));
        !shadowed.empty())
        PrintResult(PrintableName(shadowed));
    for (std::string line :
         TexturePackLines(options.container, GameFromFileName(options.container).value_or(TGame::JediKnight))) {
        if (line.rfind("texture", 0) == 0)
            line[0] = 'T';
        PrintResult(PrintableName(line));
    }
    // A run copies what it cannot convert and goes on: the container is sound.
    return kExitSuccess;
}

}  // namespace texmend::cli
