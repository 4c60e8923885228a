#pragma once
// What the window tests share: answering message boxes, a folder with game
// containers made in code, and a registry of the test classes.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include "ContainerRun.h"
#include "Texmend_MainForm.h"

namespace texmend::apptest {

// --- test classes ----------------------------------------------------------

using TestFactory = std::function<std::unique_ptr<QObject>()>;
std::map<std::string, TestFactory>& TestClasses();

template <typename T>
struct RegisterTest {
    explicit RegisterTest(const char* name)
    {
        TestClasses()[name] = [] { return std::unique_ptr<QObject>(new T); };
    }
};

// --- message boxes ---------------------------------------------------------

// How a box is answered.
enum class Answer { Yes, No, Ok, Esc, Enter, TitleBarClose };

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    bool ownerVisible = false;  // the window that asked was on screen
};

// Waits for modal message boxes while alive and answers them in turn with
// the given answers; a box beyond them is recorded and answered with Esc.
// One at a time.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(std::vector<Answer> answers = {});
    ~BoxAnswerer() override;

    const std::vector<SeenBox>& Seen() const { return seen_; }
    QStringList Texts() const;
    // Runs `action` when the next box has been seen and answered.
    void AfterEachBox(std::function<void(const SeenBox&)> action) { afterEach_ = std::move(action); }

private:
    void Poll();

    QTimer timer_;
    std::deque<Answer> answers_;
    std::vector<SeenBox> seen_;
    QPointer<QMessageBox> current_;
    std::function<void(const SeenBox&)> afterEach_;
};

// Answers any message box that comes up while no BoxAnswerer is waiting
// (Esc), so a test that did not expect one cannot hang; returns how many
// such boxes there were so far.
int StartUnexpectedBoxGuard();

// --- games on disk ---------------------------------------------------------

// A small container shaped like the game's: every colormap of the game's
// level table, `materials` 8-bit texture materials (level from their names,
// one of them transparent), a text entry and an empty one.
std::vector<uint8_t> MakeGameContainer(TGame game, int materials, uint64_t seed = 7);
// Names of the texture materials MakeGameContainer puts in, in order.
std::vector<std::string> MaterialNames(int materials);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const QString& path, const QByteArray& text);
bool Exists(const std::string& path);
// The data of the entry named `name` in the container at `path`.
std::vector<uint8_t> EntryBytes(const std::string& path, const std::string& name);

// A temporary folder that is the working folder while it lives: the games'
// install folders inside it, and an empty SkipList.txt unless told otherwise.
// The stored settings are cleared when it is made.
class GameFolder {
public:
    explicit GameFolder(bool withSkipList = true);
    ~GameFolder();

    QString Path() const { return dir_.path(); }
    std::string JKPath() const;    // .../JK/Resource/Res2.gob
    std::string MotsPath() const;  // .../MotS/Resource/JKMRES.GOO

    // Writes a game's container (and nothing else); returns its bytes.
    std::vector<uint8_t> WriteJK(int materials = 6);
    std::vector<uint8_t> WriteMots(int materials = 4);

    // Services that find the games asked for, report `FreeSpace` bytes on
    // every volume, and record the paths whose free space was asked.
    app::TMainFormServices Services(bool jk, bool mots);
    int64_t FreeSpace = int64_t(1) << 40;
    std::vector<std::string> SpaceAsked;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The game's run is over (not busy) and the window shows `caption`.
QString Caption(const texmend::app::TMainForm& form);

// Calls `action` from the event processing of a run: whenever events are
// processed while it lives, until `action` returns true.
class DuringRun : public QObject {
public:
    explicit DuringRun(std::function<bool()> action);

private:
    QTimer timer_;
    std::function<bool()> action_;
    bool done_ = false;
};

}  // namespace texmend::apptest
