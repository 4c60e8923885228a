// texmend-cli info: the container's directory and what its materials hold,
// read without changing anything.
#include <cstdio>
#include <string>
#include <vector>

#include "formats/ByteIO.h"
#include "formats/ByteSource.h"
#include "cli/Commands.h"
#include "common/Errors.h"
#include "formats/LEC_GOB.h"
#include "formats/LEC_MAT.h"
#include "conversion/MatEntry.h"
#include "cli/ProgressBar.h"

namespace texmend::cli {

namespace {

struct MaterialSummary {
    int materials = 0;
    int textureMaterials = 0, colorMaterials = 0, otherMaterials = 0, malformed = 0;
    int eightBit = 0, sixteenBit = 0, otherDepth = 0;
    uint64_t textures = 0;
    uint64_t pixels = 0;
    std::vector<std::string> problems;
};

void AddMaterial(MaterialSummary& summary, ByteSource& source, const TGOBEntry& entry, size_t index)
{
    const std::string name = PrintableName(entry.NameString());
    ++summary.materials;
    try {
        std::vector<uint8_t> bytes(size_t(entry.Length));
        source.ReadAt(uint64_t(entry.Offset), bytes);
        ByteReader reader(bytes, name);
        TMAT mat;
        mat.ReadFromStream(reader);
        if (mat.Header.MatType == kMatTypeTexture) {
            uint64_t pixels = 0;
            for (const TMATTexture& t : mat.Textures)
                pixels += MipPixelCount(t.Header.Width, t.Header.Height, t.Header.MipCount);
            ++summary.textureMaterials;
            ++(mat.Header.BitsPerPixel == 8
                   ? summary.eightBit
                   : (mat.Header.BitsPerPixel == 16 ? summary.sixteenBit : summary.otherDepth));
            summary.textures += mat.Textures.size();
            summary.pixels += pixels;
        } else if (mat.Header.MatType == kMatTypeColor) {
            ++summary.colorMaterials;
        } else {
            ++summary.otherMaterials;
        }
    } catch (const Error& e) {
        ++summary.malformed;
        summary.problems.push_back("entry " + std::to_string(index) + " is a malformed material: " + e.what());
    }
}

}  // namespace

int RunInfo(const CliOptions& options)
{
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
        std::printf("%s\n", problem.c_str());

    std::printf("Materials: %d (%d texture, %d colour, %d other, %d malformed)\n", summary.materials,
                summary.textureMaterials, summary.colorMaterials, summary.otherMaterials, summary.malformed);
    std::printf("Texture materials: %d at 8 bits per pixel, %d at 16 bits per pixel", summary.eightBit,
                summary.sixteenBit);
    if (summary.otherDepth > 0)
        std::printf(", %d at other depths", summary.otherDepth);
    std::printf("\nTextures: %llu, %llu pixels in all mipmap levels\n",
                static_cast<unsigned long long>(summary.textures), static_cast<unsigned long long>(summary.pixels));
    // A malformed material would end a conversion run: scripts must hear of it.
    return summary.malformed > 0 ? kExitFailure : kExitSuccess;
}

}  // namespace texmend::cli
