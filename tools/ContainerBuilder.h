#pragma once
// ContainerBuilder: GOB containers assembled in memory from named entries,
// for tests, fuzz seeds and benchmarks. The result is laid out as the games'
// containers are: 16 header bytes, the directory at offset 16, then the
// entries' data back to back.
//
//   ContainerBuilder b;
//   b.Add("misc\\cmp\\dflt.cmp", MakeCmpEntry(palette));
//   b.Add("mat\\01wall.mat", MakeTextureMat({texture}));
//   b.AddEmpty("misc\\empty.txt");
//   std::vector<uint8_t> gob = b.Build();
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/LEC_GOB.h"

namespace texmend::samplegen {

// The 12 preamble bytes of the games' containers: "GOB ", 0x14, 0x0C.
std::array<uint8_t, 12> GobPreamble();

// Which order the entries' data is laid out in; the directory order is the
// order of Add calls either way.
enum class DataOrder {
    Directory,  // data in directory order, as the games' containers have it
    Reversed,   // last entry's data first: offsets decrease along the directory
};

// The directory of a container whose entries have the given names and
// lengths, with data back to back from DataStart() in the given order; an
// entry of length 0 gets the offset where its data would have begun. Throws
// texmend::Error when an offset leaves the 32-bit range, std::invalid_argument
// when a name is longer than 128 bytes or the two lists differ in length.
TGOB LayOutDirectory(const std::array<uint8_t, 12>& preamble, const std::vector<std::string>& names,
                     const std::vector<uint64_t>& lengths, DataOrder order = DataOrder::Directory);

class ContainerBuilder {
public:
    // The entries of an existing container, in its directory order, with
    // their whole names; its preamble is kept. Throws FormatError for one
    // TGOB::LoadDirectory refuses.
    static ContainerBuilder FromContainer(const std::vector<uint8_t>& container);

    // Replaces the preamble (default: GobPreamble()); it is never interpreted.
    ContainerBuilder& SetPreamble(const std::array<uint8_t, 12>& preamble);

    // Appends an entry. `name` becomes the entry's 128 name bytes, zero-filled
    // after it; a name holding a NUL keeps the bytes after that NUL, so names
    // with junk after their end can be built. Throws std::invalid_argument for
    // a name longer than 128 bytes.
    ContainerBuilder& Add(std::string name, std::vector<uint8_t> data);
    // Appends an entry with Length 0.
    ContainerBuilder& AddEmpty(std::string name);

    // Changes the entries in place: entry `i`'s data, its removal, and its
    // move to place `to` (the others keep their order).
    ContainerBuilder& SetData(size_t i, std::vector<uint8_t> data);
    ContainerBuilder& Remove(size_t i);
    ContainerBuilder& Move(size_t i, size_t to);
    // The place of the first entry named exactly `name`; throws std::out_of_range.
    size_t IndexOf(const std::string& name) const;

    size_t EntryCount() const { return entries_.size(); }
    const std::string& Name(size_t i) const { return entries_.at(i).name; }
    const std::vector<uint8_t>& Data(size_t i) const { return entries_.at(i).data; }

    // The directory Build() writes (offsets and lengths filled in).
    TGOB Directory(DataOrder order = DataOrder::Directory) const;
    // The whole container.
    std::vector<uint8_t> Build(DataOrder order = DataOrder::Directory) const;
    // Build() written to a file (replacing it); throws texmend::IoError.
    void WriteFile(const std::string& path, DataOrder order = DataOrder::Directory) const;

private:
    struct Entry {
        std::string name;
        std::vector<uint8_t> data;
    };
    std::array<uint8_t, 12> preamble_ = GobPreamble();
    std::vector<Entry> entries_;
};

}  // namespace texmend::samplegen
