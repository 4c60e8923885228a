#pragma once
// A 24-bit image: Width x Height pixels stored row by row from the top, each
// pixel three bytes in the order blue, green, red, rows without padding.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace texmend {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

class TImage24 {
public:
    TImage24() = default;  // empty, 0 x 0, no pixel format yet

    void SetWidth(int width);
    void SetHeight(int height);
    void SetPixelFormat24() { is24Bit_ = true; }
    // Both sides at once, for an image about to be overwritten whole: the
    // pixels are left as they happen to be, and memory already held is reused.
    void SetSizeUninitialized(int width, int height);
    // True once the image has been given the 24-bit pixel format.
    bool IsDib24() const { return is24Bit_; }

    int Width() const { return width_; }
    int Height() const { return height_; }

    uint8_t* ScanLine(int y) { return pixels_.data() + RowOffset(y); }
    const uint8_t* ScanLine(int y) const { return pixels_.data() + RowOffset(y); }
    uint8_t* Bits() { return pixels_.data(); }
    const uint8_t* Bits() const { return pixels_.data(); }

    Rgb GetPixel(int x, int y) const
    {
        const uint8_t* p = ScanLine(y) + 3 * std::size_t(x);
        return Rgb{p[2], p[1], p[0]};
    }
    void SetPixel(int x, int y, Rgb c)
    {
        uint8_t* p = ScanLine(y) + 3 * std::size_t(x);
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
    void Fill(Rgb c);

private:
    std::size_t RowOffset(int y) const { return std::size_t(y) * 3 * std::size_t(width_); }
    void Resize();

    int width_ = 0;
    int height_ = 0;
    bool is24Bit_ = false;
    std::vector<uint8_t> pixels_;
};

}  // namespace texmend
