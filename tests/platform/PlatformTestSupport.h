#pragma once
// What the platform layer's tests share on both systems.
#include "platform/ExclusiveFile.h"
#include "platform/PlatformError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace texmend::test {

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The message ExclusiveFile::OpenForReading refuses `path` with, or "(opened)".
inline std::string OpenError(const std::string& path)
{
    try {
        ExclusiveFile::OpenForReading(path);
    } catch (const PlatformError& e) {
        return e.what();
    }
    return "(opened)";
}

}  // namespace texmend::test
