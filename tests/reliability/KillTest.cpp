// texmend-cli killed (SIGKILL) at many moments of a run: at times spread over
// the whole run, and stopped exactly before and after each write, sync and
// rename of its files. Whatever the moment, the container's path holds the old
// container or the complete new one, a backup is the old container, and the
// next run finishes the job (replacing the stale temporary file). Converting
// again from the backup, killed at any moment, keeps both files. Where the
// file system has no hard links, the backup is a copy: the same holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "CliRunner.h"
#include "SampleContainer.h"

namespace texmend::reliability {
namespace {

struct Moment {
    std::string label;
    std::string stopAt;       // a stop of the stop library, or
    double atSeconds = -1.0;  // a time after the start
};

class KillTest : public ::testing::Test {
protected:
    std::vector<std::string> Args(const std::string& container, const char* radius = "1") const
    {
        std::vector<std::string> args{"convert", "--game",         "jk",       "--yes",
                                      "--quiet", "--no-skip-list", "--radius", radius};
        if (!keepBackup_)
            args.push_back("--no-backup");
        args.push_back(container);
        return args;
    }

    // Makes a container whose uninterrupted run takes about a second in this
    // build, and records that run: its time, its result and its file calls.
    void Prepare(bool keepBackup)
    {
        keepBackup_ = keepBackup;
        const std::string container = work_.File("Res2.gob");
        const std::string counts = work_.File("counts");
        int scale = 2;
        for (int attempt = 0; attempt < 3; ++attempt) {
            old_ = samplegen::ContainerPlan(samplegen::Shape::Sample, scale).Build();
            fs::remove(container + ".bak");
            WriteBytes(container, old_);
            const CliResult r = RunCli(Args(container), Child(CountCalls(counts)));
            ASSERT_EQ(r.exitCode, 0) << r.err;
            seconds_ = r.elapsed.count();
            new_ = ReadBytes(container);
            if (seconds_ >= 0.8 || scale >= 64)
                break;
            scale = std::min(64, int(std::ceil(scale * 1.2 / std::max(seconds_, 0.01))));
        }
        std::ifstream in(counts);
        std::string name;
        long n = 0;
        while (in >> name >> n)
            counts_[name] = n;
        std::printf(
            "[ kill     ] sample container at scale %d: %zu bytes, new %zu bytes, run %.2f s, "
            "%ld writes, %ld writes at a place (%ld bytes), %ld renames, %ld links, %ld syncs\n",
            scale, old_.size(), new_.size(), seconds_, counts_["write"], counts_["pwrite"], counts_["pwritebyte"],
            counts_["rename"], counts_["link"], counts_["fsync"]);
        ASSERT_NE(old_, new_);
        ASSERT_GT(counts_["write"], 3);
        ASSERT_GT(counts_["rename"], 0);
        ASSERT_GT(counts_["pwritebyte"], 3);
    }

    std::vector<Moment> TimedMoments(int n) const
    {
        std::vector<Moment> moments;
        for (int k = 0; k < n; ++k) {
            const double t = seconds_ * (k + 0.5) / n;
            char label[64];
            std::snprintf(label, sizeof label, "at %.3f s", t);
            moments.push_back({label, "", t});
        }
        return moments;
    }

    // Right before and right after every sync, link and rename, before a
    // spread of the writes to the temporary file (copies between files among
    // them), and before and after the writes at a place (the materials the
    // workers write, the directory last) of a spread of their bytes. How many
    // materials a worker writes at once depends on what is waiting, so the
    // number of writes at a place varies from run to run with the machine's
    // load, but not the bytes they write: every moment is reached whatever
    // the load. The number of flushes made while the run goes on varies too;
    // the timed kills fall among them.
    std::vector<Moment> FileOperationMoments()
    {
        std::vector<Moment> moments;
        const long writes = counts_["write"];
        for (long i : std::set<long>{1, 2, writes / 4, writes / 2, 3 * writes / 4, writes}) {
            if (i >= 1)
                moments.push_back({"before write " + std::to_string(i), "write:" + std::to_string(i) + ":before"});
        }
        moments.push_back({"after the last write", "write:" + std::to_string(writes) + ":after"});
        // The pwrites by the bytes written before them, which every run
        // writes, however many calls the load makes of them.
        const long pwritten = counts_["pwritebyte"];
        for (long i : std::set<long>{1, 2, pwritten / 4, pwritten / 2, 3 * pwritten / 4, pwritten}) {
            for (const char* when : {"before", "after"}) {
                if (i >= 1) {
                    moments.push_back({std::string(when) + " the pwrite of byte " + std::to_string(i),
                                       "pwritebyte:" + std::to_string(i) + ":" + when});
                }
            }
        }
        for (const char* call : {"fsync", "link", "rename"}) {
            for (long i = 1; i <= counts_[call]; ++i) {
                for (const char* when : {"before", "after"}) {
                    moments.push_back({std::string(when) + " " + call + " " + std::to_string(i),
                                       std::string(call) + ":" + std::to_string(i) + ":" + when});
                }
            }
        }
        return moments;
    }

    // Kills a run at `m`; returns what is wrong afterwards (empty: nothing).
    std::string Trial(const Moment& m, bool& landed)
    {
        const fs::path folder = work_.Path() / "trial";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path container = folder / "Res2.gob";
        WriteBytes(container, old_);

        landed = false;
        int status = 0;
        const pid_t pid = StartCli(Args(container.string()), Child(StopAt(m.stopAt)));
        if (m.stopAt.empty()) {
            std::this_thread::sleep_for(std::chrono::duration<double>(m.atSeconds));
            kill(pid, SIGKILL);
            status = WaitFor(pid);
            landed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        } else if (WaitUntilStopped(pid, &status)) {
            kill(pid, SIGKILL);
            status = WaitFor(pid);
            landed = true;
        } else {
            return "the run never reached this moment (exit status " + std::to_string(status) + ")";
        }

        std::ostringstream problems;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            // Without hard links the backup is copied under a name of its own first.
            const bool backupCopy = name == "Res2.gob.bak.tmp";
            if (name != "Res2.gob" && name != "Res2.gob.bak" && name != "Res2.gob.tmp" && !backupCopy) {
                problems << "unexpected file " << name << "; ";
            }
        }
        std::vector<uint8_t> before;
        if (!fs::exists(fs::symlink_status(container))) {
            problems << "the container is missing; ";
        } else {
            before = ReadBytes(container);
            if (before != old_ && before != new_) {
                problems << "the container is neither the old nor the new one (" << before.size() << " bytes); ";
            }
        }
        const fs::path backup = folder / "Res2.gob.bak";
        if (fs::exists(backup)) {
            if (!keepBackup_)
                problems << "a backup appeared; ";
            if (!SameBytes(backup, old_))
                problems << "the backup is not the old container; ";
        }
        if (!problems.str().empty())
            return problems.str();

        // The next run finishes the job: it converts the old container, or
        // the backup that the new one was made from, or finds nothing left.
        const CliResult again = RunCli(Args(container.string()), Child());
        if (again.exitCode != 0)
            return "the next run failed: " + again.err;
        if (!SameBytes(container, new_))
            problems << "after the next run the container is not the new one; ";
        if (fs::exists(folder / "Res2.gob.tmp"))
            problems << "the next run left a temporary file; ";
        if (fs::exists(folder / "Res2.gob.bak.tmp"))
            problems << "the next run left a copy of the backup; ";
        if (keepBackup_ && !SameBytes(backup, old_))
            problems << "after the next run the backup is wrong; ";
        if (!keepBackup_ && fs::exists(backup))
            problems << "the next run left a backup; ";
        return problems.str();
    }

    // Tries every moment; expects each to be survived and prints the count.
    void Survive(const std::vector<Moment>& moments, const std::string& what)
    {
        int tried = 0, landed = 0, survived = 0;
        std::ostringstream failures;
        for (const Moment& m : moments) {
            bool killed = false;
            const std::string problem = Trial(m, killed);
            ++tried;
            landed += killed ? 1 : 0;
            if (problem.empty()) {
                ++survived;
            } else {
                failures << "  killed " << m.label << ": " << problem << "\n";
            }
        }
        std::printf("[ kill     ] %s: %d of %d moments survived (%d killed mid-run, the rest had finished)\n",
                    what.c_str(), survived, tried, landed);
        RecordProperty("moments_tried", tried);
        RecordProperty("moments_survived", survived);
        EXPECT_EQ(survived, tried) << failures.str();
    }

    // The program's options as the variant of the run wants them: with
    // noHardLinks_, link fails as on FAT and exFAT.
    ChildOptions Child(ChildOptions options = {}) const
    {
        options.noHardLinks = noHardLinks_;
        return options;
    }

    ScratchFolder work_;
    bool keepBackup_ = true;
    bool noHardLinks_ = false;
    std::vector<uint8_t> old_, new_;
    double seconds_ = 0;
    std::map<std::string, long> counts_;
};

TEST_F(KillTest, AtTimesSpreadOverTheRun)
{
    Prepare(true);
    if (HasFatalFailure())
        return;
    Survive(TimedMoments(24), "timed kills, with backup");
}

TEST_F(KillTest, BeforeAndAfterEveryFileOperation)
{
    Prepare(true);
    if (HasFatalFailure())
        return;
    Survive(FileOperationMoments(), "kills at file operations, with backup");
}

// Converting the new container again, at another radius, from its backup.
TEST_F(KillTest, ConvertingAgainKeepsBothFiles)
{
    Prepare(true);
    if (HasFatalFailure())
        return;
    const fs::path reference = work_.Path() / "reference";
    fs::create_directories(reference);
    WriteBytes(reference / "Res2.gob", old_);
    ASSERT_EQ(RunCli(Args((reference / "Res2.gob").string(), "2")).exitCode, 0);
    const std::vector<uint8_t> again = ReadBytes(reference / "Res2.gob");
    ASSERT_NE(again, new_);

    std::vector<Moment> moments = TimedMoments(8);
    for (const Moment& m : FileOperationMoments()) {
        if (m.stopAt.rfind("link", 0) != 0)
            moments.push_back(m);
    }
    int tried = 0;
    std::ostringstream failures;
    for (const Moment& m : moments) {
        const fs::path folder = work_.Path() / "again";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path container = folder / "Res2.gob", backup = folder / "Res2.gob.bak";
        WriteBytes(container, new_);
        WriteBytes(backup, old_);
        ++tried;
        const pid_t pid = StartCli(Args(container.string(), "2"), StopAt(m.stopAt));
        int status = 0;
        if (m.stopAt.empty()) {
            std::this_thread::sleep_for(std::chrono::duration<double>(m.atSeconds));
            kill(pid, SIGKILL);
            WaitFor(pid);
        } else if (WaitUntilStopped(pid, &status)) {
            kill(pid, SIGKILL);
            WaitFor(pid);
        }  // else the run ended before this moment (fewer calls than the first run)
        std::string problem;
        if (!SameBytes(backup, old_))
            problem += "the backup changed; ";
        if (!SameBytes(container, new_) && !SameBytes(container, again))
            problem += "the container is neither; ";
        const CliResult next = RunCli(Args(container.string(), "2"));
        if (next.exitCode != 0)
            problem += "the next run failed: " + next.err;
        if (!SameBytes(container, again) || !SameBytes(backup, old_))
            problem += "the next run did not finish it; ";
        if (fs::exists(folder / "Res2.gob.tmp"))
            problem += "a temporary file is left; ";
        if (!problem.empty())
            failures << "  killed " << m.label << ": " << problem << "\n";
    }
    std::printf("[ kill     ] converting again: %d moments tried\n", tried);
    EXPECT_EQ(failures.str(), "");
}

TEST_F(KillTest, WithoutBackup)
{
    Prepare(false);
    if (HasFatalFailure())
        return;
    std::vector<Moment> moments = FileOperationMoments();
    for (const Moment& m : TimedMoments(8))
        moments.push_back(m);
    Survive(moments, "kills without backup");
}

// A file system without hard links (FAT, exFAT: SD cards and USB drives):
// the backup is a copy of the old container, made before the new one takes
// its place in one step.
TEST_F(KillTest, WithoutHardLinks)
{
    noHardLinks_ = true;
    Prepare(true);
    if (HasFatalFailure())
        return;
    std::vector<Moment> moments = FileOperationMoments();
    for (const Moment& m : TimedMoments(8))
        moments.push_back(m);
    Survive(moments, "kills without hard links, with backup");
}

}  // namespace
}  // namespace texmend::reliability
