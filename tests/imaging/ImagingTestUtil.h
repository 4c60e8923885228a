#pragma once
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "imaging/Image24.h"

namespace texmend::test {

inline TImage24 MakeImage(int w, int h, TColor fill = {})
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
        v.push_back(img.GetPixel(x, y).B);
    return v;
}

inline void SetBlurEnv(const char* value)
{
#ifdef _WIN32
    _putenv_s("TEXMEND_BLUR", value ? value : "");  // "" removes it
#else
    if (value) {
        setenv("TEXMEND_BLUR", value, 1);
    } else {
        unsetenv("TEXMEND_BLUR");
    }
#endif
}

// Sets TEXMEND_BLUR for one scope and puts back what was there.
class BlurEnv {
public:
    explicit BlurEnv(const char* value)
    {
        if (const char* old = std::getenv("TEXMEND_BLUR"))
            old_ = old;
        SetBlurEnv(value);
    }
    ~BlurEnv() { SetBlurEnv(old_ ? old_->c_str() : nullptr); }
    BlurEnv(const BlurEnv&) = delete;
    BlurEnv& operator=(const BlurEnv&) = delete;

private:
    std::optional<std::string> old_;
};

}  // namespace texmend::test
