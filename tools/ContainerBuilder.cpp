/*
 * Builds GOB containers in memory. Entries are kept as name and data pairs in directory order.
 * LayOutDirectory turns their names and lengths into a TGOB directory with offsets, and Build
 * serializes that directory and appends each entry's data in the same order the offsets were given
 * out. FromContainer goes the other way: it reads a directory through TGOB::LoadDirectory and
 * copies each entry's bytes out, so an existing container can be edited with SetData, Remove and
 * Move and then rebuilt. Each method that changes the entries returns the builder, so calls can be
 * chained.
 */
#include "ContainerBuilder.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "formats/ByteIO.h"
#include "formats/ByteSource.h"

namespace texmend::samplegen {

std::array<uint8_t, 12> GobPreamble()
{
    // Bytes 0..3 spell "GOB " and bytes 4..7 and 8..11 take the two values as little-endian 32-bit
    // integers; LayOutDirectory writes the entry count after these 12 bytes.
    std::array<uint8_t, 12> p{};
    p[0] = 'G';
    p[1] = 'O';
    p[2] = 'B';
    p[3] = ' ';
    StoreI32LE(p.data() + 4, 0x14);
    StoreI32LE(p.data() + 8, 0x0C);
    return p;
}

TGOB LayOutDirectory(const std::array<uint8_t, 12>& preamble, const std::vector<std::string>& names,
                     const std::vector<uint64_t>& lengths, DataOrder order)
{
    // The two lists are read by the same index, so a length mismatch would pair names with the
    // wrong lengths or read past one list.
    if (names.size() != lengths.size()) {
        throw std::invalid_argument("LayOutDirectory: " + std::to_string(names.size()) + " names but " +
                                    std::to_string(lengths.size()) + " lengths");
    }
    if (names.size() > size_t(std::numeric_limits<int32_t>::max())) {
        throw Error("a container cannot hold " + std::to_string(names.size()) + " entries");
    }
    TGOB gob;
    std::copy(preamble.begin(), preamble.end(), gob.Header.begin());
    // The count goes into the header as a signed 32-bit value, which is why more than INT32_MAX
    // entries is refused above.
    StoreI32LE(gob.Header.data() + 12, static_cast<int32_t>(names.size()));
    gob.Entries.resize(names.size());

    constexpr uint64_t kMaxOffset = uint64_t(std::numeric_limits<int32_t>::max());
    uint64_t position = gob.DataStart();
    const size_t n = names.size();
    for (size_t k = 0; k < n; ++k) {
        // For Reversed the loop visits entries last to first while Entries stays in directory
        // order. With lengths 10, 20, 30 and data starting at D, entry 2 gets D, entry 1 gets D+30
        // and entry 0 gets D+50.
        const size_t i = order == DataOrder::Directory ? k : n - 1 - k;
        // Checked here as well as in Add, because callers can pass names that never went through
        // Add.
        if (names[i].size() > kGobNameSize) {
            throw std::invalid_argument("entry name of " + std::to_string(names[i].size()) +
                                        " bytes is longer than 128: " + names[i]);
        }
        // The offset field is a signed 32-bit integer; the last byte of the
        // container must stay addressable too.
        if (position > kMaxOffset || lengths[i] > kMaxOffset - position) {
            throw Error("entry \"" + names[i] + "\" would end at byte " + std::to_string(position + lengths[i]) +
                        ", past the 32-bit offsets of a GOB container");
        }
        auto& e = gob.Entries[i];
        e.SetName(names[i]);
        e.Offset = static_cast<int32_t>(position);
        e.Length = static_cast<int32_t>(lengths[i]);
        position += lengths[i];
    }
    return gob;
}

ContainerBuilder& ContainerBuilder::SetPreamble(const std::array<uint8_t, 12>& preamble)
{
    preamble_ = preamble;
    return *this;
}

ContainerBuilder& ContainerBuilder::Add(std::string name, std::vector<uint8_t> data)
{
    if (name.size() > kGobNameSize) {
        throw std::invalid_argument("entry name of " + std::to_string(name.size()) +
                                    " bytes is longer than 128: " + name);
    }
    entries_.push_back({std::move(name), std::move(data)});
    return *this;
}

ContainerBuilder ContainerBuilder::FromContainer(const std::vector<uint8_t>& container)
{
    MemorySource source(container, "container");
    TGOB directory;
    directory.LoadDirectory(source);
    ContainerBuilder b;
    std::copy_n(directory.Header.begin(), b.preamble_.size(), b.preamble_.begin());
    for (const TGOBEntry& e : directory.Entries) {
        std::string name(e.Name.begin(), e.Name.end());
        // Only trailing NULs are cut, so NULs inside the name survive; a name of 128 NULs gives
        // npos, npos + 1 wraps to 0, and the whole string is erased to "".
        name.erase(name.find_last_not_of('\0') + 1);
        const auto data = container.begin() + e.Offset;
        // Offset and Length are used as the loaded directory gives them; a zero length gets an
        // empty vector without forming an iterator range.
        b.Add(std::move(name), e.Length == 0 ? std::vector<uint8_t>() : std::vector<uint8_t>(data, data + e.Length));
    }
    return b;
}

ContainerBuilder& ContainerBuilder::SetData(size_t i, std::vector<uint8_t> data)
{
    entries_.at(i).data = std::move(data);
    return *this;
}

ContainerBuilder& ContainerBuilder::Remove(size_t i)
{
    entries_.erase(entries_.begin() + ptrdiff_t(i));
    return *this;
}

ContainerBuilder& ContainerBuilder::Move(size_t i, size_t to)
{
    // The entry is taken out before the erase, so `to` counts places among the remaining entries:
    // moving 0 to 2 in A,B,C,D gives B,C,A,D.
    Entry moved = std::move(entries_.at(i));
    entries_.erase(entries_.begin() + ptrdiff_t(i));
    entries_.insert(entries_.begin() + ptrdiff_t(to), std::move(moved));
    return *this;
}

size_t ContainerBuilder::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name)
            return i;
    }
    throw std::out_of_range("no entry named " + name);
}

ContainerBuilder& ContainerBuilder::AddEmpty(std::string name)
{
    return Add(std::move(name), {});
}

TGOB ContainerBuilder::Directory(DataOrder order) const
{
    std::vector<std::string> names;
    std::vector<uint64_t> lengths;
    names.reserve(entries_.size());
    lengths.reserve(entries_.size());
    for (const auto& e : entries_) {
        names.push_back(e.name);
        // Lengths come from the data itself, so this directory always agrees with the bytes Build
        // appends.
        lengths.push_back(e.data.size());
    }
    return LayOutDirectory(preamble_, names, lengths, order);
}

std::vector<uint8_t> ContainerBuilder::Build(DataOrder order) const
{
    const TGOB gob = Directory(order);
    // Entry offsets start at DataStart(), so the data appended below lands at those offsets only
    // if the serialized directory ends there.
    std::vector<uint8_t> out = gob.SerializeDirectory();
    const size_t n = entries_.size();
    for (size_t k = 0; k < n; ++k) {
        // Same index mapping as LayOutDirectory, so in Reversed order entry n-1's bytes come
        // first, matching the lowest offset it was given.
        const size_t i = order == DataOrder::Directory ? k : n - 1 - k;
        out.insert(out.end(), entries_[i].data.begin(), entries_[i].data.end());
    }
    return out;
}

void ContainerBuilder::WriteFile(const std::string& path, DataOrder order) const
{
    const std::vector<uint8_t> bytes = Build(order);
    std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    if (!out)
        throw IoError(path + ": cannot open for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the second check makes a failed final flush show up as a write failure rather
    // than passing silently.
    out.close();
    if (!out)
        throw IoError(path + ": write failed");
}

}  // namespace texmend::samplegen
