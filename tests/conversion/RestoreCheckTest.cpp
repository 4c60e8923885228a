// Restore reads what it puts back: a backup that is no sound container of
// the game, or a converted one, is refused with every file left as it was;
// a container in place that was not made from the backup is asked about
// and, on Yes, kept beside it.
#include <gtest/gtest.h>

#include "BackupFixtures.h"
#include "conversion/BackupRestore.h"

using namespace texmend;
using namespace texmend::test;

namespace {

// Returns the first `size` bytes of `bytes`. The vector is taken by value, so the caller's copy is
// untouched. A `size` larger than the input would pad with zero bytes rather than cut.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// In every case the outcome is Refused and no question is asked. Exactly one refusal is reported,
// and the folder matches its earlier snapshot byte for byte. This holds even though the host is
// set to answer Yes to restoring over a changed container.
TEST(RestoreCheck, RefusesWhatCannotBePutBackAndChangesNothing)
{
    ScratchFolder scratch;
    const std::vector<uint8_t> original = Original().Build();
    const std::vector<uint8_t> converted = ConvertedDirectly(scratch, original, 1.0f);
    // The 400 'x' bytes are long enough to pass any length check, so the only fault left is the
    // first bytes, which the copy below overwrites with a line of text.
    std::vector<uint8_t> text(400, 'x');
    const std::string textFile = "Res2 is a text file\n";
    std::copy(textFile.begin(), textFile.end(), text.begin());
    struct Case {
        const char* what;
        std::vector<uint8_t> container;  // empty: none
        std::vector<uint8_t> backup;
        // The exact refusal expected, or nullptr where only the count of refusals is checked. That
        // is the other game's backup, whose wording TellsWhichGameTheBackupIsNot checks, and the
        // backup with no container in place.
        const char* refusal;
    };
    // The first two cases keep a header plus one directory entry's size, then all but the last
    // byte. The message shows the directory is checked first, then each entry's data. The last
    // entry's data runs short when one byte is cut.
    const Case cases[] = {
        {"cut short in its directory", converted, Cut(original, kGobHeaderSize + kGobEntrySize),
         "Res2.gob.bak cannot be put back: it is cut short (its directory runs past the end of the file). Res2.gob "
         "was not changed."},
        {"cut short in its entries", converted, Cut(original, original.size() - 1),
         "Res2.gob.bak cannot be put back: it is cut short (entry \"misc\\readme.txt\" runs past the end of the "
         "file). Res2.gob was not changed."},
        {"empty", converted, {}, "Res2.gob.bak cannot be put back: it is empty. Res2.gob was not changed."},
        {"a header only", converted, Cut(original, 10),
         "Res2.gob.bak cannot be put back: it is cut short (shorter than a container's header). Res2.gob was not "
         "changed."},
        {"a text file", converted, text,
         "Res2.gob.bak cannot be put back: it is not a game container (it does not begin with \"GOB \"). Res2.gob "
         "was not changed."},
        {"the other game's", converted, MotsOriginal(), nullptr},
        {"converted, over the 8-bit originals", original, converted,
         "Res2.gob.bak cannot be put back: it is a converted container (its textures are already 16-bit), and "
         "Res2.gob holds the 8-bit originals. Res2.gob was not changed."},
        {"converted, over a converted container", ConvertedDirectly(scratch, original, 2.0f), converted,
         "Res2.gob.bak cannot be put back: it is a converted container too (its textures are already 16-bit), not "
         "the original. Res2.gob was not changed."},
        {"cut short, with no container", {}, Cut(original, original.size() / 2), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string container = folder.File("Res2.gob");
        // An empty container vector writes no Res2.gob, so the last case restores with nothing in
        // place.
        if (!c.container.empty())
            WriteBytes(container, c.container);
        WriteBytes(container + ".bak", c.backup);
        // Taken after both files are written, so the final comparison covers the container, the
        // backup, and any file the restore might have added.
        const auto before = Snapshot(folder.Path());
        ScriptedHost host;
        // Yes is the answer to restoring over a changed container, so a refusal cannot come from
        // the host declining; the backup's check has to come before any question.
        host.restoreOverChanged = true;
        EXPECT_EQ(RestoreBackup(container, TGame::JediKnight, host), RestoreOutcome::Refused);
        EXPECT_TRUE(host.questions.empty());
        // ASSERT rather than EXPECT, so refusals[0] below is never read from an empty vector.
        ASSERT_EQ(host.refusals.size(), 1u);
        if (c.refusal != nullptr) {
            EXPECT_EQ(host.refusals[0], c.refusal);
        }
        EXPECT_EQ(Snapshot(folder.Path()), before);
    }
}

// A backup of the other game is refused when the game is Jedi Knight and accepted when no game is
// given.
TEST(RestoreCheck, TellsWhichGameTheBackupIsNot)
{
    ScratchFolder folder;
    const std::string container = folder.File("Res2.gob");
    WriteBytes(container + ".bak", MotsOriginal());
    ScriptedHost host;
    EXPECT_EQ(RestoreBackup(container, TGame::JediKnight, host), RestoreOutcome::Refused);
    ASSERT_EQ(host.refusals.size(), 1u);
    // rfind with position 0 can only match at the start, so this is a prefix test. The colormap's
    // name is left out of the expected text.
    EXPECT_EQ(host.refusals[0].rfind("Res2.gob.bak cannot be put back: it is not a Jedi Knight container (its "
                                     "colormap misc\\cmp\\",
                                     0),
              0u)
        << host.refusals[0];
    // With no container in place the refusal ends "is still missing" where the other cases say
    // "was not changed".
    EXPECT_NE(host.refusals[0].find(" is missing). Res2.gob is still missing."), std::string::npos) << host.refusals[0];

    // Where the game is not known, either game's container is sound.
    host.refusals.clear();
    // The same backup is still there after the refusal, so restoring with std::nullopt for the
    // game puts it back unchanged.
    EXPECT_EQ(RestoreBackup(container, std::nullopt, host), RestoreOutcome::Restored);
    EXPECT_EQ(ReadBytes(container), MotsOriginal());
}

// The usual question, and no copy kept, when the container in place is a
// conversion of the backup (at any radius, with any skip list), the same
// entries, or missing.
TEST(RestoreCheck, AConversionOfTheBackupIsPutBackAfterTheUsualQuestion)
{
    // The scratch folder holds only the conversions made to build the cases; each case gets its
    // own folder below.
    ScratchFolder scratch;
    const std::vector<uint8_t> original = Original().Build();
    // These are a conversion at radius 1, one at radius 0.5 with mat\01wall.mat skipped, the
    // original itself, and an empty vector for no container in place.
    const std::vector<uint8_t> cases[] = {
        ConvertedDirectly(scratch, original, 1.0f),
        ConvertedDirectly(scratch, original, 0.5f, "mat\\01wall.mat"),
        original,
        {},
    };
    for (const std::vector<uint8_t>& inPlace : cases) {
        ScratchFolder folder;
        const std::string container = folder.File("Res2.gob");
        if (!inPlace.empty())
            WriteBytes(container, inPlace);
        WriteBytes(container + ".bak", original);
        ScriptedHost host;
        EXPECT_EQ(RestoreBackup(container, TGame::JediKnight, host), RestoreOutcome::Restored);
        // Only the plain question is asked, with no list of differences before it.
        EXPECT_EQ(host.questions, std::vector<std::string>{"Restore Jedi Knight backup file?"});
        EXPECT_EQ(ReadBytes(container), original);
        // One file left means the backup no longer sits beside the container and no .replaced copy
        // was made.
        EXPECT_EQ(Snapshot(folder.Path()).size(), 1u) << "only the container is left";
    }
}

// Each container in place here differs from anything the backup converts to. The host is asked,
// nothing changes on No, and on Yes the old container is kept as Res2.gob.replaced.
TEST(RestoreCheck, AContainerNotMadeFromTheBackupIsAskedAboutAndKept)
{
    ScratchFolder scratch;
    const std::vector<uint8_t> original = Original().Build();
    // Starts from a real conversion of the backup, then adds a material and edits the readme,
    // giving the "changed since" case with one edit and one addition.
    ContainerBuilder merged = ContainerBuilder::FromContainer(ConvertedDirectly(scratch, original, 1.0f));
    merged.Add("mat\\mod.mat", EightBit(4, 4));
    merged.SetData(merged.IndexOf("misc\\readme.txt"), {'m', 'o', 'd'});
    // An original built with an 8x8 texture instead: not a conversion of the backup, and its
    // difference is reported as mat\01wall.mat edited.
    ContainerBuilder another = Original(EightBit(8, 8));
    std::vector<uint8_t> notContainer(100, 'x');
    struct Case {
        const char* what;
        std::vector<uint8_t> container;
        const char* difference;
    };
    const Case cases[] = {
        {"changed since", merged.Build(),
         "Res2.gob was changed since it was converted from Res2.gob.bak: misc\\readme.txt edited, mat\\mod.mat "
         "added"},
        {"another container", another.Build(), "Res2.gob is not a conversion of Res2.gob.bak: mat\\01wall.mat edited"},
        {"not a container", notContainer,
         "Res2.gob is not a container Texmend can read: it is not a game container (it does not begin with "
         "\"GOB \")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string container = folder.File("Res2.gob");
        WriteBytes(container, c.container);
        WriteBytes(container + ".bak", original);
        const auto before = Snapshot(folder.Path());

        // A host left at its defaults declines. The difference and the planned .replaced path are
        // still reported, and the folder stays as it was.
        ScriptedHost no;
        EXPECT_EQ(RestoreBackup(container, TGame::JediKnight, no), RestoreOutcome::Declined);
        EXPECT_EQ(no.changes, c.difference);
        EXPECT_EQ(no.keptAt, container + ".replaced");
        // The question is the difference, then ".\n\n", then the usual question with what Yes and
        // No each do.
        EXPECT_EQ(no.questions, std::vector<std::string>{
                                    std::string(c.difference) +
                                    ".\n\nRestore Jedi Knight backup file? Yes puts Res2.gob.bak back and keeps the "
                                    "container now in place as Res2.gob.replaced; No leaves both files as they are."});
        EXPECT_EQ(Snapshot(folder.Path()), before);

        // The same folder is restored again with Yes. The container now holds the original, the
        // earlier container is kept byte for byte as .replaced, and no .bak remains.
        ScriptedHost yes;
        yes.restoreOverChanged = true;
        EXPECT_EQ(RestoreBackup(container, TGame::JediKnight, yes), RestoreOutcome::Restored);
        EXPECT_EQ(ReadBytes(container), original);
        EXPECT_EQ(ReadBytes(container + ".replaced"), c.container);
        EXPECT_FALSE(fs::exists(container + ".bak"));
    }
}

}  // namespace
