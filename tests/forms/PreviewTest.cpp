// The preview window's logic: which game's container it shows, the radius
// read as a run reads it, the materials picked, and what it refuses.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "forms/FormTexts.h"
#include "FormsTestSupport.h"
#include "conversion/Preview.h"
#include "SampleContainer.h"

using namespace texmend;
using namespace texmend::formstest;
using forms::TMainControl;
using forms::TPreviewForm;
using forms::TPreviewPicture;

namespace {

// The sheet the core composes for `materials` (entry indices) of `container`.
RgbImage CoreSheet(const std::string& container, TGame game, const std::vector<size_t>& entries, float radius)
{
    TexturePreviewer previewer(container, game);
    const float radii[] = {radius};
    std::vector<MaterialPreview> rows;
    for (size_t entry : entries)
        rows.push_back(previewer.Preview(entry, radii));
    return ComposePreviewSheet(rows, forms::kPreviewScale);
}

std::vector<size_t> EntriesOf(const TPreviewForm& preview)
{
    std::vector<size_t> entries;
    for (size_t index : preview.Picked())
        entries.push_back(preview.Materials().at(index).EntryIndex);
    return entries;
}

void ExpectSameSheet(const TPreviewPicture& picture, const RgbImage& expected)
{
    ASSERT_TRUE(picture.Sheet.has_value()) << picture.Message;
    EXPECT_TRUE(picture.Message.empty());
    EXPECT_EQ(picture.Sheet->Width, expected.Width);
    EXPECT_EQ(picture.Sheet->Height, expected.Height);
    EXPECT_TRUE(picture.Sheet->Pixels == expected.Pixels);
}

// The preview of the first checked game, else of the first found; the
// radius box's text goes to the window as typed.
TEST(PreviewWindow, OpensOnTheFirstCheckedGameElseTheFirstFound)
{
    struct Case {
        const char* name;
        bool jkFound, motsFound;
        bool jkChecked, motsChecked;
        TGame shown;
    };
    const Case cases[] = {
        {"both checked", true, true, true, true, TGame::JediKnight},
        {"only MotS checked", true, true, false, true, TGame::MysteriesOfTheSith},
        {"none checked", true, true, false, false, TGame::JediKnight},
        {"only MotS found, unchecked", false, true, false, false, TGame::MysteriesOfTheSith},
        {"only JK found, unchecked", true, false, false, false, TGame::JediKnight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        folder.WriteJK();
        folder.WriteMots();
        Window window(folder, c.jkFound, c.motsFound);
        window.View.Blur = " 2,5 ";
        window.View.Checked[TMainControl::JKCheckBox] = c.jkChecked;
        window.View.Checked[TMainControl::MOTSCheckBox] = c.motsChecked;
        std::string shownPath, radius;
        window.View.DuringPreview = [&](TPreviewForm& preview, const std::string& text) {
            shownPath = preview.ContainerPath();
            radius = text;
        };
        window.Form.Label1Click();
        EXPECT_EQ(window.View.PreviewShown, 1);
        EXPECT_EQ(shownPath, c.shown == TGame::JediKnight ? folder.JKPath() : folder.MotsPath());
        EXPECT_EQ(radius, " 2,5 ");
        EXPECT_TRUE(window.View.Boxes.empty());
    }
}

// No game, a container that cannot be read, and a run in progress: no
// preview window.
TEST(PreviewWindow, NotOpenedWithoutAReadableContainerOrDuringARun)
{
    {
        GameFolder folder;
        Window window(folder, false, false);
        window.Form.Label1Click();
        EXPECT_EQ(window.View.PreviewShown, 0);
        EXPECT_EQ(window.View.Boxes, (std::vector<SeenBox>{{BoxKind::Warning, forms::kPreviewNoGame}}));
    }
    {
        GameFolder folder;  // JK found, its container missing
        Window window(folder, true, false);
        window.Form.Label1Click();
        EXPECT_EQ(window.View.PreviewShown, 0);
        ASSERT_EQ(window.View.Boxes.size(), 1u);
        EXPECT_EQ(window.View.Boxes[0].kind, BoxKind::Error);
        EXPECT_NE(window.View.Boxes[0].text.find("Res2.gob"), std::string::npos) << window.View.Boxes[0].text;
    }
    {
        GameFolder folder;
        folder.WriteJK();
        Window window(folder, true, false);
        window.Form.FBusy = true;
        window.Form.Label1Click();
        EXPECT_EQ(window.View.PreviewShown, 0);
        EXPECT_TRUE(window.View.Boxes.empty());
    }
}

// The sheet is the core's at the radius typed (read with the locale's
// separator), one after-column; the container is left as it was.
TEST(PreviewWindow, SheetIsTheCoresAtTheRadiusTyped)
{
    GameFolder folder;
    const std::vector<uint8_t> before = folder.WriteJK(6);
    TPreviewForm preview(folder.JKPath(), TGame::JediKnight);

    // The default choice of the core, from a list of every material.
    ASSERT_EQ(preview.Materials().size(), 6u);
    std::vector<std::string> picked;
    for (size_t index : preview.Picked())
        picked.push_back(preview.Materials()[index].Name);
    std::vector<std::string> chosen;
    for (const PreviewCandidate& material : ChoosePreviewMaterials(preview.Materials(), kDefaultPreviewCount))
        chosen.push_back(material.Name);
    EXPECT_EQ(picked, chosen);

    struct Case {
        const char* text;
        char separator;
        float radius;
    };
    for (const Case c : {Case{"2", '.', 2.0f}, Case{"0.5", '.', 0.5f}, Case{" 1,5", ',', 1.5f}}) {
        SCOPED_TRACE(c.text);
        const TPreviewPicture picture = preview.Render(c.text, c.separator);
        const RgbImage expected = CoreSheet(folder.JKPath(), TGame::JediKnight, EntriesOf(preview), c.radius);
        ExpectSameSheet(picture, expected);
        // Before and one after column.
        EXPECT_EQ(expected.Width, 2 * 8 * forms::kPreviewScale);
        EXPECT_NE(picture.Legend.find("radius"), std::string::npos);
    }
    // Different radii, different pictures.
    EXPECT_FALSE(preview.Render("0.5", '.').Sheet->Pixels == preview.Render("3", '.').Sheet->Pixels);
    EXPECT_EQ(ReadBytes(folder.JKPath()), before);
}

TEST(PreviewWindow, RadiusTheRunRefusesShowsItsMessage)
{
    GameFolder folder;
    folder.WriteJK();
    TPreviewForm preview(folder.JKPath(), TGame::JediKnight);
    struct Case {
        const char* text;
        char separator;
        const char* message;
    };
    const Case cases[] = {
        {"abc", '.', kRadiusNotANumber}, {"", '.', kRadiusNotANumber}, {"1,5", '.', kRadiusNotANumber},
        {"0", '.', kRadiusZero},         {"0,0", ',', kRadiusZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TPreviewPicture picture = preview.Render(c.text, c.separator);
        EXPECT_FALSE(picture.Sheet.has_value());
        EXPECT_EQ(picture.Message, c.message);
        EXPECT_TRUE(picture.Legend.empty());
    }
    // A good radius afterwards draws again.
    EXPECT_TRUE(preview.Render("1", '.').Sheet.has_value());
}

// The player's pick makes the rows, in list order; nothing picked is a message.
TEST(PreviewWindow, PickedMaterialsAreTheRows)
{
    GameFolder folder;
    folder.WriteJK(6);
    TPreviewForm preview(folder.JKPath(), TGame::JediKnight);

    preview.Pick({4, 1, 4, 99});
    EXPECT_EQ(preview.Picked(), (std::vector<size_t>{1, 4}));
    ExpectSameSheet(preview.Render("1", '.'),
                    CoreSheet(folder.JKPath(), TGame::JediKnight,
                              {preview.Materials()[1].EntryIndex, preview.Materials()[4].EntryIndex}, 1.0f));

    preview.Pick({});
    const TPreviewPicture none = preview.Render("1", '.');
    EXPECT_FALSE(none.Sheet.has_value());
    EXPECT_EQ(none.Message, forms::kPreviewNothingPicked);

    // The list's lines name the material, its size and level.
    const std::string line = preview.MaterialText(1);
    EXPECT_EQ(line.rfind(preview.Materials()[1].Name, 0), 0u) << line;
    EXPECT_NE(line.find("8x8"), std::string::npos) << line;
}

// Textures up to 64 pixels wide are drawn twice their size; with a wider
// one picked, every texture is drawn pixel for pixel.
TEST(PreviewWindow, WideTexturesAreDrawnPixelForPixel)
{
    GameFolder folder;
    WriteBytes(folder.JKPath(), samplegen::MakeSampleContainer());
    TPreviewForm preview(folder.JKPath(), TGame::JediKnight);
    size_t narrow = preview.Materials().size(), wide = narrow;
    for (size_t i = 0; i < preview.Materials().size(); ++i) {
        const int32_t width = preview.Materials()[i].Width;
        if (width <= forms::kPreviewLargeWidth && narrow == preview.Materials().size())
            narrow = i;
        if (width > forms::kPreviewLargeWidth && wide == preview.Materials().size())
            wide = i;
    }
    ASSERT_LT(narrow, preview.Materials().size());
    ASSERT_LT(wide, preview.Materials().size());
    const int32_t narrowWidth = preview.Materials()[narrow].Width;
    const int32_t wideWidth = preview.Materials()[wide].Width;

    preview.Pick({narrow});
    EXPECT_EQ(preview.Render("1", '.').Sheet->Width, 2 * narrowWidth * forms::kPreviewScale);
    preview.Pick({narrow, wide});
    const TPreviewPicture both = preview.Render("1", '.');
    ASSERT_TRUE(both.Sheet.has_value()) << both.Message;
    EXPECT_EQ(both.Sheet->Width, 2 * wideWidth);
    EXPECT_EQ(both.Sheet->Height, preview.Materials()[narrow].Height + preview.Materials()[wide].Height);
}

}  // namespace
