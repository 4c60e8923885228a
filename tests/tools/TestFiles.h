#pragma once
// Helpers of the samplegen tests: the shared scratch folder and whole-file
// reads, and the demo container.
#include <cstdint>
#include <vector>

#include "SampleContainer.h"
#include "ScratchFolder.h"

namespace texmend::samplegen {

using ::texmend::test::ReadBytes;
using ::texmend::test::ReadText;

}  // namespace texmend::samplegen

namespace texmend::samplegen::test {

using ::texmend::test::ScratchFolder;

// The demo container with the default seed, generated once per test run.
inline const std::vector<uint8_t>& DefaultSample()
{
    static const std::vector<uint8_t> bytes = MakeSampleContainer();
    return bytes;
}

}  // namespace texmend::samplegen::test
