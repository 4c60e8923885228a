/*
 * Makes a folder per test under the system temporary folder and removes it when the ScratchFolder
 * goes away, even if a test made parts of it read-only. FolderName derives the name from the
 * running gtest test, the tag and the process id, and the constructor creates the folder
 * exclusively. MakeRemovable restores owner permissions before remove_all, both in the constructor
 * and in the destructor. Snapshot and NoTemporaryLeft are checks that tests run against such
 * folders.
 */
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#ifdef _WIN32
#include <process.h>
#define TEXMEND_GETPID _getpid
#else
#include <unistd.h>
#define TEXMEND_GETPID getpid
#endif

namespace texmend::test {

namespace {

// Example: test Suite.Case with tag "in" in process 42 gives "texmend-Suite-Case-in-42". "x" is
// used for both suite and test when no test is running.
std::string FolderName(const std::string& tag)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "texmend-" + std::string(info ? info->test_suite_name() : "x") + "-" +
                       (info ? info->name() : "x") + (tag.empty() ? "" : "-" + tag) + "-" +
                       std::to_string(TEXMEND_GETPID());
    // Parameterised tests have '/' in their names.
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// Makes every folder under `path` writable again so it can be removed.
void MakeRemovable(const fs::path& path)
{
    std::error_code ignored;
    // Owner read, write and search are added to each folder before the iterator descends into it,
    // so folders a test locked can be entered. Symlinked folders are left alone, and every error
    // is ignored.
    for (auto it = fs::recursive_directory_iterator(path, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& tag)
{
    // Created exclusively: a folder left by an earlier process of the same id
    // is removed first, and two folders of one test never share a name.
    static std::atomic<int> made{0};
    const fs::path base = fs::temp_directory_path();
    const std::string name = FolderName(tag);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int number = made++;
        const fs::path candidate = base / (number == 0 ? name : name + "-" + std::to_string(number));
        if (number == 0) {
            std::error_code ignored;
            MakeRemovable(candidate);
            fs::remove_all(candidate, ignored);
        }
        // create_directory returns false when the name already exists, so the loop moves on to the
        // next number, for up to 100 tries.
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a scratch folder for " + name);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    MakeRemovable(path_);
    fs::remove_all(path_, ignored);
}

std::string ScratchFolder::Utf8() const
{
    return PathToUtf8(path_);
}

std::string ScratchFolder::File(const std::string& relative) const
{
    std::string native = relative;
    // Example on Windows: "a/b.txt" becomes "a\b.txt" before joining. On POSIX the text is kept as
    // it is.
    if (fs::path::preferred_separator == '\\')
        std::replace(native.begin(), native.end(), '/', '\\');
    return Utf8() + static_cast<char>(fs::path::preferred_separator) + native;
}

FolderSnapshot Snapshot(const fs::path& folder)
{
    FolderSnapshot files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        // The generic form makes the keys use '/' on every platform. The UTF-8 bytes are copied
        // into a std::string, and any filesystem error throws.
        const std::u8string relative = e.path().lexically_relative(folder).generic_u8string();
        const std::string name(relative.begin(), relative.end());
        files[name] = e.is_regular_file() ? ReadBytes(e.path()) : std::vector<uint8_t>{};
    }
    return files;
}

::testing::AssertionResult NoTemporaryLeft(const std::string& utf8Path)
{
    return NoTemporaryLeft(PathFromUtf8(utf8Path));
}

::testing::AssertionResult NoTemporaryLeft(const fs::path& path)
{
    fs::path temporary = path;
    temporary += ".tmp";
    std::error_code ec;
    // symlink_status makes a dangling link at PATH.tmp still count as left behind. `+=` appends to
    // the whole name, so "a.gob" is checked as "a.gob.tmp".
    if (!fs::exists(fs::symlink_status(temporary, ec)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << PathToUtf8(temporary) << " is left behind";
}

}  // namespace texmend::test
