#pragma once
// An image for showing and saving: Width x Height pixels, row by row from the
// top, each pixel three bytes in the order red, green, blue, rows without
// padding (the layout of PNG files and of most toolkits' RGB888 images).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/Image24.h"

namespace texmend {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    RgbImage() = default;
    // Filled with `fill`; the caller has checked that the size is reasonable.
    RgbImage(int w, int h, Rgb fill = {}) : width(w), height(h), pixels(3 * std::size_t(w) * std::size_t(h))
    {
        for (std::size_t i = 0; i < pixels.size(); i += 3) {
            pixels[i] = fill.r;
            pixels[i + 1] = fill.g;
            pixels[i + 2] = fill.b;
        }
    }

    Rgb At(int x, int y) const
    {
        const uint8_t* p = pixels.data() + Offset(x, y);
        return Rgb{p[0], p[1], p[2]};
    }
    void Set(int x, int y, Rgb c)
    {
        uint8_t* p = pixels.data() + Offset(x, y);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }

private:
    std::size_t Offset(int x, int y) const { return 3 * (std::size_t(y) * std::size_t(width) + std::size_t(x)); }
};

}  // namespace texmend
