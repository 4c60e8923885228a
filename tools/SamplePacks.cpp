#include "SamplePacks.h"

#include <filesystem>
#include <fstream>

#include "common/Errors.h"
#include "common/Utf8Path.h"

namespace texmend::samplegen {

std::string PackMetadataJson(const std::string& packName, const std::vector<std::vector<std::string>>& materials)
{
    std::string json = "{\n  \"name\": \"" + packName + "\",\n  \"description\": \"Made for a test\",\n";
    json += "  \"materials\": [";
    for (size_t m = 0; m < materials.size(); ++m) {
        json += m == 0 ? "\n" : ",\n";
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

std::string WritePack(const std::string& gameFolder, const std::string& pack, const std::string& metadata)
{
    namespace fs = std::filesystem;
    const fs::path folder = PathFromUtf8(gameFolder) / "jkgm" / "materials" / PathFromUtf8(pack);
    std::error_code ec;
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
