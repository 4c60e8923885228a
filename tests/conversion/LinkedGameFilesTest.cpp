// A container or backup that is a symbolic link is refused by convert and by
// restore, before anything is asked or changed: replacing or renaming it
// would cut the link and leave the file it names as it was.
#include <gtest/gtest.h>

#include <cstdio>

#include "ConversionTestUtil.h"
#include "SampleContainer.h"
#include "common/Errors.h"
#include "conversion/BackupRestore.h"

using namespace texmend;
using namespace texmend::test;

namespace {

// Exactly one of the two files is made a link. `expected` is a printf format whose %s takes the
// action, and it starts with a slash because the folder's UTF-8 path is put in front of it.
struct LinkCase {
    const char* name;
    const char* link;  // "Res2.gob" or "Res2.gob.bak"
    const char* expected;
};

TEST(LinkedGameFiles, ConvertAndRestoreRefuseThem)
{
    for (const LinkCase& c :
         {LinkCase{"container", "Res2.gob",
                   "/Res2.gob: is a symbolic link (to \"real.gob\"); %s the file it points "
                   "to instead"},
          LinkCase{"backup", "Res2.gob.bak",
                   "/Res2.gob.bak: is a symbolic link (to \"real.gob\"); replace it with a copy of the file it points "
                   "to, then %s again"}}) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string container = folder.File("Res2.gob");
        const std::vector<uint8_t> bytes = samplegen::ContainerPlan(samplegen::Shape::Sample).Build();
        WriteBytes(folder.File("real.gob"), bytes);
        // The file that is not the link is a real copy of the sample, so the link is the only
        // thing that can stop the run.
        for (const char* other : {"Res2.gob", "Res2.gob.bak"}) {
            if (std::string(other) != c.link)
                WriteBytes(folder.File(other), bytes);
        }
        std::error_code error;
        // The link target is the relative name "real.gob", which is the text the message quotes.
        fs::create_symlink("real.gob", folder.Path() / c.link, error);
        if (error)
            GTEST_SKIP() << "no symbolic links here: " << error.message();
        // Both actions are compared with this single snapshot, so neither may change any file,
        // including the refusal of the first.
        const FolderSnapshot before = Snapshot(folder.Path());

        for (const char* action : {"convert", "restore"}) {
            SCOPED_TRACE(action);
            ScriptedHost host;
            PaletteSet palettes{};
            int32_t matCount = 0;
            try {
                if (std::string(action) == "convert")
                    host.Convert(container, TGame::JediKnight, palettes, matCount);
                else
                    RestoreBackup(container, TGame::JediKnight, host);
                FAIL() << "expected a refusal";
            } catch (const IoError& e) {
                // 256 bytes holds the longer format once "restore" replaces %s.
                char expected[256];
                std::snprintf(expected, sizeof expected, c.expected, action);
                EXPECT_EQ(e.what(), folder.Utf8() + expected);
            }
            // The refusal comes before the host is asked anything.
            EXPECT_TRUE(host.questions.empty());
            EXPECT_EQ(Snapshot(folder.Path()), before);
            EXPECT_TRUE(fs::is_symlink(folder.Path() / c.link));
        }
    }
}

}  // namespace
