// The material reader and writer: what the reader accepts, the writer gives
// back byte for byte, and reading that again gives the same material.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "formats/ByteIO.h"
#include "common/Errors.h"
#include "FuzzSupport.h"
#include "formats/LEC_MAT.h"

namespace {

// Two materials are the same only if they match in header, records and texture count, and each
// texture matches its counterpart at the same index in header and pixel data.
bool SameMaterial(const texmend::TMAT& a, const texmend::TMAT& b)
{
    if (!(a.Header == b.Header) || a.Records != b.Records || a.Textures.size() != b.Textures.size()) {
        return false;
    }
    for (size_t i = 0; i < a.Textures.size(); ++i) {
        if (!(a.Textures[i].Header == b.Textures[i].Header) || a.Textures[i].Data != b.Textures[i].Data) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace texmend;
    const std::span<const uint8_t> input(data, size);
    ByteReader reader(input, "fuzz.mat");
    TMAT mat;
    try {
        mat.ReadFromStream(reader);
    } catch (const Error& e) {
        // A refused input must throw an `Error` whose message starts with the reader's name,
        // `fuzz.mat: `. `rfind` from position 0 tests only that prefix.
        FUZZ_CHECK(std::string(e.what()).rfind("fuzz.mat: ", 0) == 0, e.what());
        return 0;
    }
    // `consumed` is what the material occupied. Any bytes after it are ignored, so only that
    // prefix has to come back from the writer.
    const size_t consumed = reader.Position();
    FUZZ_CHECK(consumed >= kMatHeaderSize && consumed <= size);
    // A texture material holds exactly `TextureCount` textures.
    FUZZ_CHECK(mat.Header.MatType != kMatTypeTexture || mat.Textures.size() == size_t(mat.Header.TextureCount));

    std::vector<uint8_t> written;
    ByteWriter writer(written);
    mat.WriteToStream(writer);
    FUZZ_CHECK(written.size() == consumed, std::to_string(written.size()) + " vs " + std::to_string(consumed));
    FUZZ_CHECK(std::memcmp(written.data(), data, consumed) == 0);

    ByteReader again(written, "written");
    TMAT reread;
    reread.ReadFromStream(again);  // must not throw: it is what was just accepted
    // Reading back must consume every written byte, leaving none trailing.
    FUZZ_CHECK(again.Position() == written.size());
    FUZZ_CHECK(SameMaterial(mat, reread));
    return 0;
}
