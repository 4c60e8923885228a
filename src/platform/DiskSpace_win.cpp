#include "platform/DiskSpace.h"

#include "platform/PlatformError.h"
#include "platform/TextEncoding.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <limits>
#include <optional>

namespace texmend {

namespace {

// The root of the volume that holds an existing path ("C:\", a mount folder, or
// "\\server\share\").
std::optional<std::wstring> VolumeRoot(const std::string& path)
{
    std::wstring widePath;
    try {
        widePath = Utf8ToWide(path);
    } catch (const PlatformError&) {
        return std::nullopt;
    }
    if (GetFileAttributesW(widePath.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    wchar_t root[MAX_PATH + 1] = {};
    if (!GetVolumePathNameW(widePath.c_str(), root, MAX_PATH + 1))
        return std::nullopt;
    return std::wstring(root);
}

// A name that is the same however the volume is reached (drive letter, mount
// folder): its volume GUID path when it has one, otherwise its root.
std::wstring VolumeIdentity(const std::wstring& root)
{
    wchar_t name[64] = {};
    if (GetVolumeNameForVolumeMountPointW(root.c_str(), name, 64))
        return name;
    return root;
}

}  // namespace

int64_t FreeDiskSpace(const std::string& path)
{
    const std::optional<std::wstring> root = VolumeRoot(path);
    if (!root)
        return -1;
    ULARGE_INTEGER freeToCaller{};
    if (!GetDiskFreeSpaceExW(root->c_str(), &freeToCaller, nullptr, nullptr))
        return -1;
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return static_cast<int64_t>(freeToCaller.QuadPart > kMax ? kMax : freeToCaller.QuadPart);
}

bool SameVolume(const std::string& a, const std::string& b)
{
    const std::optional<std::wstring> first = VolumeRoot(a);
    const std::optional<std::wstring> second = VolumeRoot(b);
    if (!first || !second)
        return false;
    const std::wstring firstId = VolumeIdentity(*first);
    const std::wstring secondId = VolumeIdentity(*second);
    return CompareStringOrdinal(firstId.c_str(), static_cast<int>(firstId.size()), secondId.c_str(),
                                static_cast<int>(secondId.size()), TRUE) == CSTR_EQUAL;
}

bool HasHardLinks(const std::string& path)
{
    const std::optional<std::wstring> root = VolumeRoot(path);
    DWORD flags = 0;
    if (!root || !GetVolumeInformationW(root->c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
        return false;
    return (flags & FILE_SUPPORTS_HARD_LINKS) != 0;
}

}  // namespace texmend
