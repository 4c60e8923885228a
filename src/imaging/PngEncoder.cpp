#include "imaging/PngEncoder.h"

#include <climits>
#include <string>

#include "common/Errors.h"

// The encoder writes through a callback only: no C stdio, whose file names
// are not UTF-8 on Windows.
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace texmend {

namespace {

void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> EncodePng(const RgbImage& image)
{
    const std::string size = std::to_string(image.width) + " x " + std::to_string(image.height);
    if (image.width <= 0 || image.height <= 0)
        throw Error("cannot write an image of " + size + " pixels");
    // The encoder counts bytes in int, filtered rows included.
    if (uint64_t(image.width) * 3 + 1 > uint64_t(INT_MAX) / uint64_t(image.height)) {
        throw Error("an image of " + size + " pixels is too large for a PNG file");
    }
    std::vector<uint8_t> out;
    if (stbi_write_png_to_func(Append, &out, image.width, image.height, 3, image.pixels.data(), image.width * 3) == 0) {
        throw Error("cannot encode an image of " + size + " pixels as PNG (out of memory)");
    }
    return out;
}

}  // namespace texmend
