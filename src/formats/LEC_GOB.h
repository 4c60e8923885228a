#pragma once
// The GOB resource container of Jedi Knight (Res2.gob) and Mysteries of the
// Sith (JKMRES.GOO): 16 header bytes (12 preamble bytes and `Count`), then
// `Count` directory entries of 136 bytes at offset 16, then the entries' data.
// The preamble is "GOB ", the version 20 and the directory's position 12
// (where `Count` stands); the game reads no other kind.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Errors.h"

#include "formats/ByteSource.h"

namespace texmend {

inline constexpr size_t kGobHeaderSize = 16;
inline constexpr size_t kGobEntrySize = 136;
inline constexpr size_t kGobNameSize = 128;
inline constexpr int32_t kGobVersion = 20;
inline constexpr int32_t kGobDirectoryAt = 12;

// Why a container's 16 header bytes are not those the game reads ("it does
// not begin with "GOB "", "its version is 21, not 20", ...); empty when they are.
std::string GobSignatureProblem(std::span<const uint8_t, kGobHeaderSize> header);

// What is wrong with a container whose directory cannot be read, for those
// who tell the player in their own words.
enum class GobFault {
    Empty,                 // no bytes at all
    TooShort,              // fewer bytes than the 16-byte header
    Signature,             // not "GOB ", version 20, directory at 12
    NegativeCount,         // the header announces fewer than no entries
    DirectoryPastEnd,      // the directory runs past the end of the file
    EntryNegativeLength,   // an entry of a negative length
    EntryInsideDirectory,  // an entry's data lies in the header or directory
    EntryPastEnd,          // an entry's data runs past the end of the file
};

// The FormatError TGOB::LoadDirectory throws: its message as any other's,
// with the fault and, for an entry's fault, the entry's name.
class GobFormatError : public FormatError {
public:
    GobFormatError(const std::string& message, GobFault fault, std::string entry = {})
        : FormatError(message), fault_(fault), entry_(std::move(entry))
    {
    }
    GobFault Fault() const { return fault_; }
    const std::string& Entry() const { return entry_; }

private:
    GobFault fault_;
    std::string entry_;
};

struct TGOBEntry {
    int32_t Offset = 0;
    int32_t Length = 0;
    // Kept whole: bytes after the first NUL are carried into a rewritten container.
    std::array<uint8_t, kGobNameSize> Name{};

    // The characters before the first NUL, or all 128 bytes when there is none.
    std::string NameString() const { return std::string(NameView()); }
    // The same characters, in the entry itself.
    std::string_view NameView() const;
    void SetName(std::string_view name);  // zero-fills after the name; at most 128 bytes
};

class TGOB {
public:
    // Preamble and `Count`, exactly as in the file.
    std::array<uint8_t, kGobHeaderSize> Header{};
    std::vector<TGOBEntry> Entries;

    int32_t Count() const { return static_cast<int32_t>(Entries.size()); }

    // Reads the header and the directory. Refuses (GobFormatError) a header
    // the game does not read (GobSignatureProblem), a negative
    // `Count`, a directory longer than the file, and an entry whose data lies
    // outside the file or inside the header and directory; nothing is
    // allocated before the file is known to hold it.
    void LoadDirectory(ByteSource& source);
    void LoadDirectory(const std::string& fileName);

    // Index of the first entry whose name equals `name` with A-Z folded to
    // a-z (no other character is folded); -1 when there is none.
    int32_t FindEntry(std::string_view name) const;

    // A directory for a container being written: the same header bytes and
    // `Count` zero-filled entries.
    void InitFrom(const TGOB& source);

    // The 16 header bytes and the directory, as they stand in the file.
    std::vector<uint8_t> SerializeDirectory() const;
    // The same bytes handed to `put` in file order, a piece of at most
    // `pieceEntries` entries at a time (the header with the first piece), so
    // that a large directory is not held twice.
    void SerializeDirectory(size_t pieceEntries, const std::function<void(std::span<const uint8_t>)>& put) const;

    // Where the data of a rewritten container starts.
    uint64_t DataStart() const { return kGobHeaderSize + uint64_t(kGobEntrySize) * Entries.size(); }
};

}  // namespace texmend
