// Symbolic links (which need a privilege on Windows): followed to what they
// name, and told apart from what they name.
#include "platform/FileStatus.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace texmend {
namespace {

namespace fs = std::filesystem;

TEST(FileStatusPosix, FollowsSymbolicLinks)
{
    test::ScratchFolder dir;
    test::WriteText(dir / "file", "x");
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "file", dir / "link");
    fs::create_symlink(dir / "folder", dir / "folder link");
    fs::create_symlink(dir / "nowhere", dir / "dangling");

    struct Case {
        std::string name;
        bool regular;
        bool exists;
        bool link;
    };
    for (const Case& c :
         {Case{"link", true, true, true}, Case{"folder link", false, true, true}, Case{"dangling", false, false, true},
          Case{"file", true, true, false}, Case{"folder", false, true, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsRegularFile(dir / c.name), c.regular);
        EXPECT_EQ(PathExists(dir / c.name), c.exists);
        EXPECT_EQ(IsSymbolicLink(dir / c.name), c.link);
    }
}

}  // namespace
}  // namespace texmend
