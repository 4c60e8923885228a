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
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;

    RgbImage() = default;
    // Filled with `fill`; the caller has checked that the size is reasonable.
    RgbImage(int width, int height, Rgb fill = {})
        : Width(width), Height(height), Pixels(3 * std::size_t(width) * std::size_t(height))
    {
        for (std::size_t i = 0; i < Pixels.size(); i += 3) {
            Pixels[i] = fill.R;
            Pixels[i + 1] = fill.G;
            Pixels[i + 2] = fill.B;
        }
    }

    Rgb At(int x, int y) const
    {
        const uint8_t* p = Pixels.data() + Offset(x, y);
        return Rgb{p[0], p[1], p[2]};
    }
    void Set(int x, int y, Rgb c)
    {
        uint8_t* p = Pixels.data() + Offset(x, y);
        p[0] = c.R;
        p[1] = c.G;
        p[2] = c.B;
    }

private:
    std::size_t Offset(int x, int y) const { return 3 * (std::size_t(y) * std::size_t(Width) + std::size_t(x)); }
};

}  // namespace texmend
