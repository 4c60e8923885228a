// The main window doing its work with real files: GO by Enter, the backup
// question answered every way, Esc cancelling a run, Restore, Help, the
// keyboard accelerators, and the settings landing in the registry.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>

#include "BoxAnswerer.h"
#include "conversion/ContainerRun.h"
#include "conversion/LevelPalettes.h"
#include "forms/FormTexts.h"
#include "platform/FileStatus.h"
#include "platform/ProgramFolders.h"
#include "win32/MessagePump.h"
#include "SampleContainer.h"
#include "win32/Win32Support.h"
#include "WindowFixture.h"

namespace texmend::win32::test {
namespace {

using forms::MainControl;
namespace fs = std::filesystem;

// What texmend-cli convert makes of the same container: the core's run with
// radius 1, a backup kept and no skip list.
std::vector<uint8_t> ConvertedByTheCore(const fs::path& folder, const std::vector<uint8_t>& container)
{
    // The core's run gets its own folder, so its backup and temporary file stay apart from those
    // the window's run makes next to container_.
    fs::create_directories(folder);
    const fs::path path = folder / "Res2.gob";
    WriteBytes(path, container);
    RunHost host;
    // Default palettes and a zero material counter make up the RunContext; the game is given both
    // to the palette table and to ConvertContainer.
    PaletteSet palettes{};
    GamePalettes table(TGame::JediKnight, palettes);
    int32_t matCount = 0;
    const RunOutcome outcome =
        ConvertContainer(Narrow(path.wstring()), TGame::JediKnight, host, RunContext{table, matCount}).outcome;
    // EXPECT rather than ASSERT, so the bytes are still read and returned when the run does not
    // finish, and the caller's comparison shows the difference.
    EXPECT_EQ(outcome, RunOutcome::Finished);
    // The run rewrites the container in place, so reading the same path gives the converted bytes.
    return ReadBytes(path);
}

// Backup and Temporary append to the whole file name, so Res2.gob gives Res2.gob.bak and
// Res2.gob.tmp, not a replaced extension.
class MainWindowTest : public WindowTest {
protected:
    fs::path Backup() const { return fs::path(container_.wstring() + L".bak"); }
    fs::path Temporary() const { return fs::path(container_.wstring() + L".tmp"); }
};

TEST_F(MainWindowTest, EnterPressesGoAndConvertsAsTheCoreDoes)
{
    // With no answers queued, any box that appears counts as unexpected.
    BoxAnswerer answerer;
    OpenWindow();
    // GO must hold the focus on opening, or the Enter below would go to another control.
    ASSERT_EQ(GetFocus(), Control(MainControl::GOButton));
    PressKey(VK_RETURN);

    EXPECT_EQ(answerer.Unexpected(), 0) << "no box expected";
    // rfind with position 0 only matches at the start, so this is a starts-with test; the rest of
    // the label's text is not checked.
    EXPECT_EQ(TextOf(MainControl::ProgressLabel).rfind(L"Finished converting ", 0), 0u)
        << Narrow(TextOf(MainControl::ProgressLabel));
    EXPECT_EQ(ReadBytes(Backup()), original_) << "the original is kept as Res2.gob.bak";
    // The window's output must match the core's output for the same bytes, so the window runs with
    // radius 1, a backup kept and no skip list.
    EXPECT_EQ(ReadBytes(container_), ConvertedByTheCore(folder_ / "core", original_));
    EXPECT_FALSE(fs::exists(Temporary()));
    // The busy flag must be cleared once the run ends, or the window would treat the next GO as
    // arriving mid-run.
    EXPECT_FALSE(window_->Logic().FBusy);
}

// As in a Windows dialog: the push button with the focus has the default
// border and Enter presses it; leaving the buttons gives both back to GO.
TEST_F(MainWindowTest, DefaultBorderFollowsTheFocus)
{
    BoxAnswerer answerer;
    OpenWindow();
    const auto isDefault = [this](MainControl button) {
        // BS_TYPEMASK keeps only the button-type bits of the style, so other style flags do not
        // hide whether the button is BS_DEFPUSHBUTTON.
        return (GetWindowLongW(Control(button), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    };
    // DM_GETDEFID puts DC_HASDEFID in the high word and the id in the low word; LOWORD keeps only
    // the id.
    const auto defaultId = [this] { return LOWORD(SendMessageW(window_->Handle(), DM_GETDEFID, 0, 0)); };
    ASSERT_EQ(GetFocus(), Control(MainControl::GOButton));
    EXPECT_TRUE(isDefault(MainControl::GOButton));

    PressKey(VK_TAB);
    ASSERT_EQ(GetFocus(), Control(MainControl::CancelButton));
    EXPECT_TRUE(isDefault(MainControl::CancelButton));
    EXPECT_FALSE(isDefault(MainControl::GOButton));
    // The dialog's default id follows the focus, so it must become IDCANCEL when Cancel has the
    // focus.
    EXPECT_EQ(defaultId(), IDCANCEL);
    PressKey(VK_RETURN);
    // No run is in progress, so pressing Cancel only sets the request flag, and GO's caption and
    // the file stay untouched.
    EXPECT_TRUE(window_->Logic().FCancelRequested) << "Enter pressed Cancel";
    EXPECT_EQ(TextOf(MainControl::ProgressLabel), Wide(forms::kIdleCaption)) << "and not GO";
    EXPECT_EQ(ReadBytes(container_), original_);

    // Onto a check box: GO is the default again, and Enter presses it.
    SetFocus(Control(MainControl::BackupCheckBox));
    // Moving the focus onto a check box, which is not a push button, gives the default back to GO.
    EXPECT_TRUE(isDefault(MainControl::GOButton));
    EXPECT_FALSE(isDefault(MainControl::CancelButton));
    EXPECT_EQ(defaultId(), IDOK);
    // A focused push button other than GO takes the default for itself.
    SetFocus(Control(MainControl::RestoreButton));
    EXPECT_TRUE(isDefault(MainControl::RestoreButton));
    EXPECT_FALSE(isDefault(MainControl::GOButton));
    // An edit box is not a push button either, so GO becomes the default again, and the Enter
    // below runs a full conversion.
    SetFocus(Control(MainControl::BlurBox));
    EXPECT_TRUE(isDefault(MainControl::GOButton));
    EXPECT_FALSE(isDefault(MainControl::RestoreButton));
    PressKey(VK_RETURN);
    EXPECT_EQ(TextOf(MainControl::ProgressLabel).rfind(L"Finished converting ", 0), 0u)
        << Narrow(TextOf(MainControl::ProgressLabel));
    EXPECT_EQ(answerer.Unexpected(), 0);
}

TEST_F(MainWindowTest, BackupQuestionAnsweredEveryWay)
{
    // A second sample container stands for an older backup; each case checks whether it survived.
    const std::vector<uint8_t> oldBackup = samplegen::MakeSampleContainer(7);
    const struct {
        Answer answer;
        bool overwrites;
        const char* what;
    } cases[] = {
        {Answer::Yes, true, "Yes"},
        {Answer::No, false, "No"},
        {Answer::Escape, false, "Esc"},
        {Answer::CloseButton, false, "the title bar's close button"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are rewritten before each case, because the Yes case changes them both.
        WriteBytes(container_, original_);
        WriteBytes(Backup(), oldBackup);
        // The single queued answer replies to the overwrite question and to nothing else.
        BoxAnswerer answerer({c.answer});
        OpenWindow();
        Click(MainControl::GOButton);

        // Exactly one box may appear in every case, and it must be the overwrite question.
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, L"Jedi Knight backup file exists. Overwrite?");
        if (c.overwrites) {
            EXPECT_EQ(ReadBytes(Backup()), original_);
            EXPECT_NE(ReadBytes(container_), original_);
        } else {
            // Esc and the title bar's close button act as No: the old backup stays, the container
            // is untouched and the caption goes back to idle.
            EXPECT_EQ(ReadBytes(Backup()), oldBackup);
            EXPECT_EQ(ReadBytes(container_), original_);
            EXPECT_EQ(TextOf(MainControl::ProgressLabel), Wide(forms::kIdleCaption));
        }
        // Whichever answer is given, no temporary file may be left behind.
        EXPECT_FALSE(fs::exists(Temporary()));
        // The window is destroyed before the next case opens a fresh one against the rewritten
        // files.
        window_.reset();
    }
}

TEST_F(MainWindowTest, EscDuringARunCancelsIt)
{
    BoxAnswerer answerer;
    OpenWindow();
    // Handled by the run's first look at the window's events.
    PostMessageW(Control(MainControl::GOButton), WM_KEYDOWN, VK_ESCAPE, 1);
    Click(MainControl::GOButton);

    EXPECT_EQ(TextOf(MainControl::ProgressLabel), L"Conversion canceled");
    EXPECT_EQ(ReadBytes(container_), original_);
    EXPECT_FALSE(fs::exists(Temporary()));
    // The cancelled run leaves no backup either, and the container keeps its original bytes.
    EXPECT_FALSE(fs::exists(Backup()));
    // The progress bar must read 0 after the cancel, not the point the run had reached.
    EXPECT_EQ(SendMessageW(Control(MainControl::ProgressBar), PBM_GETPOS, 0, 0), 0);
    EXPECT_TRUE(answerer.Seen().empty());
}

TEST_F(MainWindowTest, ClosingDuringARunCancelsItThenSaves)
{
    BoxAnswerer answerer;
    OpenWindow();
    // The close command is queued before GO, so the run meets it while converting.
    PostMessageW(window_->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Click(MainControl::GOButton);
    // After the click returns, the close that waited for the run has to be processed.
    PumpWaitingMessages();

    EXPECT_TRUE(window_->Closed());
    EXPECT_EQ(ReadBytes(container_), original_);
    EXPECT_FALSE(fs::exists(Temporary()));
    // The stored radius having a value shows that closing saved the settings.
    EXPECT_TRUE(settings_->Load().blurRadius.has_value()) << "the settings were saved on the way out";
}

TEST_F(MainWindowTest, RestoreAsksThenPutsTheBackupBack)
{
    // The container is the core's conversion of the backup, so Restore asks its plain question.
    WriteBytes(Backup(), original_);
    WriteBytes(container_, ConvertedByTheCore(folder_ / "core", original_));
    BoxAnswerer answerer({Answer::Yes, Answer::Ok});
    OpenWindow();
    Click(MainControl::RestoreButton);
    EXPECT_EQ(ReadBytes(container_), original_);
    // Restore moves the backup back rather than copying it, so no .bak is left.
    EXPECT_FALSE(fs::exists(Backup()));

    // With the backup gone, a second Restore can only show the error box, which the Ok answers.
    Click(MainControl::RestoreButton);
    // The two boxes are the first click's question and the second click's error.
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[0].text, L"Restore Jedi Knight backup file?");
    EXPECT_TRUE(answerer.Seen()[0].warningIcon);
    EXPECT_EQ(answerer.Seen()[1].text, L"Cannot find Jedi Knight backup file.");
    EXPECT_EQ(answerer.Seen()[1].title, L"Error");
    EXPECT_TRUE(answerer.Seen()[1].errorIcon);
}

// A container that is not a conversion of the backup: the question the
// window shows says so and what Yes does; Yes keeps the container.
TEST_F(MainWindowTest, RestoreOverAnotherFileAsksAndKeepsIt)
{
    WriteBytes(Backup(), original_);
    // Three bytes are shorter than a container's header, so the window cannot read them as a
    // container.
    WriteBytes(container_, {'n', 'e', 'w'});
    BoxAnswerer answerer({Answer::Yes});
    OpenWindow();
    Click(MainControl::RestoreButton);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text,
              L"Res2.gob is not a container Texmend can read: it is cut short (shorter than a container's "
              L"header).\n\nRestore Jedi Knight backup file? Yes puts Res2.gob.bak back and keeps the container "
              L"now in place as Res2.gob.replaced; No leaves both files as they are.");
    EXPECT_TRUE(answerer.Seen()[0].warningIcon);
    EXPECT_EQ(ReadBytes(container_), original_);
    // The unreadable container is kept beside the restored file under the .replaced name.
    EXPECT_EQ(ReadBytes(folder_ / "Res2.gob.replaced"), (std::vector<uint8_t>{'n', 'e', 'w'}));
}

// A game folder the program may not write into (the Windows lane makes one
// Wine refuses, and names its Res2.gob): GO asks whether to start again as
// administrator. No leaves the window and the game as they were; Yes starts
// the program again in the same working folder and closes this window.
TEST_F(MainWindowTest, AProtectedGameFolderAsksToStartAgainAsAdministrator)
{
    // The test runs only where the environment names a container; an unset or empty variable skips
    // it.
    const wchar_t* named = _wgetenv(L"TEXMEND_TEST_PROTECTED_CONTAINER");
    if (named == nullptr || *named == L'\0')
        GTEST_SKIP() << "the Windows lane names a write-protected container in TEXMEND_TEST_PROTECTED_CONTAINER";
    const fs::path container = named;
    // The container's bytes are kept so the end of the test can show the game was never touched.
    const std::vector<uint8_t> before = ReadBytes(container);
    const std::string folder = Narrow(container.parent_path().wstring());
    std::vector<std::string> startedIn;
    // adjustServices_ must be set before OpenWindow for the window to use these services.
    adjustServices_ = [&](forms::MainFormServices& services) {
        const std::string path = Narrow(container.wstring());
        // Only the Jedi Knight key finds the protected container; any other game gets an empty
        // path.
        services.readGamePath = [path](const GameKey& game) {
            return game.key == kJediKnightKey.key ? path : std::string();
        };
        // The stub records the working folder and reports success without starting anything.
        services.startAsAdministrator = [&startedIn](const std::string& working) {
            startedIn.push_back(working);
            return true;
        };
    };
    // The first GO is answered No, the second Yes.
    BoxAnswerer answerer({Answer::No, Answer::Yes});
    OpenWindow();

    Click(MainControl::GOButton);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    // The question is built from the container's parent folder, not from the container itself.
    EXPECT_EQ(answerer.Seen()[0].text, Wide(forms::AdministratorQuestion(folder)));
    EXPECT_TRUE(answerer.Seen()[0].warningIcon);
    EXPECT_TRUE(startedIn.empty());
    EXPECT_FALSE(window_->Closed());
    EXPECT_FALSE(window_->Logic().FBusy);
    EXPECT_EQ(ReadBytes(container), before);
    EXPECT_FALSE(fs::exists(fs::path(container.wstring() + L".tmp")));

    Click(MainControl::GOButton);
    ASSERT_EQ(answerer.Seen().size(), 2u);
    // The working folder handed on is folder_, not the game folder.
    EXPECT_EQ(startedIn, std::vector<std::string>{Narrow(folder_.wstring())});
    // A successful start closes this window, which may take more message pumping.
    EXPECT_TRUE(PumpUntil([this] { return window_->Closed(); }));
    EXPECT_EQ(ReadBytes(container), before);
    EXPECT_TRUE(settings_->Load().blurRadius.has_value()) << "the settings were saved for the new copy";
}

// The same folder with the program's own services: under Wine, where being
// administrator gives no more rights, the message names the folder instead
// of the question, which would start the same refused program again.
TEST_F(MainWindowTest, UnderWineAProtectedGameFolderIsAMessageNotTheQuestion)
{
    const wchar_t* named = _wgetenv(L"TEXMEND_TEST_PROTECTED_CONTAINER");
    if (named == nullptr || *named == L'\0')
        GTEST_SKIP() << "the Windows lane names a write-protected container in TEXMEND_TEST_PROTECTED_CONTAINER";
    // On Windows itself the platform services keep the administrator question, which the test
    // above already covers.
    if (!RunningUnderWine())
        GTEST_SKIP() << "on Windows itself the question stays";
    // Under Wine the platform's services hold no startAsAdministrator function at all.
    EXPECT_FALSE(forms::MainFormServices::Platform().startAsAdministrator);
    const fs::path container = named;
    const std::vector<uint8_t> before = ReadBytes(container);
    const std::string folder = Narrow(container.parent_path().wstring());
    // Only the game path is replaced here, so the platform's own services decide between the
    // question and the message.
    adjustServices_ = [&](forms::MainFormServices& services) {
        const std::string path = Narrow(container.wstring());
        services.readGamePath = [path](const GameKey& game) {
            return game.key == kJediKnightKey.key ? path : std::string();
        };
    };
    BoxAnswerer answerer({Answer::Ok});
    OpenWindow();
    Click(MainControl::GOButton);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    // The message names both the folder and its owner, as read by OwnerOf.
    EXPECT_EQ(answerer.Seen()[0].text, Wide(forms::FolderNotWritableMessage(folder, OwnerOf(folder))));
    EXPECT_TRUE(answerer.Seen()[0].errorIcon);
    EXPECT_FALSE(window_->Closed());
    EXPECT_EQ(ReadBytes(container), before);
}

TEST_F(MainWindowTest, HelpIsModalAndClosesByEnterNotEsc)
{
    BoxAnswerer answerer;
    OpenWindow();
    HelpWindow& help = window_->Help();
    // The control table is indexed by position, so the enum is cast to an index.
    HWND close = help.Controls().Control(static_cast<std::size_t>(forms::HelpControl::CloseButton));
    Probe probe;
    bool shownModally = false;
    bool openAfterEsc = false;
    // The probes and the two keys are queued before the click, and the help window's modal loop
    // handles them in that order.
    probe.Post([&] {
        // Modal means three things here: the help is visible, the main window is disabled, and the
        // focus is on Close.
        shownModally = IsWindowVisible(help.Handle()) && !IsWindowEnabled(window_->Handle()) && GetFocus() == close;
    });
    PostMessageW(close, WM_KEYDOWN, VK_ESCAPE, 1);
    probe.Post([&] { openAfterEsc = help.IsShowing(); });
    // Enter, queued after the second probe, closes the help window and ends its loop.
    PostMessageW(close, WM_KEYDOWN, VK_RETURN, 1);
    // The click returns only after the help window's loop has ended.
    Click(MainControl::HelpButton);

    EXPECT_TRUE(shownModally);
    EXPECT_TRUE(openAfterEsc) << "Esc does not close the help window";
    EXPECT_FALSE(IsWindowVisible(help.Handle()));
    EXPECT_TRUE(IsWindowEnabled(window_->Handle()));
    EXPECT_TRUE(answerer.Seen().empty());
}

TEST_F(MainWindowTest, AltLettersPressTheirControls)
{
    // Ok answers the "no games selected" box that the final Alt+G brings up.
    BoxAnswerer answerer({Answer::Ok});
    OpenWindow();
    // Backup starts ticked, so its Alt letter must clear it.
    ASSERT_TRUE(IsChecked(MainControl::BackupCheckBox));
    PressAlt(L'b');
    EXPECT_FALSE(IsChecked(MainControl::BackupCheckBox)) << "Alt+B toggles Backup";
    PressAlt(L's');
    EXPECT_FALSE(IsChecked(MainControl::SkipCheckBox)) << "Alt+S toggles Skip List";
    PressAlt(L'j');
    EXPECT_FALSE(IsChecked(MainControl::JKCheckBox));
    PressAlt(L'g');  // GO with no game selected
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, L"No games selected. Click boxes if games are installed.");
}

TEST_F(MainWindowTest, SettingsLandInTheRegistryWithTheirTypesAndComeBack)
{
    {
        BoxAnswerer answerer;
        OpenWindow();
        // Text that is not a plain number is stored exactly as typed, and it comes back as a
        // string.
        SetWindowTextW(Control(MainControl::BlurBox), L"2,5x");
        // BM_CLICK clears the Backup box, which must be stored as 0.
        SendMessageW(Control(MainControl::BackupCheckBox), BM_CLICK, 0, 0);
        // Closing by the title bar is when the settings are written.
        CloseByTitleBar();
        EXPECT_TRUE(window_->Closed());
    }
    const std::wstring key = Wide(settingsKey_);
    struct Value {
        const wchar_t* name;
        DWORD type;
    };
    for (const Value& value :
         {Value{L"GaussianBlurRadius", REG_SZ}, Value{L"SaveBackup", REG_DWORD}, Value{L"UseSkipList", REG_DWORD}}) {
        // With RRF_RT_ANY and no data buffer, the call reads only the value's type.
        DWORD type = REG_NONE;
        ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.name, RRF_RT_ANY, &type, nullptr, nullptr),
                  ERROR_SUCCESS)
            << Narrow(value.name);
        EXPECT_EQ(type, value.type) << Narrow(value.name);
    }
    // The 7 ensures that a read which fails cannot look like a stored 0.
    DWORD saveBackup = 7;
    DWORD size = sizeof(saveBackup);
    RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"SaveBackup", RRF_RT_REG_DWORD, nullptr, &saveBackup, &size);
    EXPECT_EQ(saveBackup, 0u);

    // A new window must read every value back from the registry.
    window_.reset();
    BoxAnswerer answerer;
    OpenWindow();
    EXPECT_EQ(TextOf(MainControl::BlurBox), L"2,5x");
    EXPECT_FALSE(IsChecked(MainControl::BackupCheckBox));
    // Skip List was not touched, so it must still be ticked.
    EXPECT_TRUE(IsChecked(MainControl::SkipCheckBox));
}

// The store writes the values a record holds and leaves the others as
// stored; an empty chosen path is an empty string, and ConvertPackTextures is
// never written.
TEST_F(MainWindowTest, TheRegistryStoreWritesWhatTheRecordHolds)
{
    // The first record holds saveBackup, previewZoom and motsPath; the second holds blurRadius, an
    // empty motsPath and convertPackTextures.
    forms::StoredOptions first;
    first.saveBackup = true;
    first.previewZoom = 8;
    first.motsPath = "C:\\Games\\JKMRES.GOO";
    settings_->Save(first);
    forms::StoredOptions second;
    second.blurRadius = "3";
    second.motsPath = "";
    second.convertPackTextures = true;
    settings_->Save(second);
    const forms::StoredOptions read = settings_->Load();
    // The values the second record leaves unset stay as the first record stored them; the ones it
    // holds replace them.
    EXPECT_EQ(read.blurRadius, std::optional<std::string>("3"));
    EXPECT_EQ(read.saveBackup, std::optional<bool>(true));
    EXPECT_EQ(read.previewZoom, std::optional<int>(8));
    // An empty path is written as an empty string, and it reads back as present rather than
    // absent.
    EXPECT_EQ(read.motsPath, std::optional<std::string>(""));
    EXPECT_FALSE(read.useSkipList);
    // The true in the second record is never written, so it reads back as absent.
    EXPECT_FALSE(read.convertPackTextures);
}

// ConvertPackTextures is set by the player as a DWORD; the window never writes it.
TEST_F(MainWindowTest, ConvertPackTexturesIsReadFromTheRegistry)
{
    const std::wstring key = Wide(settingsKey_);
    // Before anything is written the value is absent.
    EXPECT_FALSE(settings_->Load().convertPackTextures);
    const DWORD one = 1;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"ConvertPackTextures", REG_DWORD, &one, sizeof(one)),
              ERROR_SUCCESS);
    EXPECT_EQ(settings_->Load().convertPackTextures, std::optional<bool>(true));
    // sizeof includes the terminating null, which a REG_SZ value carries.
    const wchar_t text[] = L"1";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"ConvertPackTextures", REG_SZ, text, sizeof(text)),
              ERROR_SUCCESS);
    // A REG_SZ of "1" under the same name gives no value at all, not true.
    EXPECT_FALSE(settings_->Load().convertPackTextures) << "a value of another type is ignored";
}

// The tip window of the window `*found` names on the way in.
BOOL CALLBACK FindToolTips(HWND window, LPARAM found)
{
    // Thirty-two characters hold the tooltip class name with room to spare.
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    // The LPARAM points at an HWND that enters as the owner and leaves as the tip window when one
    // is found.
    HWND& owner = *reinterpret_cast<HWND*>(found);
    if (std::wstring(name) == TOOLTIPS_CLASSW && GetWindow(window, GW_OWNER) == owner) {
        owner = window;
        // Returning FALSE stops the enumeration; if no tip window matches, the HWND keeps the
        // owner, which the caller checks.
        return FALSE;
    }
    return TRUE;
}

// A game not found greys its box, which then gets no mouse messages: the tip
// saying why lies over the box's rectangle of the window, where the mouse
// messages go.
TEST_F(MainWindowTest, AGreyedBoxSaysWhyOverItsRectangle)
{
    adjustServices_ = [](forms::MainFormServices& services) {
        // An empty path for every game leaves each game's box greyed.
        services.readGamePath = [](const GameKey&) { return std::string(); };
    };
    BoxAnswerer answerer;
    OpenWindow();
    ASSERT_FALSE(IsWindowEnabled(Control(MainControl::JKCheckBox)));
    HWND tips = window_->Handle();
    // Only this thread's windows are enumerated, which includes the tip windows this window
    // created.
    EnumThreadWindows(GetCurrentThreadId(), FindToolTips, reinterpret_cast<LPARAM>(&tips));
    ASSERT_NE(tips, window_->Handle()) << "no tip window";
    RECT box;
    GetWindowRect(Control(MainControl::JKCheckBox), &box);
    // The box's screen rectangle is mapped into the main window's client coordinates, where a
    // rectangle tool's area is kept.
    MapWindowPoints(nullptr, window_->Handle(), reinterpret_cast<POINT*>(&box), 2);
    const std::wstring expected = Wide(forms::GameNotFoundToolTip(TGame::JediKnight));
    bool overTheBox = false;
    std::string seen;
    // TTM_ENUMTOOLSW fills in the tool at each index from 0 up to this count.
    const int count = static_cast<int>(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The enumeration copies at most 80 characters of a tip's text.
        std::wstring text(1024, L'\0');
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.lpszText = text.data();
        if (!SendMessageW(tips, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tool)))
            continue;
        // The string is trimmed at the first null, so its size is the copied text's length.
        text.resize(wcslen(text.c_str()));
        // Every tool is listed in the failure message, showing its first 40 characters, its
        // position and its kind.
        seen += Narrow(text.substr(0, 40)) + " at " + std::to_string(tool.rect.left) + "," +
                std::to_string(tool.rect.top) + (tool.uFlags & TTF_IDISHWND ? " (control)" : " (area)") + "\n";
        // A match is a rectangle tool on the main window whose text agrees with the expected tip
        // in its first 60 characters at most, lying exactly on the box.
        if (tool.hwnd == window_->Handle() && !(tool.uFlags & TTF_IDISHWND) && !text.empty() &&
            expected.compare(0, std::min<size_t>(text.size(), 60), text, 0, std::min<size_t>(text.size(), 60)) == 0 &&
            EqualRect(&tool.rect, &box))
            overTheBox = true;
    }
    EXPECT_TRUE(overTheBox) << "box at " << box.left << "," << box.top << "; tools:\n" << seen;
}

// A game box pointed at another copy of the game: the choice lands in the
// registry as a string and the next window starts with it, before what
// detection finds.
TEST_F(MainWindowTest, APickedGameIsKeptInTheRegistry)
{
    // The accented folder name checks that the chosen path survives the wide-to-narrow conversion
    // and the registry.
    const fs::path game = folder_ / L"Chosen \u00e9";
    const fs::path chosen = game / L"Resource" / L"Res2.gob";
    fs::create_directories(chosen.parent_path());
    WriteBytes(chosen, original_);
    {
        BoxAnswerer answerer;
        OpenWindow();
        // PointGameAt takes the game's folder and finds the container below it in Resource.
        ASSERT_TRUE(window_->Logic().PointGameAt(TGame::JediKnight, Narrow(game.wstring())));
        EXPECT_EQ(window_->Logic().FJKPath, Narrow(chosen.wstring()));
        // A picked game keeps its pick button enabled.
        EXPECT_TRUE(IsWindowEnabled(Control(MainControl::JKPickButton)));
        CloseByTitleBar();
        EXPECT_TRUE(window_->Closed());
        EXPECT_TRUE(answerer.Seen().empty());
    }
    DWORD type = REG_NONE;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, Wide(settingsKey_).c_str(), L"JediKnightPath", RRF_RT_ANY, &type, nullptr,
                           nullptr),
              ERROR_SUCCESS);
    // The path is stored as REG_SZ.
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

    window_.reset();
    BoxAnswerer answerer;
    OpenWindow();
    // A new window starts from the stored path and ticks the game's box, with no box shown.
    EXPECT_EQ(window_->Logic().FJKPath, Narrow(chosen.wstring()));
    EXPECT_TRUE(IsChecked(MainControl::JKCheckBox));
    EXPECT_TRUE(answerer.Seen().empty());
}

}  // namespace
}  // namespace texmend::win32::test
