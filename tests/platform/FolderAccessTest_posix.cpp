// A folder the user may not write: creating, replacing or renaming a file in
// it is a FolderAccessDenied naming the folder, the message as before; a
// read-only file system is not (no right is missing there).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ExclusiveFile.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "platform/PlatformError.h"
#include "platform/ProgramFolders.h"
#include "ScratchFolder.h"
#include "WriteProtect.h"

namespace texmend::test {
namespace {

// Each action is expected to throw FolderAccessDenied; any other exception type escapes the loop
// and fails the whole test, and an action that returns normally is reported through ADD_FAILURE so
// the remaining cases still run.
TEST(FolderAccess, RefusalsInAProtectedFolderNameIt)
{
    // This folder stays writable: the last case moves a file out of it, so only the destination
    // folder lacks the right, and that destination is the folder the refusal must name.
    ScratchFolder outside("outside");
    ScratchFolder dir;
    const std::string folder = dir.Utf8();
    WriteText(dir.Path() / "Res2.gob", "old");
    WriteText(dir.Path() / "Res2.gob.bak", "bak");
    WriteText(dir.Path() / "Res2.gob.tmp", "tmp");
    WriteText(outside.Path() / "new", "new");
    // Every file is written before the protection is applied, because none could be created
    // afterwards; where protection does not take effect, nothing would be refused, so the test is
    // skipped.
    WriteProtect protect(dir.Path());
    if (!protect.Protected())
        GTEST_SKIP() << "cannot write-protect a folder here";

    struct Case {
        const char* what;
        std::function<void()> act;
        std::string message;
    };
    // The message pieces are matched as substrings, so each case pins only the start of the
    // message and leaves the system's reason free; the last case names only its opening words.
    const Case cases[] = {
        {"a new file", [&] { ExclusiveFile::CreateForWriting(dir / "new.tmp"); },
         "cannot create a file in the folder \"" + folder + "\": "},
        {"an old temporary file", [&] { ExclusiveFile::CreateForWriting(dir / "Res2.gob.tmp"); },
         dir / "Res2.gob.tmp" + ": cannot replace the existing file: "},
        {"the restore's rename", [&] { RestoreBackupFile(dir / "Res2.gob"); },
         "Cannot rename \"" + dir / "Res2.gob.bak" + "\" to \"" + dir / "Res2.gob" + "\": "},
        {"a rename from elsewhere", [&] { ReplaceFileAtomically(outside / "new", dir / "Res2.gob"); },
         "Cannot rename \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.act();
            ADD_FAILURE() << "not refused";
        } catch (const FolderAccessDenied& e) {
            // The folder must be the protected one in every case, including the rename whose
            // source lies outside it.
            EXPECT_EQ(e.Folder(), folder);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(FolderAccess, OwnerIsNamed)
{
    ScratchFolder dir;
    EXPECT_FALSE(OwnerOf(dir.Utf8()).empty());
    // A path that does not exist gives an empty owner rather than an exception.
    EXPECT_EQ(OwnerOf(dir / "missing"), "");
}

// The configuration folder follows the XDG rules: an absolute
// $XDG_CONFIG_HOME, else ~/.config. The variables are restored afterwards.
TEST(FolderAccess, UserConfigHomeFollowsTheEnvironment)
{
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    // Each variable's old value is captured first; nullopt records that it was unset, so the
    // restore loop unsets it again instead of leaving an empty value behind.
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    const struct {
        const char* config;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/cfg", "/home/me", "/cfg"},
        {"relative/cfg", "/home/me", "/home/me/.config"},
        {nullptr, "/home/me", "/home/me/.config"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        // Both variables are set or unset in every case, so no case inherits the previous one's
        // state; the relative value is ignored like an unset one, and with HOME also unset the
        // result is empty.
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(UserConfigHome(), c.expected) << (c.config ? c.config : "(unset)");
    }
    // EXPECT_EQ does not leave the test on failure, so this restore always runs after the cases.
    for (const Saved& s : saved)
        s.value ? setenv(s.name.c_str(), s.value->c_str(), 1) : unsetenv(s.name.c_str());
    EXPECT_FALSE(ProgramFolder().empty());
}

}  // namespace
}  // namespace texmend::test
