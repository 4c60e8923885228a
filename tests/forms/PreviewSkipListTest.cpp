// Keeping textures as they are from the preview window: the check box's
// state for the picked textures, the skip list file it edits (the one the
// program read, else the player's own), the marks in the list, the pictures
// of kept textures, and the main window's next run using the edited list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "common/Utf8Path.h"
#include "conversion/Preview.h"
#include "sheets/PreviewSheet.h"
#include "conversion/SkipList.h"
#include "forms/FormTexts.h"
#include "FormsTestSupport.h"

using namespace texmend;
using namespace texmend::formstest;
using forms::KeepBoxState;
using forms::MainControl;
using forms::PreviewSheet;
using forms::TPreviewForm;

namespace {

std::string ReadText(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char ch) { return char(std::toupper(ch)); });
    return text;
}

// The list's index of the material named `name`.
size_t IndexOf(const TPreviewForm& preview, const std::string& name)
{
    const auto& materials = preview.Materials();
    const auto found = std::find_if(materials.begin(), materials.end(),
                                    [&](const PreviewCandidate& material) { return material.name == name; });
    EXPECT_NE(found, materials.end()) << name;
    return static_cast<size_t>(found - materials.begin());
}

// The main window's skip list, handed to a preview opened on its own.
forms::PreviewSkipList ListOf(const std::string& path, const SkipListFolders& folders, bool inUse = true)
{
    forms::PreviewSkipList list;
    list.list = SkipList::FromFile(path);
    list.path = path;
    list.folders = folders;
    list.inUse = inUse;
    return list;
}

}  // namespace

// Ticking adds the picked textures' names as the directory spells them, in
// the file's own line endings; unticking removes every line that matches
// (any letter case, duplicates too). Comments, blank lines and the other
// names stay byte for byte; the state and the marks follow the file.
TEST(PreviewSkipList, TickAndUntickEditTheFileRead)
{
    const std::vector<std::string> names = MaterialNames(6);
    for (const std::string eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol == "\n" ? "LF" : "CR LF");
        GameFolder folder;
        folder.WriteJK(6);
        // names[2] is kept already, twice, once in capitals.
        const std::string original = "# water and glass" + eol + eol + "other\\window.mat" + eol + Upper(names[2]) +
                                     eol + "  spaced.mat " + eol + names[2] + eol;
        WriteText(folder.SkipListPath(), original);
        TPreviewForm preview(folder.JKPath(), TGame::JediKnight,
                             ListOf(folder.SkipListPath(), SkipListFolders{folder.Path(), "", ""}));
        const size_t a = IndexOf(preview, names[0]), b = IndexOf(preview, names[2]), c = IndexOf(preview, names[4]);

        // One texture, not kept: tick, then untick.
        preview.Pick({a});
        EXPECT_EQ(preview.KeepState(), KeepBoxState::Unchecked);
        EXPECT_EQ(preview.MaterialText(a).find(forms::kKeptMark), std::string::npos);
        EXPECT_EQ(preview.SetKept(true), "");
        EXPECT_EQ(ReadText(folder.SkipListPath()), original + names[0] + eol);
        EXPECT_EQ(preview.KeepState(), KeepBoxState::Checked);
        EXPECT_EQ(preview.MaterialText(a), forms::kKeptMark + names[0] + "  8x8, level 1");
        EXPECT_TRUE(preview.SkipListEdited());
        EXPECT_EQ(preview.SkipList().path, folder.SkipListPath());
        EXPECT_EQ(preview.SetKept(false), "");
        EXPECT_EQ(ReadText(folder.SkipListPath()), original);
        EXPECT_FALSE(preview.Kept(a));

        // Several, one of them kept: the box is mixed; ticking adds only the
        // others, unticking removes all three with every matching line.
        preview.Pick({a, b, c});
        EXPECT_EQ(preview.KeepState(), KeepBoxState::Mixed);
        EXPECT_EQ(preview.SetKept(true), "");
        EXPECT_EQ(ReadText(folder.SkipListPath()), original + names[0] + eol + names[4] + eol);
        EXPECT_EQ(preview.KeepState(), KeepBoxState::Checked);
        EXPECT_EQ(preview.SetKept(false), "");
        EXPECT_EQ(ReadText(folder.SkipListPath()),
                  "# water and glass" + eol + eol + "other\\window.mat" + eol + "  spaced.mat " + eol);
        EXPECT_EQ(preview.KeepState(), KeepBoxState::Unchecked);
        for (size_t index : {a, b, c})
            EXPECT_EQ(preview.MaterialText(index).find(forms::kKeptMark), std::string::npos);

        // Nothing picked: nothing to tick.
        preview.Pick({});
        EXPECT_FALSE(preview.CanKeep());
        EXPECT_EQ(preview.KeepState(), KeepBoxState::Unchecked);
    }
}

// With no list found, the first tick makes the player's own (its folder
// too); a list that cannot be written is a message, and nothing changes:
// not the file, not the marks, not the main window's list.
TEST(PreviewSkipList, FirstTickCreatesTheFileAndAFailureChangesNothing)
{
    const std::vector<std::string> names = MaterialNames(6);
    {
        GameFolder folder(false);
        folder.WriteJK(6);
        forms::MainFormServices services = folder.Services(true, false);
        const std::string config = folder.Path() + "/config", program = folder.Path() + "/program";
        services.configHome = [config] { return config; };
        services.programFolder = [program] { return program; };
        Window window(std::move(services));
        ASSERT_TRUE(window.logic.skipListPath.empty());
        const std::string own = UserSkipListPath(SkipListFolders{folder.Path(), config, program});
        ASSERT_FALSE(own.empty());
        std::string message = "not asked";
        window.view.duringPreview = [&](TPreviewForm& preview, const std::string&) {
            preview.Pick({IndexOf(preview, names[1])});
            message = preview.SetKept(true);
        };
        window.logic.Label1Click();
        EXPECT_EQ(message, "");
#ifdef _WIN32
        EXPECT_EQ(ReadText(own), names[1] + "\r\n");
#else
        EXPECT_EQ(ReadText(own), names[1] + "\n");
#endif
        // The main window holds the new list and where it is.
        EXPECT_EQ(window.logic.skipListPath, own);
        EXPECT_TRUE(window.logic.FSkipList.InSkipList(names[1]));
    }
    {
        // No list read, and the player's folder cannot be made: a file
        // stands where it would go.
        GameFolder folder(false);
        folder.WriteJK(6);
        forms::MainFormServices services = folder.Services(true, false);
        const std::string blocker = folder.Path() + "/config";
        WriteText(blocker, "a file, not a folder");
        services.configHome = [blocker] { return blocker; };
        services.programFolder = [blocker] { return blocker; };
        Window window(std::move(services));
        std::string message;
        bool keptAfter = true;
        std::string markAfter;
        window.view.duringPreview = [&](TPreviewForm& preview, const std::string&) {
            const size_t index = IndexOf(preview, names[1]);
            preview.Pick({index});
            message = preview.SetKept(true);
            keptAfter = preview.Kept(index);
            markAfter = preview.MaterialText(index);
            EXPECT_FALSE(preview.SkipListEdited());
            EXPECT_EQ(preview.KeepState(), KeepBoxState::Unchecked);
        };
        window.logic.Label1Click();
        EXPECT_EQ(message.rfind(forms::kSkipListEditFailed, 0), 0u) << message;
        EXPECT_GT(message.size(), std::string(forms::kSkipListEditFailed).size()) << "says why";
        EXPECT_FALSE(keptAfter);
        EXPECT_EQ(markAfter.find(forms::kKeptMark), std::string::npos);
        EXPECT_EQ(ReadText(blocker), "a file, not a folder");
        EXPECT_TRUE(window.logic.skipListPath.empty());
        EXPECT_TRUE(window.logic.FSkipList.lines.empty());
    }
}

// A texture kept in the preview is left as it is by the next GO, without
// starting the program again; the others are converted.
TEST(PreviewSkipList, NextRunUsesTheEditedList)
{
    const std::vector<std::string> names = MaterialNames(6);
    GameFolder folder;
    folder.WriteJK(6);
    const std::vector<uint8_t> kept = EntryBytes(folder.JKPath(), names[3]);
    const std::vector<uint8_t> other = EntryBytes(folder.JKPath(), names[0]);
    Window window(folder, true, false);
    window.view.duringPreview = [&](TPreviewForm& preview, const std::string&) {
        preview.Pick({IndexOf(preview, names[3])});
        EXPECT_EQ(preview.SetKept(true), "");
    };
    window.logic.Label1Click();
    EXPECT_EQ(SkipList::FromFile(folder.SkipListPath()).lines, std::vector<std::string>{names[3]});
    window.logic.GOButtonClick();
    EXPECT_EQ(window.view.caption.rfind("Finished converting", 0), 0u) << window.view.caption;
    EXPECT_EQ(EntryBytes(folder.JKPath(), names[3]), kept);
    EXPECT_NE(EntryBytes(folder.JKPath(), names[0]), other);
}

// Kept textures are drawn unchanged while the list is in use; with "Skip
// List" unticked every texture is drawn converted, the marks stay and the
// window says the list is not in use.
TEST(PreviewSkipList, KeptTexturesDrawnUnchangedUnlessTheListIsOff)
{
    const std::vector<std::string> names = MaterialNames(6);
    for (const bool inUse : {true, false}) {
        SCOPED_TRACE(inUse ? "in use" : "not in use");
        GameFolder folder;
        folder.WriteJK(6);
        WriteText(folder.SkipListPath(), names[1] + "\n");
        Window window(folder, true, false);
        window.view.checked[MainControl::SkipCheckBox] = inUse;
        std::string notice, mark;
        PreviewSheet picture;
        std::vector<size_t> entries;
        window.view.duringPreview = [&](TPreviewForm& preview, const std::string&) {
            const size_t index = IndexOf(preview, names[1]);
            preview.Pick({IndexOf(preview, names[0]), index});
            preview.SetZoom(forms::PreviewZoom::X4);
            for (size_t picked : preview.Picked())
                entries.push_back(preview.Materials()[picked].entryIndex);
            notice = preview.Notice();
            mark = preview.MaterialText(index);
            picture = preview.Render("2", '.');
        };
        window.logic.Label1Click();
        EXPECT_EQ(notice.find(forms::kSkipListNotInUse) != std::string::npos, !inUse) << notice;
        EXPECT_EQ(mark.rfind(forms::kKeptMark, 0), 0u) << mark;

        TexturePreviewer previewer(folder.JKPath(), TGame::JediKnight);
        const float radii[] = {2.0f};
        const MaterialPreview rows[] = {previewer.Preview(entries[0], radii, false),
                                        previewer.Preview(entries[1], radii, inUse)};
        ASSERT_TRUE(picture.sheet.has_value()) << picture.message;
        EXPECT_TRUE(picture.sheet->pixels == ComposeLabelledSheet(rows, 4).pixels);
    }
}
