#pragma once
// One conversion run over a game's container: every entry is copied in
// directory order into CONTAINER.tmp, texture materials converted on the way,
// then the new container takes the old one's place (the old one kept as
// CONTAINER.bak or not). The run asks and tells its caller everything through
// RunHost; it never shows anything itself.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/Game.h"
#include "conversion/PaletteSource.h"
#include "conversion/RunTexts.h"
#include "conversion/SkipList.h"
#include "conversion/TexturePacks.h"

namespace texmend {

// What a finished run did with the material entries it met.
struct RunFigures {
    int32_t converted = 0;  // texture materials rewritten at 16 bits per pixel
    int32_t copied = 0;     // copied as they were: already 16-bit, or not texture materials
    int32_t skipped = 0;    // on the skip list, copied as they were
    // Texture materials that cannot be read as the game reads them (cut
    // short, a foreign header, sizes that do not fit), copied as they were.
    std::vector<NotConvertedMaterial> notConverted;
    // Texture materials left as they are for the texture packs installed for
    // the game that replace them: each pack that replaces any, with how many.
    std::vector<PackLeft> leftForPacks = {};
    // The packs that could not be read, each named with why (passed over).
    std::vector<std::string> packFaults = {};
};

// The caller's side of a run: its questions, and what it hears while the run
// goes on (how the run ended comes back as its RunResult). Defaults do
// nothing and answer "no", except Radius (1) and KeepBackup (yes): a host
// that overrides nothing converts with the usual radius and keeps the old
// container as the backup.
class RunHost {
public:
    virtual ~RunHost() = default;
    // The container is a conversion of CONTAINER.bak: the run converts the
    // backup again into the container and leaves the backup as it is, without
    // asking ConfirmOverwriteBackup. `notice` is ConvertingBackupNotice. Also
    // told, with InterruptedReplaceRunNotice, when the run found no container
    // but an interrupted replace (IsInterruptedReplace): it put the backup
    // back and converts it, keeping it as the backup without asking KeepBackup.
    virtual void ConvertingBackup(TGame, const std::string& /*notice*/) {}
    // The container was converted from CONTAINER.bak and changed since (an
    // entry added, removed, edited or moved): may the run convert the backup
    // again, keeping the changed container at `keptAt`? `question` is
    // ConvertChangedQuestion; `changes` names up to ten changed entries
    // (ChangesText). Asked before ConfirmOverwriteBackup would be.
    virtual bool ConfirmConvertChanged(TGame, const std::string& /*question*/, const std::string& /*changes*/,
                                       const std::string& /*keptAt*/)
    {
        return false;
    }
    // CONTAINER.bak exists: may the run go on (and later replace it)?
    virtual bool ConfirmOverwriteBackup(TGame, const std::string& /*question*/) { return false; }
    // The radius as the user gave it, parsed with ParseRadiusText.
    virtual std::optional<float> Radius() { return 1.0f; }
    // Set when the run starts working on files, cleared when it ends however
    // it ends, before the run returns or throws.
    virtual void SetBusy(bool) {}
    // The run will go through `count` entries.
    virtual void RunStarted(int32_t /*count*/) {}
    // Entry `index` (0-based) of `count` is next; `caption` is the game's progress text.
    virtual void EntryStarted(int32_t /*index*/, int32_t /*count*/, const std::string& /*caption*/,
                              const std::string& /*entryName*/)
    {
    }
    // Let the user interface react: called once per entry, once after the
    // last one, and at least every 50 ms while a large entry is converted.
    virtual void ProcessEvents() {}
    // Looked at after each entry's ProcessEvents; true ends the run with
    // nothing changed.
    virtual bool CancelRequested() { return false; }
    // Asked for every material entry: is the skip list in use?
    virtual bool UseSkipList() { return false; }
    // Asked once, as the run starts on the files: convert the textures an
    // installed texture pack replaces too? When not, they are left for the
    // pack, for this run only.
    virtual bool ConvertPackTextures() { return false; }
    // Asked once, when ConvertPackTextures said no and an installed pack
    // replaces a texture of the container: convert those textures after all?
    // `question` names the packs and how many each replaces. No (the
    // default) leaves them for the packs.
    virtual bool ConfirmConvertPackTextures(TGame, const std::string& /*question*/) { return false; }
    // Asked once, when the new container is complete: keep the old one as
    // CONTAINER.bak? Not asked when the run converted the backup, nor when it
    // put back the backup of an interrupted replace (which it keeps).
    virtual bool KeepBackup() { return true; }
};

enum class RunOutcome {
    NoContainer,         // no file at the path: nothing done
    BackupDeclined,      // the user kept the existing backup: nothing done
    ChangedDeclined,     // the user kept a container changed since its conversion: nothing done
    RadiusRefused,       // nothing done
    Cancelled,           // container unchanged, temporary file removed
    Finished,            // the new container is in place
    FinishedFromBackup,  // converted again from CONTAINER.bak, which is unchanged
    NothingToConvert,    // already converted (or empty) and no backup to start from: nothing done
};

// How a run ended.
struct RunResult {
    RunOutcome outcome = RunOutcome::NoContainer;
    // What to show for it: RadiusRefused: kRadiusNotANumber or kRadiusZero;
    // NothingToConvert: NothingToConvertNotice, NoEntriesNotice or
    // UnreadableBackupNotice; Cancelled: kCancelledCaption;
    // Finished and FinishedFromBackup: FinishedCaption(matCount); otherwise empty.
    std::string message;
    // What the run did with the material entries: set when it finished.
    RunFigures figures;
    // Where the container that was changed since its conversion is kept
    // (FinishedFromBackup after ConfirmConvertChanged); empty otherwise.
    std::string keptAt;
};

struct RunContext {
    PaletteSource& palettes;             // loaded by the run from what it reads; gives each material its palette
    int32_t& matCount;                   // material entries met, added to
    const SkipList* skipList = nullptr;  // consulted when the host says it is in use
};

// What a run over a container writes beside it, as far as the files tell.
struct SpaceForecast {
    // The new container as the run forecasts it: from the container, or from
    // CONTAINER.bak where the run may start from it (the longer of the two).
    uint64_t newContainer = 0;
    // The container the run replaces (the backup an interrupted replace puts
    // back): what keeping it as a copy takes where the volume has no hard links.
    uint64_t oldContainer = 0;
};
// nullopt when neither file reads as a container.
std::optional<SpaceForecast> ForecastSpace(const std::string& containerPath);

// Converts the container at `containerPath`, or, when the container is
// exactly a conversion of CONTAINER.bak (CompareWithBackup), converts that
// backup into the container again; one changed since only when the host
// agrees, and then the changed container is kept beside the new one.
// Errors come as the error family's own kinds (FormatError for a malformed
// container, IoError for a file the system refused, AccessDeniedError when
// the folder refuses the user the right to write, Error otherwise, out of
// memory among them), their message prefixed with the container (or the
// backup) and the entry; the container and any backup are then as they were
// and no temporary file is left. The container is held against other copies
// of the program from the first read to the end of the run.
RunResult ConvertContainer(const std::string& containerPath, TGame game, RunHost& host, RunContext context);

}  // namespace texmend
