// What is at a path, asked on both systems, with names outside ASCII.
#include "platform/FileStatus.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace texmend::test {
namespace {

TEST(FileStatus, TellsFilesFoldersAndMissingPaths)
{
    ScratchFolder dir;
    // The name carries non-ASCII UTF-8 bytes, so it has to pass through path conversion intact.
    const std::string file = dir / "file \xC3\xBC";
    WriteText(file, "x");
    std::filesystem::create_directory(PathFromUtf8(dir / "folder \xC3\xBC"));

    struct Case {
        std::string path;
        bool regular;
        bool exists;
    };
    // A file is regular and exists, a folder exists without being regular, and a missing path is
    // neither.
    for (const Case& c :
         {Case{file, true, true}, Case{dir / "folder \xC3\xBC", false, true}, Case{dir / "missing", false, false}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsRegularFile(c.path), c.regular);
        EXPECT_EQ(PathExists(c.path), c.exists);
    }

    RemoveFileNoThrow(file);
    // Removing a missing path throws nothing; removing the file makes it vanish.
    RemoveFileNoThrow(dir / "missing");
    EXPECT_FALSE(PathExists(file));
}

}  // namespace
}  // namespace texmend::test
