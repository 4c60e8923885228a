/*
 * Produces test texture packs. PackMetadataJson lays out the metadata text, and PackSignature
 * computes the MD5 signature a pack must list to replace one mipmap level. WritePack stores the
 * text where a game folder keeps its packs. Signatures and metadata are independent: callers
 * compute signatures from a material entry and a colormap entry, pass them in as each material's
 * list, then write the result.
 */
#include "SamplePacks.h"

#include <filesystem>
#include <fstream>

#include "common/Errors.h"
#include "common/Utf8Path.h"
#include "conversion/MatEntry.h"
#include "conversion/TexturePacks.h"

#include <algorithm>
#include <stdexcept>

namespace texmend::samplegen {

std::string PackMetadataJson(const std::string& packName, const std::vector<std::vector<std::string>>& materials)
{
    std::string json = "{\n  \"name\": \"" + packName + "\",\n  \"description\": \"Made for a test\",\n";
    json += "  \"materials\": [";
    for (size_t m = 0; m < materials.size(); ++m) {
        json += m == 0 ? "\n" : ",\n";
        // Material m is named materialm with albedo map materialm.png; every material gets the
        // same fixed replaces entry and lists its signatures verbatim, in the order given.
        json += "    {\n      \"name\": \"material" + std::to_string(m) + "\",\n";
        json += "      \"replaces\": [{\"name\": \"mat/x.mat\", \"cel\": 0}],\n";
        json += "      \"replaces_signatures\": [";
        for (size_t s = 0; s < materials[m].size(); ++s)
            json += (s == 0 ? "\"" : ", \"") + materials[m][s] + "\"";
        json += "],\n      \"albedo_map\": \"material" + std::to_string(m) + ".png\",\n";
        json += "      \"albedo_factor\": [1.0, 1.0, 1.0, 1.0], \"alpha_mode\": \"blend\"\n    }";
    }
    json += "\n  ]\n}\n";
    return json;
}

std::string PackSignature(const std::vector<uint8_t>& mat, size_t texture, int32_t level,
                          const std::vector<uint8_t>& cmp)
{
    std::string why;
    const std::optional<TMAT> read = ReadMaterial(mat, why);
    if (!read || texture >= read->Textures.size() || cmp.size() < kCmpReadSize)
        throw std::invalid_argument("no such material, texture or colormap: " + why);
    const MATTexture& t = read->Textures[texture];
    if (level < 0 || level >= t.Header.MipCount)
        throw std::invalid_argument("no such mipmap level");
    size_t at = 0;
    // Levels are stored back to back, so level n starts after the sizes of levels 0 to n-1: for a
    // 64 x 64 texture, level 2 starts at 4096 + 1024 = 5120 and is 16 x 16.
    for (int32_t l = 0; l < level; ++l)
        at += size_t(t.Header.Width >> l) * size_t(t.Header.Height >> l);
    const int32_t w = t.Header.Width >> level, h = t.Header.Height >> level;
    TPalette palette{};
    // The palette is read from the bytes just past the colormap header.
    std::copy_n(cmp.begin() + kCmpHeaderSize, kPaletteSize, palette.begin());
    return Md5Hex(TextureSignature(std::span<const uint8_t>(t.Data).subspan(at, size_t(w) * size_t(h)), w, h, palette,
                                   t.Header.Transparent != 0));
}

std::string WritePack(const std::string& gameFolder, const std::string& pack, const std::string& metadata)
{
    namespace fs = std::filesystem;
    const fs::path folder = PathFromUtf8(gameFolder) / "jkgm" / "materials" / PathFromUtf8(pack);
    std::error_code ec;
    // A folder that cannot be made is not reported here; opening the file below then fails, and
    // the stream check throws.
    fs::create_directories(folder, ec);
    const fs::path file = folder / "metadata.json";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(metadata.data(), std::streamsize(metadata.size()));
    out.close();
    if (!out)
        throw IoError(PathToUtf8(file) + ": cannot be written");
    return PathToUtf8(file);
}

}  // namespace texmend::samplegen
