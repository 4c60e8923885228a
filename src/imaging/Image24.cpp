#include "imaging/Image24.h"

#include <stdexcept>

namespace texmend {

void TImage24::SetWidth(int width)
{
    if (width < 0)
        throw std::invalid_argument("image width must not be negative");
    width_ = width;
    Resize();
}

void TImage24::SetHeight(int height)
{
    if (height < 0)
        throw std::invalid_argument("image height must not be negative");
    height_ = height;
    Resize();
}

void TImage24::SetSizeUninitialized(int width, int height)
{
    if (width < 0)
        throw std::invalid_argument("image width must not be negative");
    if (height < 0)
        throw std::invalid_argument("image height must not be negative");
    width_ = width;
    height_ = height;
    // Only growth is zeroed, by the vector; a shrink keeps the capacity.
    pixels_.resize(size_t(width_) * size_t(height_) * 3);
}

void TImage24::Resize()
{
    // Pixels are not kept across a resize: callers fill the image afterwards.
    pixels_.assign(size_t(width_) * size_t(height_) * 3, 0);
}

void TImage24::Fill(Rgb c)
{
    for (size_t i = 0; i + 2 < pixels_.size(); i += 3) {
        pixels_[i] = c.b;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.r;
    }
}

}  // namespace texmend
