/*
 * Answers every question a conversion or restore run asks from public fields the test sets
 * beforehand, and appends what the run tells it to vectors the test inspects afterwards. All
 * confirmation questions go into one `questions` vector, so a test can check both how many were
 * asked and in what order. Only ConfirmConvertChanged and ConfirmRestoreOverChanged write
 * `changes` and `keptAt`, and each overwrites them. Convert hands this object to ConvertContainer
 * as the run's host, then passes the result to the virtual Record, which subclasses may replace.
 * The palette overload builds a GamePalettes table and forwards to the RunContext form.
 */
#pragma once
// A scripted run host; scratch folders, snapshots and whole-file reads and
// writes come from ScratchFolder.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "conversion/BackupRestore.h"
#include "formats/ByteSource.h"
#include "conversion/ContainerRun.h"
#include "conversion/LevelPalettes.h"
#include "ScratchFolder.h"

namespace texmend::test {

namespace fs = std::filesystem;

// Answers the run's questions from its fields and records what it was told.
struct ScriptedHost : RunHost, RestoreHost {
    bool overwriteBackup = true;
    std::optional<float> radius = 1.0f;
    bool useSkipList = true;
    bool keepBackup = true;
    bool convertPackTextures = false;
    bool confirmPackTextures = false;  // ConfirmConvertPackTextures's answer
    bool confirmRestore = true;
    bool convertChanged = false;      // ConfirmConvertChanged's answer
    bool restoreOverChanged = false;  // ConfirmRestoreOverChanged's answer
    // CancelRequested compares this with `lastEntry`, which EntryStarted sets. The default of -1
    // never cancels; with 3, cancelling is requested from the moment entry 3 starts and on every
    // later check.
    int cancelAtEntry = -1;           // CancelRequested() turns true once this entry has started
    std::function<void(int32_t)> onEntry;

    std::vector<std::string> questions, refusals, captions;
    // Both changed-container questions overwrite these, so after several questions they hold only
    // the last one's text.
    std::string changes, keptAt;  // what the last question about a changed container named
    // Each SetBusy call is appended in order, so {true, false} means exactly one busy span that
    // was closed.
    std::vector<bool> busy;
    // The -1 defaults show that RunStarted or EntryStarted was never called.
    int32_t started = -1, lastEntry = -1, processEvents = 0, skipQuestions = 0;
    std::string finished;
    // Record overwrites these -1 figures only for a finished outcome, so they show that no run
    // finished.
    RunFigures figures{-1, -1, -1, {}};
    bool cancelled = false;

    bool ConfirmOverwriteBackup(TGame, const std::string& q) override
    {
        questions.push_back(q);
        return overwriteBackup;
    }
    std::optional<float> Radius() override { return radius; }
    void SetBusy(bool b) override { busy.push_back(b); }
    void RunStarted(int32_t count) override { started = count; }
    void EntryStarted(int32_t i, int32_t, const std::string& caption, const std::string&) override
    {
        lastEntry = i;
        captions.push_back(caption);
        if (onEntry)
            onEntry(i);
    }
    void ProcessEvents() override { ++processEvents; }
    // Once `lastEntry` reaches the threshold it never falls back, so every later check also
    // reports a cancel.
    bool CancelRequested() override { return cancelAtEntry >= 0 && lastEntry >= cancelAtEntry; }
    bool UseSkipList() override
    {
        ++skipQuestions;
        return useSkipList;
    }
    bool KeepBackup() override { return keepBackup; }
    bool ConfirmConvertChanged(TGame, const std::string& q, const std::string& c, const std::string& k) override
    {
        questions.push_back(q);
        changes = c;
        keptAt = k;
        return convertChanged;
    }
    bool ConvertPackTextures() override { return convertPackTextures; }
    bool ConfirmConvertPackTextures(TGame, const std::string& q) override
    {
        questions.push_back(q);
        return confirmPackTextures;
    }
    bool ConfirmRestore(TGame, const std::string& q) override
    {
        questions.push_back(q);
        return confirmRestore;
    }
    bool ConfirmRestoreOverChanged(TGame, const std::string& q, const std::string& d, const std::string& k) override
    {
        questions.push_back(q);
        changes = d;
        keptAt = k;
        return restoreOverChanged;
    }
    void RestoreRefused(TGame, const std::string& m) override { refusals.push_back(m); }
    void BackupMissing(TGame, const std::string& m) override { refusals.push_back(m); }

    // Converts with this host and records how the run ended.
    RunOutcome Convert(const std::string& container, TGame game, RunContext context)
    {
        // The run drives every callback above through `*this` before Record sees its result.
        const RunResult result = ConvertContainer(container, game, *this, context);
        Record(result);
        return result.outcome;
    }
    // The same with the game's table of level colormaps loaded into `palettes`.
    RunOutcome Convert(const std::string& container, TGame game, PaletteSet& palettes, int32_t& matCount,
                       const SkipList* skipList = nullptr)
    {
        // The table is a local, so it exists only for this one run; the palettes it loads land in
        // the caller's `palettes`.
        GamePalettes table(game, palettes);
        return Convert(container, game, RunContext{table, matCount, skipList});
    }
    // A radius refusal goes into the same `refusals` vector as RestoreRefused and BackupMissing,
    // so tests read every refusal in one place.
    virtual void Record(const RunResult& result)
    {
        switch (result.outcome) {
        case RunOutcome::RadiusRefused:
            refusals.push_back(result.message);
            break;
        case RunOutcome::Cancelled:
            cancelled = true;
            break;
        case RunOutcome::Finished:
        case RunOutcome::FinishedFromBackup:
            figures = result.figures;
            finished = result.message;
            break;
        default:
            break;
        }
    }
};

}  // namespace texmend::test
