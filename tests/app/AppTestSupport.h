#pragma once
// What the window tests share: answering message boxes, the form tests'
// folder with game containers made in code, and a registry of the test
// classes.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "conversion/ContainerRun.h"
#include "FormsTestSupport.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "imaging/RgbImage.h"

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

using formstest::EntryCount;
using formstest::Exists;
using formstest::MakeGameContainer;
using formstest::ReadBytes;
using formstest::WriteBytes;

// The form tests' folder of games (the working folder of its services), with
// the stored settings cleared when it is made.
class GameFolder : public formstest::GameFolder {
public:
    explicit GameFolder(bool withSkipList = true);
};

// The progress caption the window shows.
QString Caption(const texmend::app::MainWindow& form);

// --- the preview window ----------------------------------------------------

// A sheet the forms logic drew, as a picture.
QImage ToImage(const RgbImage& sheet);
// The part of `sheet` in the preview window's view.
QImage Part(const texmend::app::PreviewWindow& window, const RgbImage& sheet);
// What the picture shows over the sheet's part in view, once every cell
// there is drawn: the viewport as Qt paints it; null while it draws none.
QImage Shown(const texmend::app::PreviewWindow& window);
// Clicks the radius's label of `main` (or calls `open`) and runs `body` in
// the preview window it opens, then closes that window; returns once it is
// closed.
void WithPreview(texmend::app::MainWindow& main, const std::function<void(texmend::app::PreviewWindow&)>& body,
                 const std::function<void()>& open = {});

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
