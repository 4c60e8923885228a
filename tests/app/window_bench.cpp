// app-bench CONTAINER FOLDER [RUNS]: what a player waits for in the Qt
// window, for scripts/bench. Copies CONTAINER to FOLDER/Res2.gob as the
// Jedi Knight container and presses GO RUNS times (radius 1, no backup, no
// skip list, as scripts/bench runs texmend-cli), each on a fresh copy, and
// prints the best run's seconds. Then opens the preview on a fresh copy,
// picks every texture, and types radii: prints how long a keystroke takes
// to be answered (the window handles its next event) and to show its
// picture. Run with QT_QPA_PLATFORM=offscreen or on a screen; settings go
// to $XDG_CONFIG_HOME.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "forms/Texmend_MainForm.h"

namespace {

using namespace texmend;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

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

    // The preview, every texture picked: radii typed one after another, each
    // waited for.
    fs::copy_file(source, container, fs::copy_options::overwrite_existing);
    int failures = 0;
    QTimer::singleShot(0, &form, [&] {
        auto* preview = qobject_cast<app::PreviewWindow*>(QApplication::activeModalWidget());
        if (preview == nullptr) {
            std::fprintf(stderr, "app-bench: no preview window\n");
            ++failures;
            return;
        }
        const auto settle = [preview] {
            while (preview->Drawing()) {
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        preview->MaterialList->selectAll();
        const auto firstStart = Clock::now();
        settle();
        const double first = Seconds(Clock::now() - firstStart);
        std::vector<double> answered, drawn;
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
        std::printf(
            "preview, all %d textures: first picture %.3f s; a keystroke answered in %.1f ms (median; worst "
            "%.1f ms, of %zu), its picture in %.3f s (median)\n",
            preview->MaterialList->count(), first, 1000 * Median(answered),
            1000 * *std::max_element(answered.begin(), answered.end()), answered.size(), Median(drawn));
        preview->close();
    });
    form.Logic().Label1Click();
    form.close();
    return failures == 0 ? 0 : 1;
}
