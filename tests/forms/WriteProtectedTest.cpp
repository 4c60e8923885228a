// A game folder the player may not change: GO and Restore end in the
// question whether to start again as administrator where the system has
// that, else in a message naming the folder and its owner. Either way the
// game's files stay as they were.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/ByteSource.h"
#include "forms/FormTexts.h"
#include "FormsTestSupport.h"
#include "platform/FileStatus.h"
#include "WriteProtect.h"

using namespace texmend;
using namespace texmend::formstest;

namespace {

enum class Action { Go, Restore };

struct Started {
    int times = 0;
    std::string folder;
};

// Jedi Knight's folder with its container (and for Restore a backup), and
// services that record starting again as administrator when `canElevate`.
struct ProtectedGame {
    ProtectedGame(Action action, bool canElevate)
    {
        container = folder.WriteJK();
        if (action == Action::Restore)
            WriteBytes(folder.JKPath() + ".bak", container);
        services = folder.Services(true, false);
        if (canElevate) {
            services.startAsAdministrator = [this](const std::string& working) {
                ++started.times;
                started.folder = working;
                return startAnswer;
            };
        }
    }

    std::string GameFolderPath() const { return PathToUtf8(PathFromUtf8(folder.JKPath()).parent_path()); }

    // The game's files as the test made them, and nothing beside them.
    void ExpectUntouched(Action action) const
    {
        EXPECT_EQ(ReadBytes(folder.JKPath()), container);
        EXPECT_EQ(Exists(folder.JKPath() + ".bak"), action == Action::Restore);
        if (action == Action::Restore) {
            EXPECT_EQ(ReadBytes(folder.JKPath() + ".bak"), container);
        }
        EXPECT_TRUE(NoTemporaryLeft(folder.JKPath()));
    }

    GameFolder folder;
    std::vector<uint8_t> container;
    forms::MainFormServices services;
    Started started;
    bool startAnswer = true;
};

void Click(Window& window, Action action)
{
    if (action == Action::Go)
        window.logic.GOButtonClick();
    else
        window.logic.RestoreButtonClick();
}

TEST(WriteProtectedFolder, AskedWhetherToStartAgainAsAdministrator)
{
    for (const Action action : {Action::Go, Action::Restore}) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(action == Action::Go ? "GO" : "Restore") + (yes ? ", Yes" : ", No"));
            ProtectedGame game(action, true);
            Window window(game.services);
            test::WriteProtect protect(PathFromUtf8(game.GameFolderPath()));
            if (!protect.Protected())
                GTEST_SKIP() << "cannot write-protect a folder here";
            // Restore asks its own question first.
            window.view.answers = action == Action::Restore ? std::deque<bool>{true, yes} : std::deque<bool>{yes};
            Click(window, action);

            ASSERT_FALSE(window.view.boxes.empty());
            EXPECT_EQ(window.view.boxes.back(),
                      (SeenBox{BoxKind::Question, forms::AdministratorQuestion(game.GameFolderPath())}));
            EXPECT_EQ(window.view.boxes.size(), action == Action::Restore ? 2u : 1u);
            EXPECT_EQ(game.started.times, yes ? 1 : 0);
            if (yes) {
                EXPECT_EQ(game.started.folder, game.folder.Path());
            }
            // Yes: this window closes, its settings saved for the new copy.
            EXPECT_EQ(window.view.closed, yes);
            EXPECT_EQ(window.settings.saves > 0, yes);
            EXPECT_FALSE(window.logic.FBusy);
            EXPECT_EQ(window.view.progressPosition, 0);
            game.ExpectUntouched(action);
        }
    }
}

// The player declines the system's own consent prompt: nothing more is said
// and the window stays open.
TEST(WriteProtectedFolder, ConsentDeclinedLeavesTheWindowOpen)
{
    ProtectedGame game(Action::Go, true);
    game.startAnswer = false;
    Window window(game.services);
    test::WriteProtect protect(PathFromUtf8(game.GameFolderPath()));
    if (!protect.Protected())
        GTEST_SKIP() << "cannot write-protect a folder here";
    window.view.answers = {true};
    window.logic.GOButtonClick();
    EXPECT_EQ(game.started.times, 1);
    EXPECT_EQ(window.view.boxes.size(), 1u);
    EXPECT_FALSE(window.view.closed);
    game.ExpectUntouched(Action::Go);
}

// Without elevation the message says which folder, and whose it is.
TEST(WriteProtectedFolder, ElsewhereNamesTheFolderAndItsOwner)
{
    for (const Action action : {Action::Go, Action::Restore}) {
        SCOPED_TRACE(action == Action::Go ? "GO" : "Restore");
        ProtectedGame game(action, false);
        Window window(game.services);
        test::WriteProtect protect(PathFromUtf8(game.GameFolderPath()));
        if (!protect.Protected())
            GTEST_SKIP() << "cannot write-protect a folder here";
        window.view.answers = {true};
        Click(window, action);
        const std::string owner = OwnerOf(game.GameFolderPath());
        EXPECT_FALSE(owner.empty());
        const SeenBox expected{BoxKind::Error, forms::FolderNotWritableMessage(game.GameFolderPath(), owner)};
        EXPECT_EQ(window.view.boxes.back(), expected);
        EXPECT_NE(expected.text.find("\n" + game.GameFolderPath() + "\n"), std::string::npos);
        EXPECT_NE(expected.text.find("belongs to " + owner + "."), std::string::npos);
        EXPECT_EQ(expected.text.back(), '.');
        EXPECT_FALSE(window.view.closed);
        game.ExpectUntouched(action);
    }
}

// The folder of one game refuses the user; the other game's is the
// player's own: after No, or after the message where there is no
// administrator (Linux, Wine), the other checked game is still converted,
// or restored. Yes starts the program again and converts nothing more here.
TEST(WriteProtectedFolder, TheOtherCheckedGameIsStillDone)
{
    struct Case {
        const char* name;
        Action action;
        bool canElevate;
        bool yes;
    };
    for (const Case c : {Case{"GO, no administrator", Action::Go, false, false},
                         Case{"GO, No to the question", Action::Go, true, false},
                         Case{"GO, Yes to the question", Action::Go, true, true},
                         Case{"Restore, no administrator", Action::Restore, false, false},
                         Case{"Restore, No to the question", Action::Restore, true, false}}) {
        SCOPED_TRACE(c.name);
        ProtectedGame game(c.action, c.canElevate);
        const std::vector<uint8_t> mots = game.folder.WriteMots();
        const std::string jkPath = game.folder.JKPath();
        const std::string motsPath = game.folder.MotsPath();
        if (c.action == Action::Restore) {
            // Mysteries of the Sith converted, its original kept as the backup.
            Window converting(game.folder, false, true);
            converting.logic.GOButtonClick();
            ASSERT_EQ(ReadBytes(motsPath + ".bak"), mots);
        }
        forms::MainFormServices services = game.services;
        services.readGamePath = [jkPath, motsPath](const GameKey& key) {
            return key.key == kJediKnightKey.key ? jkPath : motsPath;
        };
        Window window(services);
        test::WriteProtect protect(PathFromUtf8(game.GameFolderPath()));
        if (!protect.Protected())
            GTEST_SKIP() << "cannot write-protect a folder here";
        // Restore asks its own question for each game.
        if (c.action == Action::Restore)
            window.view.answers = c.canElevate ? std::deque<bool>{true, c.yes, true} : std::deque<bool>{true, true};
        else
            window.view.answers = {c.yes, true};
        Click(window, c.action);

        game.ExpectUntouched(c.action);
        EXPECT_EQ(window.view.closed, c.yes);
        if (c.yes) {
            EXPECT_EQ(ReadBytes(motsPath), mots) << "nothing more is done in the closing window";
            continue;
        }
        if (c.action == Action::Go) {
            EXPECT_TRUE(Exists(motsPath + ".bak")) << "Mysteries of the Sith was converted";
            EXPECT_EQ(ReadBytes(motsPath + ".bak"), mots);
        } else {
            EXPECT_EQ(ReadBytes(motsPath), mots) << "Mysteries of the Sith was restored";
            EXPECT_EQ(window.view.caption, "Restored Mysteries of the Sith");
        }
    }
}

}  // namespace
