// Runs a fuzz target's entry function over files, without libFuzzer: the
// regression inputs and seeds are replayed this way in every test build.
// Arguments are files or folders (every file inside, recursively); a missing
// folder is skipped. A failed check aborts, so the exit status tells.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

void Replay(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "replay %s (%zu bytes)\n", file.string().c_str(), bytes.size());
    // A copy of exactly the file's size, so reading past it is caught.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
}

}  // namespace

int main(int argc, char** argv)
{
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path path = argv[i];
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            std::vector<fs::path> files;
            for (const auto& e : fs::recursive_directory_iterator(path)) {
                if (e.is_regular_file())
                    files.push_back(e.path());
            }
            std::sort(files.begin(), files.end());
            for (const auto& f : files)
                Replay(f), ++count;
        } else if (fs::is_regular_file(path, ec)) {
            Replay(path);
            ++count;
        } else {
            std::fprintf(stderr, "skipped %s: not there\n", path.string().c_str());
        }
    }
    std::printf("%zu inputs replayed, no failure\n", count);
    return 0;
}
