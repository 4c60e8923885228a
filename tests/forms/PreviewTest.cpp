// The preview window's logic: which game's container it shows, the radius
// read as a run reads it, the materials picked, and what it refuses.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "forms/FormTexts.h"
#include "FormsTestSupport.h"
#include "conversion/Preview.h"
#include "sheets/PreviewSheet.h"
#include "SampleContainer.h"

using namespace texmend;
using namespace texmend::formstest;
using forms::MainControl;
using forms::PreviewSheet;
using forms::TPreviewForm;

namespace {

// The rows the core previews for `entries` of `container`.
std::vector<MaterialPreview> CoreRows(const std::string& container, TGame game, const std::vector<size_t>& entries,
                                      float radius)
{
    TexturePreviewer previewer(container, game);
    const float radii[] = {radius};
    std::vector<MaterialPreview> rows;
    for (size_t entry : entries)
        rows.push_back(previewer.Preview(entry, radii));
    return rows;
}

// The labelled sheet the core composes for `entries` of `container`, at 2x.
RgbImage CoreSheet(const std::string& container, TGame game, const std::vector<size_t>& entries, float radius)
{
    return ComposeLabelledSheet(CoreRows(container, game, entries, radius), 2);
}

std::vector<size_t> EntriesOf(const TPreviewForm& preview)
{
    std::vector<size_t> entries;
    for (size_t index : preview.Picked())
        entries.push_back(preview.Materials().at(index).entryIndex);
    return entries;
}

void ExpectSameSheet(const PreviewSheet& picture, const RgbImage& expected)
{
    ASSERT_TRUE(picture.sheet.has_value()) << picture.message;
    EXPECT_TRUE(picture.message.empty());
    EXPECT_EQ(picture.sheet->width, expected.width);
    EXPECT_EQ(picture.sheet->height, expected.height);
    EXPECT_TRUE(picture.sheet->pixels == expected.pixels);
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
        window.view.blur = " 2,5 ";
        window.view.checked[MainControl::JKCheckBox] = c.jkChecked;
        window.view.checked[MainControl::MOTSCheckBox] = c.motsChecked;
        std::string shownPath, radius;
        window.view.duringPreview = [&](TPreviewForm& preview, const std::string& text) {
            shownPath = preview.ContainerPath();
            radius = text;
        };
        window.logic.Label1Click();
        EXPECT_EQ(window.view.previewShown, 1);
        EXPECT_EQ(shownPath, c.shown == TGame::JediKnight ? folder.JKPath() : folder.MotsPath());
        EXPECT_EQ(radius, " 2,5 ");
        EXPECT_TRUE(window.view.boxes.empty());
    }
}

// No game, a container that cannot be read, and a run in progress: no
// preview window.
TEST(PreviewWindow, NotOpenedWithoutAReadableContainerOrDuringARun)
{
    {
        GameFolder folder;
        Window window(folder, false, false);
        window.logic.Label1Click();
        EXPECT_EQ(window.view.previewShown, 0);
        EXPECT_EQ(window.view.boxes, (std::vector<SeenBox>{{BoxKind::Warning, forms::kPreviewNoGame}}));
    }
    {
        GameFolder folder;  // JK found, its container missing
        Window window(folder, true, false);
        window.logic.Label1Click();
        EXPECT_EQ(window.view.previewShown, 0);
        ASSERT_EQ(window.view.boxes.size(), 1u);
        EXPECT_EQ(window.view.boxes[0].kind, BoxKind::Error);
        EXPECT_NE(window.view.boxes[0].text.find("Res2.gob"), std::string::npos) << window.view.boxes[0].text;
    }
    {
        GameFolder folder;
        folder.WriteJK();
        Window window(folder, true, false);
        window.logic.FBusy = true;
        window.logic.Label1Click();
        EXPECT_EQ(window.view.previewShown, 0);
        EXPECT_TRUE(window.view.boxes.empty());
    }
}

// The sheet is the core's at the radius typed (read with the locale's
// separator), one after-column; the container is left as it was.
TEST(PreviewWindow, SheetIsTheCoresAtTheRadiusTyped)
{
    GameFolder folder;
    const std::vector<uint8_t> before = folder.WriteJK(6);
    TPreviewForm preview(folder.JKPath(), TGame::JediKnight);
    preview.SetZoom(forms::PreviewZoom::X2);

    // The default choice of the core, from a list of every material.
    ASSERT_EQ(preview.Materials().size(), 6u);
    std::vector<std::string> picked;
    for (size_t index : preview.Picked())
        picked.push_back(preview.Materials()[index].name);
    std::vector<std::string> chosen;
    for (const PreviewCandidate& material : ChoosePreviewMaterials(preview.Materials(), kDefaultPreviewCount))
        chosen.push_back(material.name);
    EXPECT_EQ(picked, chosen);

    struct Case {
        const char* text;
        char separator;
        float radius;
    };
    for (const Case c : {Case{"2", '.', 2.0f}, Case{"0.5", '.', 0.5f}, Case{" 1,5", ',', 1.5f}}) {
        SCOPED_TRACE(c.text);
        const PreviewSheet picture = preview.Render(c.text, c.separator);
        const RgbImage expected = CoreSheet(folder.JKPath(), TGame::JediKnight, EntriesOf(preview), c.radius);
        ExpectSameSheet(picture, expected);
        EXPECT_EQ(picture.scale, 2);
        EXPECT_NE(picture.legend.find("radius"), std::string::npos);
        EXPECT_NE(picture.legend.find("2x"), std::string::npos);
    }
    // Different radii, different pictures.
    EXPECT_FALSE(preview.Render("0.5", '.').sheet->pixels == preview.Render("3", '.').sheet->pixels);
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
        const PreviewSheet picture = preview.Render(c.text, c.separator);
        EXPECT_FALSE(picture.sheet.has_value());
        EXPECT_EQ(picture.message, c.message);
        EXPECT_TRUE(picture.legend.empty());
    }
    // A good radius afterwards draws again.
    EXPECT_TRUE(preview.Render("1", '.').sheet.has_value());
}

// The player's pick makes the rows, in list order; nothing picked is a message.
TEST(PreviewWindow, PickedMaterialsAreTheRows)
{
    GameFolder folder;
    folder.WriteJK(6);
    TPreviewForm preview(folder.JKPath(), TGame::JediKnight);
    preview.SetZoom(forms::PreviewZoom::X2);

    preview.Pick({4, 1, 4, 99});
    EXPECT_EQ(preview.Picked(), (std::vector<size_t>{1, 4}));
    ExpectSameSheet(preview.Render("1", '.'),
                    CoreSheet(folder.JKPath(), TGame::JediKnight,
                              {preview.Materials()[1].entryIndex, preview.Materials()[4].entryIndex}, 1.0f));

    preview.Pick({});
    const PreviewSheet none = preview.Render("1", '.');
    EXPECT_FALSE(none.sheet.has_value());
    EXPECT_EQ(none.message, forms::kPreviewNothingPicked);

    // The list's lines name the material, its size and level.
    const std::string line = preview.MaterialText(1);
    EXPECT_EQ(line.rfind(preview.Materials()[1].name, 0), 0u) << line;
    EXPECT_NE(line.find("8x8"), std::string::npos) << line;
}

// "Fit" draws at the largest of 8x, 4x, 2x whose labelled sheet fits the
// room the window gives, else 1x; the other zooms draw at their own factor
// whatever the room.
TEST(PreviewWindow, ZoomFitsTheRoomOrIsTheOneChosen)
{
    GameFolder folder;
    WriteBytes(folder.JKPath(), samplegen::MakeSampleContainer());
    TPreviewForm preview(folder.JKPath(), TGame::JediKnight);
    // The smallest and the largest texture together.
    const auto& materials = preview.Materials();
    const auto area = [&](size_t i) { return int64_t(materials[i].width) * materials[i].height; };
    size_t small = 0, large = 0;
    for (size_t i = 0; i < materials.size(); ++i) {
        small = area(i) < area(small) ? i : small;
        large = area(i) > area(large) ? i : large;
    }
    ASSERT_NE(small, large);
    preview.Pick({small, large});
    const std::vector<MaterialPreview> rows = CoreRows(folder.JKPath(), TGame::JediKnight, EntriesOf(preview), 1.0f);
    const auto sheetAt = [&](int scale) { return ComposeLabelledSheet(rows, scale); };
    const RgbImage at2 = sheetAt(2), at4 = sheetAt(4);

    struct Case {
        const char* name;
        forms::PreviewZoom zoom;
        int roomWidth, roomHeight;
        int scale;
    };
    const Case cases[] = {
        {"fit, room for 4x exactly", forms::PreviewZoom::Fit, at4.width, at4.height, 4},
        {"fit, a pixel short of 4x", forms::PreviewZoom::Fit, at4.width - 1, at4.height, 2},
        {"fit, a row short of 4x", forms::PreviewZoom::Fit, at4.width, at4.height - 1, 2},
        {"fit, room for 2x", forms::PreviewZoom::Fit, at2.width, at2.height, 2},
        {"fit, no room at all", forms::PreviewZoom::Fit, 0, 0, 1},
        {"fit, a huge room", forms::PreviewZoom::Fit, 100000, 100000, 8},
        {"1x in a huge room", forms::PreviewZoom::X1, 100000, 100000, 1},
        {"4x in no room", forms::PreviewZoom::X4, 0, 0, 4},
        {"8x", forms::PreviewZoom::X8, 10, 10, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preview.SetZoom(c.zoom);
        const PreviewSheet picture = preview.Render("1", '.', c.roomWidth, c.roomHeight);
        ExpectSameSheet(picture, sheetAt(c.scale));
        EXPECT_EQ(picture.scale, c.scale);
    }
    // The stored factor gives the zoom back; anything else is fit.
    for (int factor : {0, 1, 2, 4, 8})
        EXPECT_EQ(forms::ZoomFactor(forms::ZoomFromFactor(factor)), factor);
    for (int factor : {-1, 3, 16})
        EXPECT_EQ(forms::ZoomFromFactor(factor), forms::PreviewZoom::Fit);

    // Ctrl+wheel steps from the zoom chosen, even while the picture drawn at
    // the one before is still shown; at fit, from the factor it drew.
    using Z = forms::PreviewZoom;
    struct Step {
        Z chosen;
        int shownScale, direction;
        Z expected;
    };
    for (const Step& s : {Step{Z::X2, 2, 1, Z::X4}, Step{Z::X4, 2, 1, Z::X8}, Step{Z::X4, 8, -1, Z::X2},
                          Step{Z::X8, 8, 1, Z::X8}, Step{Z::X1, 1, -1, Z::X1}, Step{Z::Fit, 1, 1, Z::X2},
                          Step{Z::Fit, 4, -1, Z::X2}, Step{Z::Fit, 2, 0, Z::X2}}) {
        EXPECT_EQ(forms::ZoomStep(s.chosen, s.shownScale, s.direction), s.expected)
            << forms::ZoomFactor(s.chosen) << " shown at " << s.shownScale << ", direction " << s.direction;
    }
}

}  // namespace

namespace {

// A container already converted is previewed from the backup it was made
// from, as converting it again would read it, and the window says so.
TEST(PreviewWindow, ConvertedContainerShowsItsBackup)
{
    GameFolder folder;
    folder.WriteJK(6);
    Window window(folder, true, false);
    window.logic.GOButtonClick();
    ASSERT_TRUE(Exists(folder.JKPath() + ".bak"));
    size_t listed = 0;
    std::string notice, read;
    window.view.duringPreview = [&](TPreviewForm& preview, const std::string&) {
        listed = preview.Materials().size();
        notice = preview.Notice();
        read = preview.ContainerPath();
    };
    window.logic.Label1Click();
    EXPECT_EQ(listed, 6u);
    EXPECT_EQ(read, folder.JKPath() + ".bak");
    EXPECT_NE(notice.find(".bak"), std::string::npos) << notice;
}

}  // namespace

namespace {

// The preview opens at the zoom and size it was closed at, kept in the
// settings from one start to the next; stored values it could not have had
// are the defaults.
TEST(PreviewWindow, ZoomAndSizeKeptInTheSettings)
{
    struct Case {
        const char* name;
        std::optional<int> zoom, width, height;
        forms::PreviewZoom openZoom;
        int openWidth, openHeight;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, std::nullopt, forms::PreviewZoom::Fit, 0, 0},
        {"as stored", 4, 900, 700, forms::PreviewZoom::X4, 900, 700},
        {"zoom 3, negative width", 3, -5, 700, forms::PreviewZoom::Fit, 0, 0},
        {"huge", 8, 900, 1 << 30, forms::PreviewZoom::X8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        folder.WriteJK();
        forms::StoredOptions stored;
        stored.previewZoom = c.zoom;
        stored.previewWidth = c.width;
        stored.previewHeight = c.height;
        Window window(folder, true, false, stored);
        window.view.duringPreview = [&](TPreviewForm& preview, const std::string&) {
            EXPECT_EQ(preview.Zoom(), c.openZoom);
            EXPECT_EQ(preview.windowWidth, c.openWidth);
            EXPECT_EQ(preview.windowHeight, c.openHeight);
            // The player zooms and resizes.
            preview.SetZoom(forms::PreviewZoom::X2);
            preview.windowWidth = 1000;
            preview.windowHeight = 600;
        };
        window.logic.Label1Click();
        EXPECT_TRUE(window.view.Close());
        EXPECT_EQ(window.settings.stored.previewZoom, 2);
        EXPECT_EQ(window.settings.stored.previewWidth, 1000);
        EXPECT_EQ(window.settings.stored.previewHeight, 600);
    }
}

}  // namespace
