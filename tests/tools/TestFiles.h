#pragma once
// Helpers of the samplegen tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SampleContainer.h"

namespace texmend::samplegen::test {

// A fresh folder for one test, removed with everything in it afterwards.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("texmend-tools-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The demo container with the default seed, generated once per test run.
inline const std::vector<uint8_t>& DefaultSample()
{
    static const std::vector<uint8_t> bytes = MakeSampleContainer();
    return bytes;
}

}  // namespace texmend::samplegen::test
