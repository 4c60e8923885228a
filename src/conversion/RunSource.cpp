#include "conversion/RunSource.h"

#include <array>
#include <optional>
#include <unordered_map>

#include "common/AsciiCase.h"
#include "formats/LEC_MAT.h"
#include "conversion/MatEntry.h"

namespace texmend {

namespace {

// The type and depth of a non-empty material entry; nothing for an entry that
// is no material or too short for a material's header.
std::optional<MATKind> KindOf(const TGOBEntry& entry, ByteSource& source)
{
    if (entry.Length == 0 || !IsMatEntryName(entry.NameString()))
        return std::nullopt;
    if (uint64_t(entry.Length) < kMatHeaderSize)
        return std::nullopt;
    std::array<uint8_t, kMatKindSize> head{};
    source.ReadAt(uint64_t(entry.Offset), head);
    return PeekMatKind(head);
}

}  // namespace

bool MadeFromBackup(const TGOB& containerDirectory, ByteSource& container, const TGOB& backupDirectory,
                    ByteSource& backup)
{
    // Names as the directory lookup compares them; the first entry of a name wins.
    std::unordered_map<std::string, size_t> byName;
    for (size_t i = 0; i < containerDirectory.Entries.size(); ++i)
        byName.emplace(AsciiLowerCopy(containerDirectory.Entries[i].NameString()), i);

    for (const TGOBEntry& original : backupDirectory.Entries) {
        const std::optional<MATKind> before = KindOf(original, backup);
        if (!before || !IsMaterialToConvert(before->MatType, before->BitsPerPixel))
            continue;
        const auto found = byName.find(AsciiLowerCopy(original.NameString()));
        if (found == byName.end())
            continue;
        const std::optional<MATKind> now = KindOf(containerDirectory.Entries[found->second], container);
        if (now && now->MatType == kMatTypeTexture && now->BitsPerPixel == 16)
            return true;
    }
    return false;
}

bool HasMaterialToConvert(const TGOB& directory, ByteSource& container,
                          const std::function<bool(const std::string&)>& skipped)
{
    for (const TGOBEntry& entry : directory.Entries) {
        if (entry.Length == 0 || !IsMatEntryName(entry.NameString()))
            continue;
        const std::optional<MATKind> kind = KindOf(entry, container);
        const bool toConvert = !kind || IsMaterialToConvert(kind->MatType, kind->BitsPerPixel);
        if (toConvert && !(skipped && skipped(entry.NameString())))
            return true;
    }
    return false;
}

}  // namespace texmend
