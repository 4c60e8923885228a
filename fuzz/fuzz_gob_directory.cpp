// The container directory reader over arbitrary bytes: it either refuses
// with a texmend::Error or returns a directory whose every entry lies inside
// the file, past the header and directory.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "formats/ByteSource.h"
#include "common/Errors.h"
#include "FuzzSupport.h"
#include "formats/LEC_GOB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace texmend;
    const std::span<const uint8_t> input(data, size);
    MemorySource source(input, "fuzz.gob");
    TGOB gob;
    try {
        gob.LoadDirectory(source);
    } catch (const Error& e) {
        FUZZ_CHECK(std::string(e.what()).rfind("fuzz.gob: ", 0) == 0, e.what());
        return 0;
    }

    FUZZ_CHECK(size >= kGobHeaderSize);
    FUZZ_CHECK(gob.DataStart() <= size);
    FUZZ_CHECK(gob.Count() == LoadI32LE(data + 12));
    // The directory goes back out exactly as it came in.
    const std::vector<uint8_t> serialized = gob.SerializeDirectory();
    FUZZ_CHECK(serialized.size() == gob.DataStart());
    FUZZ_CHECK(std::memcmp(serialized.data(), data, serialized.size()) == 0);

    for (size_t i = 0; i < gob.Entries.size(); ++i) {
        const TGOBEntry& e = gob.Entries[i];
        const std::string name = e.NameString();
        FUZZ_CHECK(name.size() <= kGobNameSize);
        if (e.Length != 0) {
            FUZZ_CHECK(e.Length > 0 && e.Offset >= 0);
            FUZZ_CHECK(uint64_t(e.Offset) >= gob.DataStart());
            FUZZ_CHECK(uint64_t(e.Offset) + uint64_t(e.Length) <= size);
        }
        // The first entry of that name, in any A-Z letter case, is this one or an earlier one.
        const int32_t found = gob.FindEntry(name);
        FUZZ_CHECK(found >= 0 && size_t(found) <= i);
        std::string upper = name;
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        }
        FUZZ_CHECK(gob.FindEntry(upper) == found);
    }
    return 0;
}
