#pragma once
// PNG files of RGB images, 8 bits a channel, no alpha.
#include <cstdint>
#include <vector>

#include "imaging/RgbImage.h"

namespace texmend {

// The bytes of a PNG file holding `image`. Throws texmend::Error for an
// empty image or one too large for the encoder.
std::vector<uint8_t> EncodePng(const RgbImage& image);

}  // namespace texmend
