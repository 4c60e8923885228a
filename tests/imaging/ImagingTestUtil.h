#pragma once
#include <vector>

#include "imaging/Image24.h"

namespace texmend::test {

inline TImage24 MakeImage(int w, int h, Rgb fill = {})
{
    TImage24 img;
    img.SetWidth(w);
    img.SetHeight(h);
    img.SetPixelFormat24();
    img.Fill(fill);
    return img;
}

// Channel values of one row (blue channel), for compact expectations.
inline std::vector<int> BlueRow(const TImage24& img, int y, int x0, int n)
{
    std::vector<int> v;
    for (int x = x0; x < x0 + n; ++x)
        v.push_back(img.GetPixel(x, y).b);
    return v;
}

}  // namespace texmend::test
