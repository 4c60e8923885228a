// texmend-cli convert: the main paths and every refusal and failure, with
// exact output, exit status and the files left behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "CliHarness.h"
#include "common/Utf8Path.h"
#include "SampleEntries.h"
#include "formats/LEC_GOB.h"

namespace texmend::cli::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The small container holds two 8-bit textures and a colour material. Every
// material met is converted, copied or skipped.
std::string Figures(int converted = 2, int copied = 1, int skipped = 0)
{
    // For the defaults (2, 1, 0) this gives "of its 3 materials, 2 textures converted, 1 copied
    // unchanged (already 16-bit or not a texture), 0 skipped". Only "material" and "texture"
    // change to the singular for a count of 1; (1, 1, 1) gives "1 texture converted".
    const int materials = converted + copied + skipped;
    return "of its " + std::to_string(materials) + (materials == 1 ? " material, " : " materials, ") +
           std::to_string(converted) + (converted == 1 ? " texture" : " textures") + " converted, " +
           std::to_string(copied) + " copied unchanged (already 16-bit or not a texture), " + std::to_string(skipped) +
           " skipped";
}

std::string Converted(const std::string& container, bool keepBackup, const std::string& figures = Figures(),
                      int matCount = kMaterialCount)
{
    // For example, Converted("Res2.gob", false) is "Converted Res2.gob: " plus Figures(), then ";
    // the old container was not kept", then "Finished converting 3 MAT textures". The final count
    // stays kMaterialCount even when materials are skipped.
    return "Converted " + container + ": " + figures +
           (keepBackup ? "; the old container is " + container + ".bak\n" : "; the old container was not kept\n") +
           "Finished converting " + std::to_string(matCount) + " MAT textures\n";
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A failure says one line on standard error and nothing on standard output.
void ExpectOneErrorLine(const ProgramRun& r, const std::string& context)
{
    EXPECT_EQ(r.exitCode, 1) << context;
    EXPECT_EQ(r.out, "") << context;
    EXPECT_THAT(r.err, StartsWith("texmend-cli: ")) << context;
    // Exactly one newline on standard error means exactly one message line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << context << ": " << r.err;
}

struct OptionCase {
    std::vector<std::string> arguments;
    // Whether the expected output should report Res2.gob.bak as kept.
    bool keepsBackup;
};

TEST(CliConvert, ConvertsWithAndWithoutBackup)
{
    ScratchFolder folder;
    const std::vector<uint8_t> original = SmallJediKnightContainer();
    const OptionCase cases[] = {
        {{}, true},
        {{"--yes"}, true},
        {{"--quiet"}, true},
        {{"--no-backup"}, false},
        {{"--yes", "--no-backup", "--quiet"}, false},
    };
    std::optional<std::vector<uint8_t>> firstResult;
    int n = 0;
    for (const OptionCase& c : cases) {
        // Each case gets its own folder (run0, run1, …), so one case's backup never meets the
        // next. Because n is incremented here, `shown` below uses n - 1.
        const fs::path dir = folder.Path() / ("run" + std::to_string(n++));
        fs::create_directory(dir);
        WriteBytes((dir / "Res2.gob").string(), original);
        std::vector<std::string> arguments{"convert"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back("Res2.gob");

        const ProgramRun r = RunCli(dir, arguments);
        const std::string shown = "case " + std::to_string(n - 1);
        EXPECT_EQ(r.exitCode, 0) << shown << ": " << r.err;
        EXPECT_EQ(r.out, Converted("Res2.gob", c.keepsBackup)) << shown;
        EXPECT_EQ(r.err, "") << shown;

        FolderSnapshot files = Snapshot(dir);
        ASSERT_TRUE(files.contains("Res2.gob")) << shown;
        const std::vector<uint8_t> result = files["Res2.gob"];
        if (c.keepsBackup) {
            EXPECT_EQ(files["Res2.gob.bak"], original) << shown;
        }
        // Only the container, plus the backup when one is kept: a temporary file left behind would
        // make the count 2 or 3.
        EXPECT_EQ(files.size(), c.keepsBackup ? 2u : 1u) << shown;  // no Res2.gob.tmp
        EXPECT_NE(result, original) << shown;
        // Options that do not touch the conversion give the same bytes.
        if (!firstResult)
            firstResult = result;
        // The first case's bytes are the reference that every later case must match.
        EXPECT_EQ(result, *firstResult) << shown;
    }
    // The texture materials were rewritten, everything else kept.
    const std::string result = (folder.Path() / "run0" / "Res2.gob").string();
    const std::string source = (folder.Path() / "run0" / "Res2.gob.bak").string();
    // Compares run0's result with the backup of the same run: both textures were rewritten, while
    // the colour material and the text entry kept their bytes.
    EXPECT_NE(EntryData(result, "mat\\01wall.mat"), EntryData(source, "mat\\01wall.mat"));
    EXPECT_NE(EntryData(result, "mat\\10grate.mat"), EntryData(source, "mat\\10grate.mat"));
    EXPECT_EQ(EntryData(result, "mat\\red.mat"), EntryData(source, "mat\\red.mat"));
    EXPECT_EQ(EntryData(result, "misc\\readme.txt"), EntryData(source, "misc\\readme.txt"));
}

// Names outside ASCII, as a player's install folder has them, go through a
// pipe as the UTF-8 they are (a console is set to show UTF-8 as such).
TEST(CliConvert, NonAsciiPathsGoThroughAPipeAsUtf8)
{
    ScratchFolder folder;
    // The folder name is made from UTF-8 bytes, so the same bytes can be searched for in the
    // output below.
    const fs::path dir = folder.Path() / PathFromUtf8("Jedi Knight \xC3\xA9");
    fs::create_directory(dir);
    WriteBytes(dir / "Res2.gob", SmallJediKnightContainer());
    const std::string container = PathToUtf8(dir / "Res2.gob");

    // Runs from the parent folder with the full path as the argument. The output must repeat that
    // path byte for byte.
    const ProgramRun r = RunCli(folder.Path(), {"convert", "--yes", container});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Converted(container, true));
    EXPECT_NE(r.out.find("Jedi Knight \xC3\xA9"), std::string::npos);
}

TEST(CliConvert, AnExistingBackupIsOnlyReplacedWithYesWithoutATerminal)
{
    ScratchFolder folder;
    const std::vector<uint8_t> original = SmallJediKnightContainer();
    WriteBytes(folder.File("Res2.gob"), original);
    WriteText(folder.File("Res2.gob.bak"), "the player's only untouched copy");
    // Taken so that every refusal below can be shown to leave both files untouched.
    const FolderSnapshot before = Snapshot(folder.Path());

    // Asked whether or not a backup is to be kept: refused either way.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"convert", "Res2.gob"}, {"convert", "--no-backup", "--quiet", "Res2.gob"}}) {
        const ProgramRun r = RunCli(folder.Path(), arguments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        // The message is the same with or without --no-backup. An existing backup stops the run
        // either way when there is no --yes and no terminal.
        EXPECT_EQ(r.err,
                  "texmend-cli: Res2.gob.bak: Jedi Knight backup file exists; --yes overwrites it "
                  "(there is no terminal to ask)\n");
        EXPECT_EQ(Snapshot(folder.Path()), before);
    }

    // --yes without a backup leaves the old backup alone.
    ProgramRun r = RunCli(folder.Path(), {"convert", "--yes", "--no-backup", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Converted("Res2.gob", false));
    // The player's backup file still holds its own text.
    EXPECT_EQ(ReadBytes(folder.File("Res2.gob.bak")), Bytes("the player's only untouched copy"));

    // --yes with a backup replaces it with the container as it was.
    WriteBytes(folder.File("Res2.gob"), original);
    r = RunCli(folder.Path(), {"convert", "--yes", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Converted("Res2.gob", true));
    EXPECT_EQ(ReadBytes(folder.File("Res2.gob.bak")), original);
    EXPECT_EQ(Snapshot(folder.Path()).size(), 2u);
}

TEST(CliConvert, ABadRadiusIsAUsageErrorThatSaysWhatIsAccepted)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), SmallJediKnightContainer());
    WriteText(folder.File("Res2.gob.bak"), "old backup");
    const FolderSnapshot before = Snapshot(folder.Path());
    // The suffix every radius message shares, telling what is accepted.
    const std::string accepted = ": give a number other than 0, such as 0.5 or 2\n";
    // Each bad radius text is paired with the word the message uses for it. Texts that read as
    // zero say "zero"; everything else, including an empty text, a comma decimal, nan, inf and a
    // number with a unit, says "not a number".
    const std::pair<const char*, const char*> cases[] = {
        {"0", "zero"},           {"0.0", "zero"},          {"-0", "zero"},           {"1e-50", "zero"},
        {"abc", "not a number"}, {"", "not a number"},     {"1,5", "not a number"},  {"nan", "not a number"},
        {"inf", "not a number"}, {"1e39", "not a number"}, {"2 px", "not a number"},
    };
    for (const auto& [radius, what] : cases) {
        // Each radius is tried as two arguments and as --radius=. The second form has no --yes and
        // names a missing container, so exit 2 shows the radius is checked before the container,
        // and before the existing backup, are looked at.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"convert", "--yes", "--radius", radius, "Res2.gob"},
              {"convert", std::string("--radius=") + radius, "missing.gob"}}) {
            const ProgramRun r = RunCli(folder.Path(), arguments);
            EXPECT_EQ(r.exitCode, 2) << radius;
            EXPECT_EQ(r.out, "") << radius;
            EXPECT_EQ(r.err, "texmend-cli: --radius \"" + std::string(radius) + "\" is " + what + accepted +
                                 "Usage: texmend-cli convert [options] [CONTAINER]\n"
                                 "Try 'texmend-cli --help' for more information.\n")
                << radius;
        }
        // No usage error touches the folder.
        EXPECT_EQ(Snapshot(folder.Path()), before) << radius;
    }

    // A long text is cut in the message, between two characters.
    const std::string pasted = "1.5" + std::string(36, ' ') + "\xC3\xA9" + std::string(500, 'x');
    const ProgramRun r = RunCli(folder.Path(), {"convert", "--radius", pasted, "Res2.gob"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "texmend-cli: --radius \"1.5" + std::string(36, ' ') + "...\" is not a number" + accepted +
                         "Usage: texmend-cli convert [options] [CONTAINER]\n"
                         "Try 'texmend-cli --help' for more information.\n");
}

// Converts a fresh copy of `container` named `name` in its own folder and
// returns the new container's bytes.
std::vector<uint8_t> ConvertCopy(const ScratchFolder& folder, const std::string& tag,
                                 const std::vector<uint8_t>& container, const std::string& name,
                                 const std::vector<std::string>& options)
{
    // Every tag gets its own folder, so the containers never share a backup. The expected line
    // assumes a backup is kept, so `options` must not include --no-backup.
    const fs::path dir = folder.Path() / tag;
    fs::create_directory(dir);
    WriteBytes((dir / name).string(), container);
    std::vector<std::string> arguments{"convert"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(name);
    const ProgramRun r = RunCli(dir, arguments);
    EXPECT_EQ(r.exitCode, 0) << tag << ": " << r.err;
    EXPECT_EQ(r.out, Converted(name, true)) << tag;
    return ReadBytes((dir / name).string());
}

TEST(CliConvert, RadiusReachesTheBlur)
{
    ScratchFolder folder;
    const std::vector<uint8_t> jk = SmallJediKnightContainer();
    const std::vector<uint8_t> byDefault = ConvertCopy(folder, "default", jk, "Res2.gob", {});
    // With no option, with --radius=1 and with " 1.0 " (blanks around the number) the bytes are
    // the same. This ties the default to radius 1 and shows the blanks are accepted.
    EXPECT_EQ(ConvertCopy(folder, "one", jk, "Res2.gob", {"--radius=1"}), byDefault);
    EXPECT_EQ(ConvertCopy(folder, "blanks", jk, "Res2.gob", {"--radius", " 1.0 "}), byDefault);
    const std::vector<uint8_t> wide = ConvertCopy(folder, "wide", jk, "Res2.gob", {"--radius", "2.5"});
    // A different radius must reach the blur and change the bytes.
    EXPECT_NE(wide, byDefault);
    // A negative radius blurs like its absolute value.
    EXPECT_EQ(ConvertCopy(folder, "negative", jk, "Res2.gob", {"--radius", "-2.5"}), wide);
}

TEST(CliConvert, GameFromTheFileNameOrTheGameOption)
{
    ScratchFolder folder;
    const std::vector<uint8_t> jk = SmallJediKnightContainer(), mots = SmallMotsContainer();
    const std::vector<uint8_t> jkResult = ConvertCopy(folder, "jk", jk, "Res2.gob", {});
    // The file name is matched regardless of case, and --game makes an unknown name usable. Each
    // result must equal the one from the game's usual name.
    EXPECT_EQ(ConvertCopy(folder, "jk-case", jk, "res2.GOB", {}), jkResult);
    EXPECT_EQ(ConvertCopy(folder, "jk-option", jk, "custom.gob", {"--game", "jk"}), jkResult);
    const std::vector<uint8_t> motsResult = ConvertCopy(folder, "mots", mots, "JKMRES.GOO", {});
    EXPECT_EQ(ConvertCopy(folder, "mots-case", mots, "JkmRes.goo", {}), motsResult);
    EXPECT_EQ(ConvertCopy(folder, "mots-option", mots, "custom.goo", {"--game=mots"}), motsResult);
    // --game wins over the file name.
    EXPECT_EQ(ConvertCopy(folder, "mots-named-jk", mots, "Res2.gob", {"--game", "mots"}), motsResult);
}

TEST(CliConvert, TheWrongGameFailsOnItsMissingColormap)
{
    ScratchFolder folder;
    // The Jedi Knight container has no "54sith", which Mysteries of the Sith needs.
    WriteBytes(folder.File("custom.gob"), SmallJediKnightContainer());
    FolderSnapshot before = Snapshot(folder.Path());
    // Forcing the other game onto a Jedi Knight container must fail as a single error line naming
    // the colormap it lacks, and must leave the folder unchanged.
    ProgramRun r = RunCli(folder.Path(), {"convert", "--game", "mots", "custom.gob"});
    ExpectOneErrorLine(r, "mots on jk");
    EXPECT_THAT(r.err, StartsWith("texmend-cli: custom.gob: "));
    EXPECT_THAT(r.err, HasSubstr("54sith"));
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

// An entry's bytes in the small Jedi Knight container.
std::vector<uint8_t> SourceEntry(const std::string& name)
{
    // Rebuilds the builder and searches it by name, so the bytes are those before any conversion.
    const samplegen::ContainerBuilder b = SmallContainerBuilder(TGame::JediKnight);
    for (size_t i = 0; i < b.EntryCount(); ++i) {
        if (b.Name(i) == name)
            return b.Data(i);
    }
    ADD_FAILURE() << "no entry " << name;
    return {};
}

struct SkipCase {
    const char* name;
    // Entries are created in list order, so a folder must come before any file placed inside it.
    std::vector<std::pair<std::string, std::string>> files;  // name, text ("/" ending: a folder)
    std::vector<std::string> options;
    // Whether each texture should come out byte-for-byte as in the source, that is, skipped.
    bool wallKept, grateKept;
    const char* note;  // what is said of the skip list before the run
};

TEST(CliConvert, SkipListChoice)
{
    ScratchFolder folder;
    const std::vector<uint8_t> original = SmallJediKnightContainer();
    // Counts in the notes: other.txt has two names, a blank line and mat\x.mat. It reports 2
    // names, so the blank line is not counted, while a name the container lacks is. A folder named
    // SkipList.txt, a missing file and --quiet all print no note.
    const SkipCase cases[] = {
        {"default file",
         {{"SkipList.txt", "mat\\01wall.mat\r\n"}},
         {},
         true,
         false,
         "using skip list SkipList.txt: 1 name\n"},
        {"no skip list", {{"SkipList.txt", "mat\\01wall.mat\r\n"}}, {"--no-skip-list"}, false, false, ""},
        {"named file instead of the default",
         {{"SkipList.txt", "mat\\01wall.mat\n"}, {"other.txt", "mat\\10grate.mat\n\nmat\\x.mat\n"}},
         {"--skip-list", "other.txt"},
         false,
         true,
         "using skip list other.txt: 2 names\n"},
        {"file in a folder",
         {{"lists/", ""}, {"lists/x.txt", "mat\\01wall.mat\nmat\\10grate.mat"}},
         {"--skip-list=lists/x.txt"},
         true,
         true,
         "using skip list lists/x.txt: 2 names\n"},
        {"a folder named SkipList.txt counts as none", {{"SkipList.txt/", ""}}, {}, false, false, ""},
        {"no file at all", {}, {}, false, false, ""},
        {"quiet", {{"SkipList.txt", "mat\\01wall.mat\r\n"}}, {"--quiet"}, true, false, ""},
    };
    int n = 0;
    for (const SkipCase& c : cases) {
        const fs::path dir = folder.Path() / ("run" + std::to_string(n++));
        fs::create_directory(dir);
        WriteBytes((dir / "Res2.gob").string(), original);
        for (const auto& [name, text] : c.files) {
            if (name.ends_with("/")) {
                fs::create_directories(dir / name);
            } else {
                WriteText((dir / name).string(), text);
            }
        }
        // --no-backup keeps each folder free of a .bak, so the only thing that varies is the skip
        // list.
        std::vector<std::string> arguments{"convert", "--no-backup"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("Res2.gob");
        const ProgramRun r = RunCli(dir, arguments);
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        // Skipped materials still count in the finished line; with every
        // texture skipped there is nothing to do.
        const int skipped = int(c.wallKept) + int(c.grateKept);
        EXPECT_EQ(r.out, c.note + (skipped == 2 ? "Res2.gob: every 8-bit texture in it is on the skip list; nothing "
                                                  "is left to convert\n"
                                                : Converted("Res2.gob", false, Figures(2 - skipped, 1, skipped))))
            << c.name;
        const std::string result = (dir / "Res2.gob").string();
        // An entry counts as kept when its bytes in the result equal the source entry's.
        const auto kept = [&](const char* entry) { return EntryData(result, entry) == SourceEntry(entry); };
        EXPECT_EQ(kept("mat\\01wall.mat"), c.wallKept) << c.name;
        EXPECT_EQ(kept("mat\\10grate.mat"), c.grateKept) << c.name;
    }
}

TEST(CliConvert, AMissingSkipListFileIsAnError)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), SmallJediKnightContainer());
    WriteText(folder.File("SkipList.txt"), "mat\\01wall.mat\n");
    fs::create_directory(folder.Path() / "adir");
    const FolderSnapshot before = Snapshot(folder.Path());
    // A skip list named on the command line must exist as a file, unlike the default SkipList.txt.
    // A missing name or a folder is exit 1 and leaves everything as it was.
    for (const char* file : {"nope.txt", "adir"}) {
        const ProgramRun r = RunCli(folder.Path(), {"convert", "--skip-list", file, "Res2.gob"});
        EXPECT_EQ(r.exitCode, 1) << file;
        EXPECT_EQ(r.out, "") << file;
        EXPECT_EQ(r.err, std::string("texmend-cli: ") + file + ": no such skip-list file\n");
        EXPECT_EQ(Snapshot(folder.Path()), before) << file;
    }
}

TEST(CliConvert, AMissingContainerIsAnErrorToldBeforeAMissingGame)
{
    ScratchFolder folder;
    // This covers a known name, an unknown one (custom.gob, whose game could not be told), a
    // trailing slash and a missing subfolder. Each reports "no such file", never a game problem.
    for (const char* container : {"Res2.gob", "custom.gob", "Res2.gob/", "sub/JKMRES.GOO"}) {
        const ProgramRun r = RunCli(folder.Path(), {"convert", container});
        EXPECT_EQ(r.exitCode, 1) << container;
        EXPECT_EQ(r.out, "") << container;
        EXPECT_EQ(r.err, std::string("texmend-cli: ") + container + ": no such file\n");
    }
    // Not even a subfolder or a temporary file is created.
    EXPECT_TRUE(Snapshot(folder.Path()).empty());
}

struct FailureCase {
    const char* name;
    std::vector<uint8_t> container;
    // When set, the largest file the program may write.
    std::optional<uint64_t> fileSizeLimit;
    const char* mentions;            // the entry or the cause the message must name
    const char* blurPath = nullptr;  // TEXMEND_BLUR, when set
};

std::vector<uint8_t> WithoutEntry(const std::string& name)
{
    const samplegen::ContainerBuilder full = SmallContainerBuilder(TGame::JediKnight);
    samplegen::ContainerBuilder b;
    for (size_t i = 0; i < full.EntryCount(); ++i) {
        if (full.Name(i) != name)
            b.Add(full.Name(i), full.Data(i));
    }
    // The same entries in the same order, minus the named one.
    return b.Build();
}

TEST(CliConvert, FailuresLeaveTheFolderAsItWas)
{
    ScratchFolder folder;
    const std::vector<uint8_t> good = SmallJediKnightContainer();
    // Only the first 3000 bytes of a good container.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 3000);
    const FailureCase cases[] = {
        {"truncated container", truncated, std::nullopt, "Res2.gob"},
        // Text read as a header announces some billion entries: not worth quoting.
        {"not a container", Bytes("Some notes the player keeps about the game, saved under the wrong name."),
         std::nullopt, "Res2.gob: not a game container Texmend can rewrite: it does not begin with \"GOB \"\n"},
        {"missing colormap", WithoutEntry("misc\\cmp\\dflt.cmp"), std::nullopt, "dflt"},
        // The temporary file outgrows what the process may write.
        {"file size limit", good, good.size() / 2, "Res2.gob.tmp"},
        // The program reads the variable once: every material would meet the same refusal.
        {"unknown blur path", good, std::nullopt,
         "TEXMEND_BLUR is \"fast\", which is not a blur path; use plain, sse2, avx2 or avx512.", "fast"},
    };
    for (const FailureCase& c : cases) {
        const fs::path dir = folder.Path() / c.name;
        fs::create_directory(dir);
        WriteBytes((dir / "Res2.gob").string(), c.container);
        // With --yes this backup would be replaced on success. After a failure it must still hold
        // "old backup".
        WriteText((dir / "Res2.gob.bak").string(), "old backup");
        const FolderSnapshot before = Snapshot(dir);
        RunSettings settings;
        settings.fileSizeLimit = c.fileSizeLimit;
        // Only the blur case sets an environment; the others keep the default one.
        if (c.blurPath)
            settings.environment = {{"TEXMEND_BLUR", c.blurPath}};
        const ProgramRun r = RunCli(dir, {"convert", "--yes", "Res2.gob"}, settings);
        ExpectOneErrorLine(r, c.name);
        EXPECT_THAT(r.err, StartsWith("texmend-cli: Res2.gob")) << c.name;
        // Each failure must name its entry, its file or its cause.
        EXPECT_THAT(r.err, HasSubstr(c.mentions)) << c.name;
        EXPECT_EQ(Snapshot(dir), before) << c.name;
    }
}

TEST(CliConvert, AMaterialThatCannotBeConvertedIsCopiedAndNamed)
{
    ScratchFolder folder;
    samplegen::ContainerBuilder b = SmallContainerBuilder(TGame::JediKnight);
    std::vector<uint8_t> mat =
        samplegen::MakeTextureMat({samplegen::TextureSpec{8, 8, 0, 1, std::vector<uint8_t>(64, 20)}});
    // Ten bytes are cut off. The message's numbers agree: 64 bytes needed at offset 140 with 54
    // left, and 64 - 54 = 10.
    mat.resize(mat.size() - 10);  // the texture runs past the entry
    b.Add("mat\\05broken.mat", mat);
    WriteBytes(folder.File("Res2.gob"), b.Build());

    const ProgramRun r = RunCli(folder.Path(), {"convert", "--yes", "--quiet", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The copied material is named on standard output even with --quiet, and the run still
    // succeeds.
    EXPECT_THAT(r.out, HasSubstr("\n1 material copied unchanged: mat\\05broken.mat: texture 0 pixel data (64 bytes) "
                                 "runs past the end (needs 64 bytes at offset 140, 54 left)\nFinished converting "));
    TGOB gob;
    gob.LoadDirectory(folder.File("Res2.gob"));
    const TGOBEntry& e = gob.Entries[size_t(gob.FindEntry("mat\\05broken.mat"))];
    const std::vector<uint8_t> after = ReadBytes(folder.File("Res2.gob"));
    // The broken material's entry holds the broken bytes unchanged.
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + e.Offset, after.begin() + e.Offset + e.Length), mat);
}

TEST(CliConvert, TheReportNamesTheMaterialsTheGameTakesFromAnEarlierContainer)
{
    ScratchFolder folder;
    fs::create_directory(folder.Path() / "Resource");
    samplegen::ContainerBuilder hi;
    // Res1hi.gob holds an entry with the same name as the grate texture in Res2.gob beside it.
    hi.Add("mat\\10grate.mat", samplegen::MakeColorMat({2}));
    hi.WriteFile(folder.File("Resource/Res1hi.gob"));
    WriteBytes(folder.File("Resource/Res2.gob"), SmallJediKnightContainer());

    const ProgramRun r = RunCli(folder.Path(), {"convert", "--yes", "--quiet", "Resource/Res2.gob"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string expected = Converted("Resource/Res2.gob", true);
    // The extra line goes just before "Finished", after the main report line.
    expected.insert(expected.find("Finished"),
                    "1 material stays as it was in the game, which shows the copy in Res1hi.gob instead\n");
    EXPECT_EQ(r.out, expected);
}

TEST(CliConvert, AnInterruptCancelsTheRunAndRemovesTheTemporaryFile)
{
    ScratchFolder folder;
    // Large textures first keep the run busy long enough for the interrupt
    // to arrive well before the last entry.
    samplegen::ContainerBuilder b;
    // Three 1024×1024 textures of 1 MiB each lead the container, with the small container's
    // entries after them.
    std::vector<uint8_t> pixels(1024 * 1024);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(16 + i % 200);
    for (const char* name : {"mat\\00big1.mat", "mat\\00big2.mat", "mat\\00big3.mat"})
        b.Add(name, samplegen::MakeTextureMat({samplegen::TextureSpec{1024, 1024, 0, 1, pixels}}));
    const samplegen::ContainerBuilder small = SmallContainerBuilder(TGame::JediKnight);
    for (size_t i = 0; i < small.EntryCount(); ++i)
        b.Add(small.Name(i), small.Data(i));
    WriteBytes(folder.File("Res2.gob"), b.Build());
    const FolderSnapshot before = Snapshot(folder.Path());

    RunSettings settings;
    // The run is interrupted once Res2.gob.tmp exists, which is when it has started writing the
    // new container.
    settings.interruptWhen = [&] { return fs::exists(folder.Path() / "Res2.gob.tmp"); };
    const ProgramRun r = RunCli(folder.Path(), {"convert", "--radius", "8", "Res2.gob"}, settings);
    // The exit code is 130, the shell convention of 128 plus SIGINT's number 2. Standard output is
    // empty, and the folder must match `before`, so the temporary file is gone.
    EXPECT_EQ(r.exitCode, 130) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "texmend-cli: Res2.gob: Conversion canceled\n");
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

}  // namespace
}  // namespace texmend::cli::test

namespace texmend::cli::test {
namespace {

TEST(CliConvert, ConvertingAgainStartsFromTheBackupWithoutAsking)
{
    ScratchFolder folder;
    const std::vector<uint8_t> original = SmallJediKnightContainer();
    // The reference: the original converted once, directly, at radius 0.5.
    const std::vector<uint8_t> atHalf = ConvertCopy(folder, "direct", original, "Res2.gob", {"--radius", "0.5"});
    const fs::path dir = folder.Path() / "twice";
    fs::create_directory(dir);
    WriteBytes((dir / "Res2.gob").string(), original);
    // The first conversion runs at the default radius and keeps Res2.gob.bak as the original.
    ASSERT_EQ(RunCli(dir, {"convert", "Res2.gob"}).exitCode, 0);

    // No --yes and no terminal: a question would be refused, so none may be asked.
    const std::string again = "Converted Res2.gob again from Res2.gob.bak: " + Figures() +
                              "; the backup is kept as it was\nFinished converting 3 MAT textures\n";
    const std::string notice = "Res2.gob is already converted; converting its backup Res2.gob.bak again\n";
    ProgramRun r = RunCli(dir, {"convert", "--radius", "0.5", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, notice + again);
    EXPECT_EQ(r.err, "");
    // The second conversion starts from the backup, not from the converted file, so it equals a
    // direct conversion at 0.5, and the backup is unchanged.
    EXPECT_EQ(Snapshot(dir), (FolderSnapshot{{"Res2.gob", atHalf}, {"Res2.gob.bak", original}}));

    // --quiet keeps the result lines only; --no-backup changes nothing of the backup.
    r = RunCli(dir, {"convert", "--quiet", "--no-backup", "--radius=0.5", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, again);
    EXPECT_EQ(Snapshot(dir), (FolderSnapshot{{"Res2.gob", atHalf}, {"Res2.gob.bak", original}}));

    // Restore still brings the original back.
    r = RunCli(dir, {"restore", "--yes", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Snapshot(dir), (FolderSnapshot{{"Res2.gob", original}}));
}

TEST(CliConvert, NothingLeftToConvertChangesNothing)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), SmallJediKnightContainer());
    // Converted without a backup, so only the content of Res2.gob can show that it is already
    // converted.
    ASSERT_EQ(RunCli(folder.Path(), {"convert", "--no-backup", "Res2.gob"}).exitCode, 0);
    const FolderSnapshot converted = Snapshot(folder.Path());
    for (const char* quiet : {"--yes", "--quiet"}) {
        // The line is the same with --yes or --quiet, and no backup of the converted file is made.
        const ProgramRun r = RunCli(folder.Path(), {"convert", quiet, "Res2.gob"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Res2.gob is already converted; nothing is left to convert\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Snapshot(folder.Path()), converted) << "no backup of a converted file";
    }
}

}  // namespace
}  // namespace texmend::cli::test

namespace texmend::cli::test {
namespace {

// A converted container changed since (an entry added, one removed): never
// rebuilt from the backup without --yes; the refusal names the changes, and
// --yes keeps the changed container beside the new one.
TEST(CliConvert, AContainerChangedSinceNeedsYesAndIsKept)
{
    // Starts from the converted container, then adds one entry and removes another.
    samplegen::ContainerBuilder changed =
        samplegen::ContainerBuilder::FromContainer(ConvertedSmallContainer(TGame::JediKnight));
    changed.Add("misc\\mod.txt", {'m', 'o', 'd'});
    changed.Remove(changed.IndexOf("misc\\readme.txt"));
    const std::vector<uint8_t> changedBytes = changed.Build();
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), changedBytes);
    WriteBytes(folder.File("Res2.gob.bak"), SmallJediKnightContainer());
    const FolderSnapshot before = Snapshot(folder.Path());

    // --no-skip-list is needed here and below because ConvertedSmallContainer was made with it.
    // Without it, the result after --yes could differ from those bytes.
    ProgramRun r = RunCli(folder.Path(), {"convert", "--no-skip-list", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    // The refusal names the added entry before the removed one and tells what --yes will do.
    EXPECT_EQ(r.err,
              "texmend-cli: Res2.gob was changed since it was converted from Res2.gob.bak: misc\\mod.txt "
              "added, misc\\readme.txt removed; --yes converts Res2.gob.bak again and keeps the changed "
              "container as Res2.gob.replaced\n");
    EXPECT_EQ(Snapshot(folder.Path()), before);

    r = RunCli(folder.Path(), {"convert", "--yes", "--quiet", "--no-skip-list", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Converted Res2.gob again from Res2.gob.bak: " + Figures() +
                         "; the backup is kept as it was, and the changed container as Res2.gob.replaced\n"
                         "Finished converting 3 MAT textures\n");
    // After --yes the new container equals the cached conversion, the backup still holds the
    // original, and the changed bytes are kept as Res2.gob.replaced.
    EXPECT_EQ(Snapshot(folder.Path()), (FolderSnapshot{{"Res2.gob", ConvertedSmallContainer(TGame::JediKnight)},
                                                       {"Res2.gob.bak", SmallJediKnightContainer()},
                                                       {"Res2.gob.replaced", changedBytes}}));
}

}  // namespace
}  // namespace texmend::cli::test
