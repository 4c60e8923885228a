/*
 * Reads and writes the directory of a GOB container. Its header's bytes 0-3, 4-7, 8-11 and 12-15
 * hold the signature, version, directory offset and entry count, and each entry then holds a
 * 32-bit offset, a 32-bit length and a fixed-size name. LoadDirectory validates the header and
 * every entry before replacing Header and Entries, so a throw leaves the previous directory in
 * place. InitFrom copies the header with blank entries for the caller to fill, and
 * SerializeDirectory writes header and entries back in the same layout.
 */
#include "formats/LEC_GOB.h"

#include <algorithm>
#include <cstring>

#include "common/AsciiCase.h"
#include "formats/ByteIO.h"

namespace texmend {

std::string_view TGOBEntry::NameView() const
{
    // A name that fills the whole field has no zero byte and spans all of it.
    const auto end = std::find(Name.begin(), Name.end(), uint8_t{0});
    return std::string_view(reinterpret_cast<const char*>(Name.data()), size_t(end - Name.begin()));
}

void TGOBEntry::SetName(std::string_view name)
{
    // Zeroing first pads shorter names, while a longer name is cut to the field's size.
    Name.fill(0);
    std::memcpy(Name.data(), name.data(), std::min(name.size(), Name.size()));
}

std::string GobSignatureProblem(std::span<const uint8_t, kGobHeaderSize> header)
{
    if (std::memcmp(header.data(), "GOB ", 4) != 0)
        return "it does not begin with \"GOB \"";
    if (const int32_t version = LoadI32LE(header.data() + 4); version != kGobVersion)
        return "its version is " + std::to_string(version) + ", not " + std::to_string(kGobVersion);
    if (const int32_t at = LoadI32LE(header.data() + 8); at != kGobDirectoryAt)
        return "its directory is said to start at offset " + std::to_string(at) + ", not " +
               std::to_string(kGobDirectoryAt);
    // An empty string means the header matches.
    return {};
}

void TGOB::LoadDirectory(const std::string& fileName)
{
    FileSource source(fileName);
    LoadDirectory(source);
}

void TGOB::LoadDirectory(ByteSource& source)
{
    const std::string& file = source.Name();
    const uint64_t fileSize = source.Size();
    // A zero-byte file is told apart as Empty from any other file too short for the header.
    if (fileSize < kGobHeaderSize) {
        throw GobFormatError(
            file + ": not a GOB container: " + std::to_string(fileSize) + " bytes is too short for the 16-byte header",
            fileSize == 0 ? GobFault::Empty : GobFault::TooShort);
    }
    std::array<uint8_t, kGobHeaderSize> header{};
    source.ReadAt(0, header);
    if (const std::string why = GobSignatureProblem(header); !why.empty())
        throw GobFormatError(file + ": not a game container Texmend can rewrite: " + why, GobFault::Signature);
    const int32_t count = LoadI32LE(header.data() + 12);
    if (count < 0) {
        throw GobFormatError(file + ": not a GOB container: negative entry count " + std::to_string(count),
                             GobFault::NegativeCount);
    }
    // Computed in 64 bits, so no count up to the int32 maximum can overflow before the comparison.
    const uint64_t directoryEnd = kGobHeaderSize + uint64_t(kGobEntrySize) * uint64_t(count);
    if (directoryEnd > fileSize) {
        // Any file that is no container ends here, most with a huge count:
        // the count itself would only confuse.
        throw GobFormatError(file + ": not a GOB container: its header announces more entries than a file of " +
                                 std::to_string(fileSize) + " bytes can hold",
                             GobFault::DirectoryPastEnd);
    }
    // Read a piece at a time: a large directory is not held twice.
    constexpr size_t kPieceEntries = 512;
    // The buffer holds at most 512 entries. A count of 1300 is read as pieces of 512, 512 and 276,
    // and a count of 0 reads nothing.
    std::vector<uint8_t> raw(std::min(static_cast<size_t>(count), kPieceEntries) * kGobEntrySize);
    std::vector<TGOBEntry> entries(static_cast<size_t>(count));
    for (size_t first = 0; first < entries.size(); first += kPieceEntries) {
        const size_t n = std::min(entries.size() - first, kPieceEntries);
        const std::span<uint8_t> piece(raw.data(), n * kGobEntrySize);
        source.ReadAt(kGobHeaderSize + uint64_t(first) * kGobEntrySize, piece);
        ByteReader reader(piece, file);
        for (size_t k = first; k < first + n; ++k) {
            TGOBEntry& e = entries[k];
            e.Offset = reader.ReadI32("directory entry");
            e.Length = reader.ReadI32("directory entry");
            reader.Read(e.Name, "directory entry");
            if (e.Length == 0)
                continue;  // never read, wherever it points
            const auto entryText = [&] { return file + ": entry \"" + e.NameString() + "\": "; };
            if (e.Length < 0) {
                throw GobFormatError(entryText() + "negative length " + std::to_string(e.Length),
                                     GobFault::EntryNegativeLength, e.NameString());
            }
            // Data may not start at a negative offset or anywhere before the directory's end.
            if (e.Offset < 0 || uint64_t(e.Offset) < directoryEnd) {
                throw GobFormatError(entryText() + "data offset " + std::to_string(e.Offset) +
                                         " lies inside the container's header or directory",
                                     GobFault::EntryInsideDirectory, e.NameString());
            }
            // Both values are non-negative int32 widened to 64 bits, so the sum cannot wrap.
            if (uint64_t(e.Offset) + uint64_t(e.Length) > fileSize) {
                throw GobFormatError(entryText() + "data (" + std::to_string(e.Length) + " bytes at offset " +
                                         std::to_string(e.Offset) + ") runs past the end of the file (" +
                                         std::to_string(fileSize) + " bytes)",
                                     GobFault::EntryPastEnd, e.NameString());
            }
        }
    }
    Header = header;
    Entries = std::move(entries);
}

// Compares ASCII letters without regard to case and returns the first matching index, or -1 when
// none matches.
int32_t TGOB::FindEntry(std::string_view name) const
{
    for (size_t i = 0; i < Entries.size(); ++i) {
        if (AsciiIEquals(Entries[i].NameView(), name))
            return static_cast<int32_t>(i);
    }
    return -1;
}

void TGOB::InitFrom(const TGOB& source)
{
    Header = source.Header;
    Entries.assign(source.Entries.size(), TGOBEntry{});
}

std::vector<uint8_t> TGOB::SerializeDirectory() const
{
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(DataStart()));
    SerializeDirectory(Entries.size(),
                       [&](std::span<const uint8_t> piece) { out.insert(out.end(), piece.begin(), piece.end()); });
    return out;
}

void TGOB::SerializeDirectory(size_t pieceEntries, const std::function<void(std::span<const uint8_t>)>& put) const
{
    // A piece size of 0 is taken as 1, so the loop always advances.
    pieceEntries = std::max<size_t>(pieceEntries, 1);
    std::vector<uint8_t> piece(kGobHeaderSize + std::min(Entries.size(), pieceEntries) * kGobEntrySize);
    std::memcpy(piece.data(), Header.data(), Header.size());
    size_t used = kGobHeaderSize;
    // The header goes out only in the first piece, and the loop runs once even with no entries.
    // For example, 3 entries in pieces of 2 give the header plus 2 entries, then 1 entry.
    for (size_t first = 0;; first += pieceEntries) {
        const size_t n = std::min(Entries.size() - first, pieceEntries);
        uint8_t* p = piece.data() + used;
        for (size_t k = first; k < first + n; ++k) {
            const TGOBEntry& e = Entries[k];
            StoreI32LE(p, e.Offset);
            StoreI32LE(p + 4, e.Length);
            std::memcpy(p + 8, e.Name.data(), e.Name.size());
            p += kGobEntrySize;
        }
        put(std::span<const uint8_t>(piece.data(), used + n * kGobEntrySize));
        // Later pieces reuse the buffer from its start, which the first piece already sized large
        // enough.
        used = 0;
        if (first + n >= Entries.size())
            return;
    }
}

}  // namespace texmend
