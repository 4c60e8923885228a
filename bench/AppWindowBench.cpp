// app-bench CONTAINER FOLDER [RUNS]: what a player waits for in the Qt
// window, for scripts/bench. Copies CONTAINER to FOLDER/Res2.gob as the
// Jedi Knight container and presses GO RUNS times (radius 1, no backup, no
// skip list, as scripts/bench runs texmend-cli), each on a fresh copy, and
// prints the best run's seconds. Then opens the preview on a fresh copy and
// picks every texture; at Fit, 1x and 8x it prints the time to the first
// visible picture (every cell in view drawn), how long a keystroke (a new
// radius) takes to be answered (the window handles its next event), and the
// peak memory, after checking that the picture shows every picked texture
// (scrolled through from top to bottom, every row drawn on the way) rather
// than a message. Run with QT_QPA_PLATFORM=offscreen or on a screen;
// settings go to $XDG_CONFIG_HOME.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "forms/Texmend_MainForm.h"
#include "PreviewBench.h"

namespace {

using namespace texmend;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The process's resident memory now, in bytes.
size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// The most resident memory seen while it lives, sampled every 2 ms.
class PeakMemory {
public:
    PeakMemory()
        : sampler_([this] {
              while (!done_) {
                  peak_ = std::max(peak_.load(), ResidentBytes());
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~PeakMemory()
    {
        done_ = true;
        sampler_.join();
    }
    size_t Peak() const { return std::max(peak_.load(), ResidentBytes()); }

private:
    std::atomic<bool> done_{false};
    std::atomic<size_t> peak_{0};
    std::thread sampler_;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: app-bench CONTAINER FOLDER [RUNS]\n");
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path folder = fs::absolute(argv[2]);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    fs::create_directories(folder);
    const fs::path container = folder / "Res2.gob";
    {
        std::ofstream(folder / "SkipList.txt");
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Texmend Bench"));
    forms::MainFormServices services = forms::MainFormServices::Platform();
    const std::string path = container.string();
    services.readGamePath = [path](const GameKey& game) {
        return game.key == kJediKnightKey.key ? path : std::string();
    };
    services.freeDiskSpace = [](const std::string&) { return int64_t{1} << 40; };
    services.sameVolume = [](const std::string&, const std::string&) { return true; };
    const std::string working = folder.string();
    services.workingFolder = [working] { return working; };
    fs::copy_file(source, container, fs::copy_options::overwrite_existing);
    app::MainWindow form(services);
    form.show();
    form.BackupCheckBox->setChecked(false);
    form.SkipCheckBox->setChecked(false);
    form.BlurBox->setText(QStringLiteral("1"));
    QCoreApplication::processEvents();

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        fs::copy_file(source, container, fs::copy_options::overwrite_existing);
        const auto start = Clock::now();
        form.GOButton->click();
        times.push_back(Seconds(Clock::now() - start));
        if (!form.ProgressLabel->text().startsWith(QStringLiteral("Finished converting"))) {
            std::fprintf(stderr, "app-bench: the run ended with \"%s\"\n", qPrintable(form.ProgressLabel->text()));
            return 1;
        }
    }
    std::printf("window run: %.3f s (best of %d)\n", *std::min_element(times.begin(), times.end()), runs);

    // The preview, every texture picked, at each zoom.
    fs::copy_file(source, container, fs::copy_options::overwrite_existing);
    int failures = 0;
    QTimer::singleShot(0, &form, [&] {
        auto* preview = qobject_cast<app::PreviewWindow*>(QApplication::activeModalWidget());
        if (preview == nullptr) {
            std::fprintf(stderr, "app-bench: no preview window\n");
            ++failures;
            return;
        }
        forms::PreviewCanvas& canvas = preview->Canvas();
        const auto settle = [preview] {
            while (preview->Drawing()) {
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            QCoreApplication::processEvents();
        };
        const int picked = preview->MaterialList->count();
        struct Zoom {
            const char* name;
            int button;
        };
        for (const Zoom zoom : {Zoom{"Fit", 0}, Zoom{"1x", 1}, Zoom{"8x", 4}}) {
            PeakMemory memory;
            preview->RadiusEdit->setText(QStringLiteral("1"));
            preview->ZoomButtons[zoom.button]->click();
            preview->MaterialList->clearSelection();
            settle();
            const auto firstStart = Clock::now();
            preview->MaterialList->selectAll();
            settle();
            const double first = Seconds(Clock::now() - firstStart);
            if (!canvas.HasSheet()) {
                std::fprintf(stderr, "app-bench: the preview shows \"%s\" instead of a picture\n",
                             canvas.Message().c_str());
                ++failures;
                return;
            }
            bench::PreviewFigures figures;
            figures.zoom = zoom.name;
            figures.firstPicture = first;
            figures.firstGoal = 0.5;
            std::vector<double>& answered = figures.answered;
            std::vector<double>& drawn = figures.drawn;
            for (const char* radius : {"2", "3", "4", "5", "6", "7", "8", "9", "2"}) {
                preview->RadiusEdit->selectAll();
                const auto start = Clock::now();
                QTest::keyClicks(preview->RadiusEdit, QString::fromLatin1(radius));
                // Answered once the window handles the next thing it is sent.
                bool handled = false;
                QTimer::singleShot(0, preview, [&] { handled = true; });
                while (!handled)
                    QCoreApplication::processEvents();
                answered.push_back(Seconds(Clock::now() - start));
                settle();
                drawn.push_back(Seconds(Clock::now() - start));
            }
            // Scrolled through, a view at a time: every row drawn on the way.
            QScrollBar* bar = preview->PictureArea->verticalScrollBar();
            std::set<size_t> rowsSeen;
            int& views = figures.views;
            for (int top = 0;; top += std::max(1, bar->pageStep())) {
                bar->setValue(std::min(top, bar->maximum()));
                settle();
                ++views;
                bench::NoteRowsDrawn(canvas, rowsSeen);
                if (top >= bar->maximum())
                    break;
            }
            bar->setValue(0);
            settle();
            if (rowsSeen.size() != size_t(picked) || canvas.Layout().RowCount() != size_t(picked)) {
                std::fprintf(stderr, "app-bench: at %s, %zu of %d picked textures were drawn\n", zoom.name,
                             rowsSeen.size(), picked);
                ++failures;
                continue;  // no figures of a picture that was not drawn whole
            }
            figures.peakMegabytes = double(memory.Peak()) / (1 << 20);
            bench::PrintPreviewFigures(canvas, picked, figures);
        }
        preview->close();
    });
    form.Logic().Label1Click();
    form.close();
    return failures == 0 ? 0 : 1;
}
