// texmend-cli convert: one conversion run, answered from the options and,
// for the backup question, from the terminal.
#include <cstdio>
#include <memory>
#include <optional>

#include "cli/Commands.h"
#include "cli/Console.h"
#include "conversion/ContainerRun.h"
#include "conversion/LevelPalettes.h"
#include "common/Errors.h"
#include "cli/ProgressBar.h"
#include "conversion/ShadowedMaterials.h"
#include "conversion/SkipList.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"

namespace texmend::cli {

namespace {

// Counted(1, "material", "materials") gives "1 material"; 0 and 2 give the plural.
std::string Counted(int n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Answers the conversion run's questions from the options and the terminal, drives the progress
// bar, and records what a declined question leaves for RunConvert's error message.
class CliRunHost final : public RunHost {
public:
    CliRunHost(const CliOptions& options, bool useSkipList)
        : options_(options), useSkipList_(useSkipList), progress_(!options.quiet && StderrIsTerminal(), StderrColumns())
    {
        progress_.Start();
    }

    // Only --yes rebuilds a container changed since its conversion: a
    // question on the terminal is too easily answered in passing.
    bool ConfirmConvertChanged(TGame, const std::string&, const std::string& changes,
                               const std::string& keptAt) override
    {
        // Kept so that the ChangedDeclined message can name the changes and where the changed
        // container would be kept.
        changes_ = changes;
        keptAt_ = keptAt;
        return options_.yes;
    }
    bool ConfirmOverwriteBackup(TGame, const std::string& question) override
    {
        if (options_.yes)
            return true;
        // With no terminal there is nobody to ask; the flag lets RunConvert say that --yes is
        // needed.
        if (!StdinIsTerminal()) {
            refusedWithoutTerminal_ = true;
            return false;
        }
        return AskYesNo(question);
    }
    void ConvertingBackup(TGame, const std::string& notice) override
    {
        if (!options_.quiet)
            PrintResult(notice);
    }
    std::optional<float> Radius() override { return ParseRadiusText(options_.radiusText, '.'); }
    void RunStarted(int32_t) override { progress_.Start(); }
    void EntryStarted(int32_t index, int32_t count, const std::string&, const std::string& entryName) override
    {
        progress_.Entry(index, count, entryName);
    }
    void ProcessEvents() override { progress_.Tick(); }
    // Set by the handlers CatchInterrupts installed at the start of RunConvert.
    bool CancelRequested() override { return Interrupted(); }
    bool UseSkipList() override { return useSkipList_; }
    // Asked when the new container is complete: every entry is done.
    bool KeepBackup() override
    {
        // The bar shows completion before the keep decision is returned.
        progress_.Complete();
        return options_.keepBackup;
    }
    bool ConvertPackTextures() override { return options_.convertPackTextures; }
    // The run is over, however it ended: the bar makes way for the result.
    void ClearProgress() { progress_.Clear(); }

    bool RefusedWithoutTerminal() const { return refusedWithoutTerminal_; }
    const std::string& Changes() const { return changes_; }
    const std::string& KeptAt() const { return keptAt_; }

private:
    const CliOptions& options_;
    bool useSkipList_;
    ProgressBar progress_;
    bool refusedWithoutTerminal_ = false;
    std::string changes_, keptAt_;
};

}  // namespace

int RunConvert(const CliOptions& options)
{
    // Ctrl+C ends the run through its cancel path: the container stays as it
    // was and the temporary file is removed.
    CatchInterrupts();
    const std::string& container = options.container;
    const std::string backup = container + ".bak";
    const std::optional<TGame> containerGame = ContainerGame(options, Command::Convert);
    if (!containerGame)
        return kExitFailure;
    const TGame game = *containerGame;

    std::string skipListPath;
    const std::optional<SkipList> skipList = LoadSkipList(options, skipListPath);
    if (skipList && !options.quiet)
        PrintResult(SkipListInUse(skipListPath, *skipList));
    // Built after the skip-list line is printed, because its constructor starts the progress bar.
    CliRunHost host(options, skipList.has_value());
    // The backup an interrupted replace left is kept whatever --no-backup says.
    const bool keepsBackup = options.keepBackup || IsInterruptedReplace(container);
    // Owned here and alive for the whole of ConvertContainer, which gets a reference.
    const std::unique_ptr<PaletteSource> palettes = OwnGamePalettes(game);
    // Filled in by the run through RunContext and used as the total in the figures.
    int32_t matCount = 0;
    const RunResult result =
        ConvertContainer(container, game, host, RunContext{*palettes, matCount, skipList ? &*skipList : nullptr});
    const RunOutcome outcome = result.outcome;
    // These outcomes clear the bar before their lines; the others print their error without
    // clearing it here.
    if (outcome == RunOutcome::Cancelled || outcome == RunOutcome::Finished ||
        outcome == RunOutcome::FinishedFromBackup) {
        host.ClearProgress();
    }

    switch (outcome) {
    case RunOutcome::NoContainer:
        PrintError(container + ": no such file");
        return kExitFailure;
    case RunOutcome::BackupDeclined:
        // An interrupt during the backup question makes AskYesNo answer no, so this is reported as
        // a cancel with status 130, not as a refusal.
        if (Interrupted()) {
            PrintError(container + ": " + kCancelledCaption);
            return kExitInterrupted;
        }
        // Tells a missing terminal apart from an explicit "n" answer.
        if (host.RefusedWithoutTerminal()) {
            PrintError(backup + ": " + GameName(game) +
                       " backup file exists; --yes overwrites it (there is no terminal to ask)");
        } else {
            PrintError(backup + ": backup kept; " + container + " not converted");
        }
        return kExitFailure;
    case RunOutcome::ChangedDeclined:
        PrintError(PrintableName(ChangedSinceText(container, host.Changes())) + "; --yes converts " + backup +
                   " again and keeps the changed container as " + host.KeptAt());
        return kExitFailure;
    case RunOutcome::RadiusRefused:
        PrintError(container + ": " + result.message);
        return kExitFailure;
    case RunOutcome::Cancelled:
        PrintError(container + ": " + kCancelledCaption);
        return kExitInterrupted;
    case RunOutcome::NothingToConvert:
        // Nothing to convert still counts as success.
        PrintResult(result.message);
        return kExitSuccess;
    case RunOutcome::Finished:
    case RunOutcome::FinishedFromBackup:
        break;
    }
    // How the counts relate: every material met is converted, copied or skipped.
    const RunFigures& f = result.figures;
    // With 10 materials, 6 converted, 3 copied and 1 skipped: "of its 10 materials, 6 textures
    // converted, 3 copied unchanged (already 16-bit or not a texture), 1 skipped".
    std::string figures = "of its " + Counted(matCount, "material", "materials") + ", " +
                          Counted(f.converted, "texture", "textures") + " converted, " + std::to_string(f.copied) +
                          " copied unchanged (already 16-bit or not a texture), " + std::to_string(f.skipped) +
                          " skipped";
    int32_t leftForPacks = 0;
    // The materials left, summed over all packs; nothing is added at zero.
    for (const PackLeft& left : f.leftForPacks)
        leftForPacks += left.materials;
    if (leftForPacks > 0)
        figures += ", " + std::to_string(leftForPacks) + " left for texture packs";
    const std::vector<std::string> paths = {container, backup};
    // The run converted the backup again and kept the changed container under another name, which
    // is also kept whole in the line.
    if (outcome == RunOutcome::FinishedFromBackup && !result.keptAt.empty()) {
        PrintResult("Converted " + container + " again from " + backup + ": " + figures +
                        "; the backup is kept as it was, and the changed container as " + result.keptAt,
                    {container, backup, result.keptAt});
    } else if (outcome == RunOutcome::FinishedFromBackup) {
        PrintResult(
            "Converted " + container + " again from " + backup + ": " + figures + "; the backup is kept as it was",
            paths);
    } else if (keepsBackup) {
        PrintResult("Converted " + container + ": " + figures + "; the old container is " + backup, paths);
    } else {
        PrintResult("Converted " + container + ": " + figures + "; the old container was not kept", paths);
    }
    // The reports follow the main line, and result.message always comes last.
    if (!f.notConverted.empty())
        PrintResult(PrintableName(NotConvertedReport(f.notConverted)));
    if (const std::string shadowed = ShadowedMaterialsReport(ShadowedMaterials(container)); !shadowed.empty())
        PrintResult(PrintableName(shadowed));
    for (const std::string& line : f.packFaults)
        PrintResult(PrintableName(line));
    for (const std::string& line : PackReport(f.leftForPacks))
        PrintResult(PrintableName(line));
    PrintResult(result.message);
    return kExitSuccess;
}

}  // namespace texmend::cli
