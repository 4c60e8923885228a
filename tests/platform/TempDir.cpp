/*
 * Gives each test a fresh, uniquely named folder under the system temporary directory and removes
 * it, read-only contents included, when the TempDir is destroyed. Paths travel as UTF-8
 * std::string. FsPath and Utf8 convert them to and from std::filesystem::path through u8string, so
 * non-ASCII names survive on Windows. operator/ joins a relative path onto the folder with the
 * native separator, and WriteText and ReadText move whole files in binary mode, with WriteText
 * creating parent folders first.
 */
#include "TempDir.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace texmend::test {

namespace fs = std::filesystem;

namespace {

// Copies the u8string's char8_t units byte for byte into a std::string, so the result is UTF-8
// whatever the system code page is.
std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace

fs::path FsPath(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

TempDir::TempDir()
{
    // A random name, created exclusively: create_directory reports whether it
    // made the folder, so two tests never share one.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const fs::path base = fs::temp_directory_path();
    // If 100 names in a row already exist, the constructor gives up and throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << "texmend-platform-" << std::hex << random();
        const fs::path candidate = base / name.str();
        if (fs::create_directory(candidate)) {
            path_ = Utf8(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    // Every call here takes the error_code overload, so a failed cleanup leaves files behind
    // instead of throwing from the destructor.
    std::error_code ignored;
    // Folders a test made read-only must be writable again to be removed.
    for (auto it = fs::recursive_directory_iterator(FsPath(path_), ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // Links are skipped because fs::permissions follows them and would change whatever they
        // point to.
        if (it->is_symlink(ignored))
            continue;
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(FsPath(path_), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(FsPath(path_), ignored);
}

std::string TempDir::operator/(const std::string& relative) const
{
#ifdef _WIN32
    std::string native = relative;
    std::replace(native.begin(), native.end(), '/', '\\');
    return path_ + "\\" + native;
#else
    return path_ + "/" + relative;
#endif
}

void WriteText(const std::string& path, const std::string& content)
{
    fs::create_directories(FsPath(path).parent_path());
    // trunc replaces an existing file. The stream state checked afterwards catches both a failed
    // open and a failed write.
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(FsPath(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace texmend::test
