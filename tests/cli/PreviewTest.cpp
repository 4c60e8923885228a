// texmend-cli preview: the sheet it writes, what it says about it, and its
// refusals, with exact output and exit status; the container is never changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "CliHarness.h"
#include "conversion/Preview.h"
#include "sheets/PreviewSheet.h"
#include "SampleEntries.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include "stb_image.h"

namespace texmend::cli::test {
namespace {

// Every usage error prints this synopsis after its message. The last test keeps each of its lines
// within 79 characters.
constexpr const char* kPreviewHint =
    "Usage: texmend-cli preview [--game jk|mots] [--radius R[,R...]]\n"
    "       [--material NAME]... [--count N] [--scale K]\n"
    "       [--skip-list FILE | --no-skip-list] [--labels] --output FILE.png\n"
    "       [CONTAINER]\n"
    "Try 'texmend-cli --help' for more information.\n";

// The sheet the core makes of these materials of `container` (those in
// `kept` kept as they are), to hold the program's PNG against.
RgbImage ExpectedSheet(const std::string& container, TGame game, const std::vector<std::string>& names,
                       const std::vector<float>& radii, int scale, const std::vector<std::string>& kept = {},
                       bool labels = false)
{
    // The expected sheet is built through the same core calls the program uses: one row per name,
    // each previewed at the given radii.
    TexturePreviewer previewer(container, game);
    std::vector<MaterialPreview> rows;
    for (const std::string& name : names) {
        // A name in `kept` is previewed as the skip list would leave it, which is how the
        // program's sheet is checked when a skip list is in use.
        const bool keep = std::find(kept.begin(), kept.end(), name) != kept.end();
        rows.push_back(previewer.Preview(previewer.FindMaterial(name), radii, keep));
    }
    // `labels` chooses between the labelled and the plain composition, which differ in width.
    return labels ? ComposeLabelledSheet(rows, scale) : ComposePreviewSheet(rows, scale);
}

// The PNG file at `path`, decoded.
RgbImage ReadPng(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    int w = 0, h = 0, channels = 0;
    // Asking for 3 channels makes stb return packed RGB whatever the file holds, so the pixels
    // compare directly with RgbImage.
    uint8_t* decoded = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 3);
    // If the file cannot be decoded, the result is a default RgbImage, so any size check against
    // it fails.
    if (decoded == nullptr)
        return {};
    RgbImage image(w, h);
    std::copy(decoded, decoded + image.pixels.size(), image.pixels.begin());
    // The buffer belongs to stb and is freed only after its pixels have been copied out.
    stbi_image_free(decoded);
    return image;
}

void ExpectPng(const std::string& path, const RgbImage& expected)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    int w = 0, h = 0, channels = 0;
    uint8_t* decoded = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 3);
    // This ASSERT ends only this helper: the calling test carries on with its remaining checks.
    ASSERT_NE(decoded, nullptr) << path;
    EXPECT_EQ(w, expected.width);
    EXPECT_EQ(h, expected.height);
    // Pixels are compared only when the sizes match, because std::equal reads as many values from
    // `decoded` as `expected` holds.
    if (w == expected.width && h == expected.height) {
        EXPECT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), decoded)) << path;
    }
    // This is reached on every path past the null check, so the decoded buffer is always freed.
    stbi_image_free(decoded);
}

// What `preview --output sheet.png` prints for SmallJediKnightContainer: its
// default choice at the default radii and scale.
const char* const kDefaultReport =
    "Wrote sheet.png: 128 x 48 pixels, 2 rows, 4 columns, each texture pixel 2 x 2\n"
    "Column 1: as it is now\n"
    "Column 2: radius 0.5\n"
    "Column 3: radius 1\n"
    "Column 4: radius 2\n"
    "Row 1: mat\\01wall.mat, level 1 (colormap 01narsh), 16 x 16\n"
    "Row 2: mat\\10grate.mat, level 10 (colormap 10Cargo), 8 x 8, transparent\n";

TEST(CliPreview, DefaultsShowTheChosenMaterialsAtThreeRadii)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), SmallJediKnightContainer());
    // The file list taken before the run is the expected result once sheet.png is added to it.
    FolderSnapshot expectedFiles = Snapshot(folder.Path());

    const ProgramRun r = RunCli(folder.Path(), {"preview", "--output", "sheet.png", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // 128 x 48 is 4 columns (now plus 3 radii) of a 16-pixel texture at scale 2, so 4 x 16 x 2 =
    // 128. The height is 16 x 2 + 8 x 2 = 48.
    EXPECT_EQ(r.out, kDefaultReport);
    ExpectPng(folder.File("sheet.png"), ExpectedSheet(folder.File("Res2.gob"), TGame::JediKnight,
                                                      {"mat\\01wall.mat", "mat\\10grate.mat"}, {0.5f, 1.0f, 2.0f}, 2));
    // Only the sheet is new: the container is as it was, and nothing else is left.
    expectedFiles["sheet.png"] = ReadBytes(folder.File("sheet.png"));
    // Only sheet.png is new: the container is unchanged and no temporary file is left behind.
    EXPECT_EQ(Snapshot(folder.Path()), expectedFiles);
}

TEST(CliPreview, NamedMaterialsRadiiAndScale)
{
    ScratchFolder folder;
    WriteBytes(folder.File("mots.goo"), SmallMotsContainer());
    // An existing sheet.png is replaced by a successful run.
    WriteText(folder.File("sheet.png"), "an older sheet");
    const ProgramRun r =
        RunCli(folder.Path(), {"preview", "--game=mots", "--material", "10GRATE.MAT", "--radius", "1,2.5", "--scale",
                               "1", "--material=mat\\01wall.mat", "--output=sheet.png", "mots.goo"});
    // 48 is 3 columns of the 16-pixel wall at scale 1, and 24 is 8 + 16 for the two rows. Under
    // mots, 01wall's colormap is 06Baron, not 01narsh.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // One row a material in the order named; each row (1 + radii) times as wide as its texture.
    EXPECT_EQ(r.out,
              "Wrote sheet.png: 48 x 24 pixels, 2 rows, 3 columns, each texture pixel 1 x 1\n"
              "Column 1: as it is now\n"
              "Column 2: radius 1\n"
              "Column 3: radius 2.5\n"
              "Row 1: mat\\10grate.mat, level 10 (colormap 10Cargo), 8 x 8, transparent\n"
              "Row 2: mat\\01wall.mat, level 1 (colormap 06Baron), 16 x 16\n");
    ExpectPng(folder.File("sheet.png"), ExpectedSheet(folder.File("mots.goo"), TGame::MysteriesOfTheSith,
                                                      {"mat\\10grate.mat", "mat\\01wall.mat"}, {1.0f, 2.5f}, 1));
}

TEST(CliPreview, FailuresLeaveNoSheetAndTouchNothing)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), SmallJediKnightContainer());
    // A converted container, its original kept beside it.
    fs::create_directory(folder.Path() / "done");
    WriteBytes(folder.File("done/Res2.gob"), SmallJediKnightContainer());
    // Converting done/Res2.gob leaves done/Res2.gob.bak beside it, which the later cases rely on.
    ASSERT_EQ(RunCli(folder.Path(), {"convert", "--quiet", "done/Res2.gob"}).exitCode, 0);
    // One whose backup is not the original it was made from.
    fs::create_directory(folder.Path() / "lost");
    // The lost folder holds a converted container whose backup is not a container at all.
    fs::copy_file(folder.Path() / "done/Res2.gob", folder.Path() / "lost/Res2.gob");
    WriteText(folder.File("lost/Res2.gob.bak"), "not a container");
    // The old sheet.png must survive every failed run, which the final snapshot checks.
    WriteText(folder.File("sheet.png"), "an older sheet");
    const FolderSnapshot before = Snapshot(folder.Path());

    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // 1e-50 parses as a number yet is refused as zero, like 0. An empty field between commas and
    // "nan" are both refused as not a real number.
    const Case cases[] = {
        {{"--radius", "0"}, "Res2.gob: Gaussian blur radius must not be zero."},
        {{"--radius", "1,1e-50"}, "Res2.gob: Gaussian blur radius must not be zero."},
        {{"--radius", "1,abc"}, "Res2.gob: Gaussian blur radius is not a real number."},
        {{"--radius", "1,,2"}, "Res2.gob: Gaussian blur radius is not a real number."},
        {{"--radius", "nan"}, "Res2.gob: Gaussian blur radius is not a real number."},
        {{"--material", "mat\\red.mat"},
         "Res2.gob: entry \"mat\\red.mat\" is not a texture material; a run copies it unchanged"},
        {{"--material", "01wall.mat", "--material", "nothing.mat"}, "Res2.gob: no entry named \"nothing.mat\""},
        {{"--material", "misc\\readme.txt"}, "Res2.gob: entry \"misc\\readme.txt\" is not a material"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"preview", "--output", "sheet.png"};
        // Each option goes between --output and the container name, which is always Res2.gob here.
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back("Res2.gob");
        const ProgramRun r = RunCli(folder.Path(), arguments);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err, "texmend-cli: " + c.message + "\n");
    }

    // These cases give their own container name, so none is appended.
    const Case containers[] = {
        {{"--game", "jk", "missing.gob"}, "missing.gob: no such file"},
        {{"missing.gob"}, "missing.gob: no such file"},  // before its name, which tells no game
        {{"--game", "jk", "done"}, "done: is not a regular file"},
        {{"--material", "01wall.mat", "--skip-list", "missing.txt", "Res2.gob"}, "missing.txt: no such skip-list file"},
        {{"lost/Res2.gob"},
         "lost/Res2.gob: holds no 8-bit texture material to preview (lost/Res2.gob.bak may hold the originals)"},
        {{"--game", "mots", "Res2.gob"},
         "Res2.gob: colormap \"misc\\cmp\\54sith.cmp\" of level 13 is missing from the container"},
    };
    // Each case is still a failure (exit 1), not a usage error (exit 2).
    for (const Case& c : containers) {
        std::vector<std::string> arguments{"preview", "--output", "sheet.png"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun r = RunCli(folder.Path(), arguments);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err, "texmend-cli: " + c.message + "\n");
    }

    // The sheet may not take the place of the container or its backup.
    for (const char* output : {"Res2.gob", "./Res2.gob", "done/Res2.gob.bak"}) {
        // Each output is paired with the container it would overwrite or shadow. "./Res2.gob"
        // names the container by another spelling and is still refused.
        const std::string container = std::string(output).starts_with("done") ? "done/Res2.gob" : "Res2.gob";
        const ProgramRun r = RunCli(folder.Path(), {"preview", "--output", output, container});
        EXPECT_EQ(r.exitCode, 1) << output;
        EXPECT_EQ(r.err, "texmend-cli: " + std::string(output) +
                             ": is the container or its backup; write the sheet to another file\n");
    }
    // Nowhere to write.
    const ProgramRun r = RunCli(folder.Path(), {"preview", "--output", "no/such/folder/sheet.png", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    // The error names FILE.png.tmp, not FILE.png, which is the file the failed write tried to
    // create.
    EXPECT_NE(r.err.find("no/such/folder/sheet.png.tmp"), std::string::npos) << r.err;

    // Across all these runs the folder is unchanged: no sheet, no .tmp file, and the old sheet.png
    // text is intact.
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

TEST(CliPreview, OneMaterialAtScaleOneIsItsCellsSideBySide)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), SmallJediKnightContainer());
    // One 8-pixel texture, shown as it is now and at one radius with scale 1, is 2 x 8 = 16 pixels
    // wide and 8 high.
    const ProgramRun r = RunCli(folder.Path(), {"preview", "--material", "mat\\10grate.mat", "--radius", "3", "--scale",
                                                "1", "--output", "one.png", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              "Wrote one.png: 16 x 8 pixels, 1 row, 2 columns, each texture pixel 1 x 1\n"
              "Column 1: as it is now\n"
              "Column 2: radius 3\n"
              "Row 1: mat\\10grate.mat, level 10 (colormap 10Cargo), 8 x 8, transparent\n");
    ExpectPng(folder.File("one.png"),
              ExpectedSheet(folder.File("Res2.gob"), TGame::JediKnight, {"mat\\10grate.mat"}, {3.0f}, 1));
}

// A material the skip list in use names is drawn as a run with that list
// leaves it: every column its picture now. The list is chosen as convert
// chooses it.
TEST(CliPreview, TheSkipListInUseDrawsItsMaterialsUnchanged)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), SmallJediKnightContainer());
    // A CRLF line end and upper case still match mat\10grate.mat. The file is picked up because it
    // is in the working folder.
    WriteText(folder.File("SkipList.txt"), "MAT\\10GRATE.MAT\r\n");  // found in the working folder
    WriteText(folder.File("other.txt"), "mat\\01wall.mat\n");
    struct Case {
        std::vector<std::string> options;
        std::string kept;  // "" for none
        std::string listLine;
    };
    // Default finds SkipList.txt, --skip-list overrides it, and --no-skip-list keeps nothing and
    // prints no "using skip list" line.
    const Case cases[] = {
        {{}, "mat\\10grate.mat", "using skip list SkipList.txt: 1 name\n"},
        {{"--skip-list", "other.txt"}, "mat\\01wall.mat", "using skip list other.txt: 1 name\n"},
        {{"--no-skip-list"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        std::vector<std::string> arguments{"preview",     "--material", "01wall.mat", "--material",
                                           "10grate.mat", "--radius",   "1,2",        "--scale",
                                           "1",           "--output",   "sheet.png"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("Res2.gob");
        const ProgramRun r = RunCli(folder.Path(), arguments);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        // Only the row of the kept material gets the skip-list suffix.
        const char* wall = c.kept == "mat\\01wall.mat" ? ", kept as it is (skip list)" : "";
        const char* grate = c.kept == "mat\\10grate.mat" ? ", kept as it is (skip list)" : "";
        EXPECT_EQ(r.out, c.listLine +
                             "Wrote sheet.png: 48 x 24 pixels, 2 rows, 3 columns, each texture pixel 1 x 1\n"
                             "Column 1: as it is now\n"
                             "Column 2: radius 1\n"
                             "Column 3: radius 2\n"
                             "Row 1: mat\\01wall.mat, level 1 (colormap 01narsh), 16 x 16" +
                             wall +
                             "\n"
                             "Row 2: mat\\10grate.mat, level 10 (colormap 10Cargo), 8 x 8, transparent" +
                             grate + "\n");
        const std::vector<std::string> kept = c.kept.empty() ? std::vector<std::string>{} : std::vector{c.kept};
        ExpectPng(folder.File("sheet.png"),
                  ExpectedSheet(folder.File("Res2.gob"), TGame::JediKnight, {"mat\\01wall.mat", "mat\\10grate.mat"},
                                {1.0f, 2.0f}, 1, kept));
        // Each row's radius cells against its "now" cell: equal exactly when kept.
        const RgbImage sheet = ReadPng(folder.File("sheet.png"));
        // 48 is 3 columns of the 16-pixel wall texture at scale 1.
        ASSERT_EQ(sheet.width, 48);
        // Row tops are 0 and 16 because the first row is 16 pixels high.
        const struct {
            const char* name;
            int top, size;
        } rows[] = {{"mat\\01wall.mat", 0, 16}, {"mat\\10grate.mat", 16, 8}};
        for (const auto& row : rows) {
            // Columns 1 and 2 are the radius cells. Each cell is as wide as its row's texture, so
            // the grate's column 2 spans x 16 to 23 and y 16 to 23.
            for (int column = 1; column <= 2; ++column) {
                bool same = true;
                for (int y = 0; y < row.size; ++y) {
                    for (int x = 0; x < row.size; ++x)
                        same = same && sheet.At(column * row.size + x, row.top + y) == sheet.At(x, row.top + y);
                }
                // A kept material's radius cells equal its "now" cell pixel for pixel; an unkept
                // one differs in at least one pixel.
                EXPECT_EQ(same, c.kept == row.name) << row.name << ", column " << column;
            }
        }
    }
}

TEST(CliPreview, LabelsDrawTheLabelledSheet)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), SmallJediKnightContainer());
    for (const bool labels : {false, true}) {
        std::vector<std::string> arguments{"preview", "--material", "10grate.mat", "--radius", "3",
                                           "--scale", "4",          "--output",    "sheet.png"};
        if (labels)
            arguments.push_back("--labels");
        arguments.push_back("Res2.gob");
        const ProgramRun r = RunCli(folder.Path(), arguments);
        EXPECT_EQ(r.exitCode, 0);
        // Unlabelled, the width is 2 columns x 8 pixels x scale 4 = 64.
        const RgbImage expected =
            ExpectedSheet(folder.File("Res2.gob"), TGame::JediKnight, {"mat\\10grate.mat"}, {3.0f}, 4, {}, labels);
        // Labelled, the row's name (15 letters of 6 pixels) is its widest line.
        EXPECT_EQ(expected.width, labels ? 8 + 15 * 6 + 8 : 64);
        ExpectPng(folder.File("sheet.png"), expected);
        // The expected size is read from the composed sheet, so one report string serves both
        // runs.
        EXPECT_EQ(r.out, "Wrote sheet.png: " + std::to_string(expected.width) + " x " +
                             std::to_string(expected.height) +
                             " pixels, 1 row, 2 columns, each texture pixel 4 x 4\n"
                             "Column 1: as it is now\n"
                             "Column 2: radius 3\n"
                             "Row 1: mat\\10grate.mat, level 10 (colormap 10Cargo), 8 x 8, transparent\n");
    }
}

// A converted container is shown from the original it was made from, as
// converting it again would start from that; the backup can be named itself.
TEST(CliPreview, AConvertedContainerIsShownFromItsBackup)
{
    ScratchFolder folder;
    fs::create_directory(folder.Path() / "done");
    WriteBytes(folder.File("done/Res2.gob"), SmallJediKnightContainer());
    ASSERT_EQ(RunCli(folder.Path(), {"convert", "--quiet", "done/Res2.gob"}).exitCode, 0);
    // The expected sheet is built from the backup, the original the converted container was made
    // from.
    const RgbImage expected = ExpectedSheet(folder.File("done/Res2.gob.bak"), TGame::JediKnight,
                                            {"mat\\01wall.mat", "mat\\10grate.mat"}, {0.5f, 1.0f, 2.0f}, 2);
    const std::string lines = kDefaultReport;
    // Only the done folder is snapshotted, since the sheet is written outside it.
    const FolderSnapshot before = Snapshot(folder.Path() / "done");

    ProgramRun r = RunCli(folder.Path(), {"preview", "--output", "sheet.png", "done/Res2.gob"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    std::string fromBackup = lines;
    const std::string now = "Column 1: as it is now\n";
    ASSERT_NE(fromBackup.find(now), std::string::npos);
    // Only the first column's label changes, naming the backup as its source.
    fromBackup.replace(fromBackup.find(now), now.size(), "Column 1: as it was before conversion, in Res2.gob.bak\n");
    EXPECT_EQ(r.out,
              "Res2.gob is already converted: showing its backup, Res2.gob.bak, the original it was made from\n" +
                  fromBackup);
    ExpectPng(folder.File("sheet.png"), expected);

    // When the backup is named directly, there is no preamble and the first column reads "as it is
    // now".
    r = RunCli(folder.Path(), {"preview", "--output", "sheet.png", "done/Res2.gob.bak"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, lines);
    ExpectPng(folder.File("sheet.png"), expected);
    // Neither run wrote into done.
    EXPECT_EQ(Snapshot(folder.Path() / "done"), before);
}

TEST(CliPreview, UsageErrorsExitTwoWithThePreviewSynopsis)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), SmallJediKnightContainer());
    // A container whose name tells no game; a missing one is "no such file".
    WriteBytes(folder.File("custom.gob"), SmallJediKnightContainer());
    // custom.gob.bak is named in a case below; its name tells no game either.
    WriteBytes(folder.File("custom.gob.bak"), SmallJediKnightContainer());
    const FolderSnapshot before = Snapshot(folder.Path());
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each of these is a usage error: exit 2, the message, then the synopsis. --count allows 1 to
    // 100 and --scale 1 to 16.
    const Case cases[] = {
        {{"Res2.gob"}, "no --output FILE.png given"},
        {{"--output"}, "--output needs a value"},
        {{"--output", "s.png", "--material", "a.mat", "--count", "2", "Res2.gob"},
         "--material and --count exclude each other"},
        {{"--output", "s.png", "--count", "0", "Res2.gob"}, "--count must be a whole number from 1 to 100 (not \"0\")"},
        {{"--output", "s.png", "--count=101", "Res2.gob"},
         "--count must be a whole number from 1 to 100 (not \"101\")"},
        {{"--output", "s.png", "--scale", "2x", "Res2.gob"},
         "--scale must be a whole number from 1 to 16 (not \"2x\")"},
        {{"--output", "s.png", "--scale", "17", "Res2.gob"},
         "--scale must be a whole number from 1 to 16 (not \"17\")"},
        {{"--output", "s.png", "--game", "quake", "Res2.gob"}, "unknown game \"quake\" (jk or mots)"},
        {{"--output", "s.png", "--yes", "Res2.gob"}, "unknown option --yes"},
        {{"--output", "s.png", "--no-skip-list", "--skip-list", "l.txt", "Res2.gob"},
         "--skip-list and --no-skip-list exclude each other"},
        {{"--output", "s.png", "--labels=yes", "Res2.gob"}, "--labels takes no value"},
        {{"--output", "s.png", "custom.gob.bak"},
         "cannot tell the game from the name \"custom.gob.bak\" (Res2.gob or JKMRES.GOO): give --game jk or --game "
         "mots"},
        {{"--output", "s.png", "custom.gob"},
         "cannot tell the game from the name \"custom.gob\" (Res2.gob or JKMRES.GOO): give --game jk or --game mots"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"preview"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun r = RunCli(folder.Path(), arguments);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err, "texmend-cli: " + c.message + "\n" + kPreviewHint);
    }
    // Usage errors write nothing, not even a sheet.
    EXPECT_EQ(Snapshot(folder.Path()), before);
    // A Windows console of 80 columns would break a longer line mid-word.
    for (std::string_view hint = kPreviewHint; !hint.empty();) {
        // Every synopsis line ends in '\n', so find never returns npos here.
        const size_t end = hint.find('\n');
        // A line of at most 79 characters leaves room for the cursor on an 80-column console.
        EXPECT_LE(end, 79u) << hint.substr(0, end);
        // Skipping past the newline empties the view after the last line, which ends the loop.
        hint.remove_prefix(end + 1);
    }
}

}  // namespace
}  // namespace texmend::cli::test
