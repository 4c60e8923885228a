// A texture pack's metadata.json over arbitrary bytes: the reader either
// refuses with a FormatError that says where, or returns signatures each of
// which is written in the text as 32 hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "common/Errors.h"
#include "conversion/Md5.h"
#include "conversion/PackMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace texmend;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const std::vector<Md5Digest> signatures = ReadPackSignatures(text);
        FUZZ_CHECK(signatures.size() * 34 <= size, std::to_string(signatures.size()));
        const std::string lower = [&] {
            std::string s(text);
            for (char& c : s) {
                if (c >= 'A' && c <= 'F')
                    c = char(c - 'A' + 'a');
            }
            return s;
        }();
        for (const Md5Digest& signature : signatures) {
            // Written plainly or with escapes; a plain one is in the text.
            if (lower.find('\\') == std::string::npos)
                FUZZ_CHECK(lower.find(Md5Hex(signature)) != std::string::npos, Md5Hex(signature));
        }
    } catch (const FormatError& e) {
        FUZZ_CHECK(std::string(e.what()).rfind("line ", 0) == 0, e.what());
    }
    return 0;
}
