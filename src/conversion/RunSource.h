#pragma once
// What a run reads: the container itself, or the backup the container was
// made from. Converting an already converted container again must start from
// the untouched original, never from its 16-bit copy, and must never replace
// that original with the copy, nor drop what was changed in the container
// since it was converted.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/ByteSource.h"
#include "formats/LEC_GOB.h"
#include "conversion/OpenedContainer.h"

namespace texmend {

// One way in which a container is not what converting its backup makes.
struct EntryChange {
    enum class Kind { Added, Removed, Edited, Moved };
    std::string entry;  // its name
    Kind kind = Kind::Edited;
};

// How a container stands to the backup beside it.
struct BackupComparison {
    enum class Relation {
        // Exactly what converting the backup makes, at some radius and with
        // some skip list: the same entries in the same order, every 16-bit
        // texture the backup's 8-bit texture of that name with the same
        // headers and sizes, every other entry the backup's byte for byte;
        // at least one texture converted.
        Conversion,
        // Made from the backup (one of its 8-bit textures is a 16-bit texture
        // of that name here), but changed since: `changes` says how.
        ChangedConversion,
        // Byte for byte the backup's entries: no texture converted.
        SameEntries,
        // Not made from the backup: `changes` says how the two differ.
        Unrelated,
    };
    Relation relation = Relation::Unrelated;
    // In the container's order, then the entries removed in the backup's.
    std::vector<EntryChange> changes;
};

// Compares the container's entries with the backup's. Both directories are
// read and checked; every entry is read (a material's pixels only where it
// is no converted texture). Read errors are thrown.
BackupComparison CompareWithBackup(const TGOB& containerDirectory, ByteSource& container, const TGOB& backupDirectory,
                                   ByteSource& backup);

// A regular file at `backup` that is not the container itself under a second
// name (which a run stopped between making the backup and replacing the
// container leaves behind).
bool IsBackupOf(const std::string& backup, const std::string& container);

// What a run found at CONTAINER.bak.
struct BackupFound {
    // The container is a conversion of it changed since: `changes` says how.
    bool changed = false;
    std::vector<EntryChange> changes;
    // Why it cannot be read as a container; empty when it can, or is not there.
    std::string problem;
};

// Opens and holds `backupPath` in `backup` when the container at
// `containerPath`, held in `container` with its directory read, was made from
// it: exactly a conversion of it, or one changed since. Otherwise `backup` is
// left empty. Read errors other than a malformed backup are thrown.
BackupFound OpenBackupMadeFrom(const std::string& backupPath, const std::string& containerPath,
                               OpenedContainer& container, std::optional<OpenedContainer>& backup);

// "mat\new.mat added, mat\wall.mat edited, mat\a.mat moved, mat\b.mat
// removed", at most `maxNamed` named (", and 3 more").
std::string ChangesText(const std::vector<EntryChange>& changes, size_t maxNamed = 10);

// True when the container holds a material that a run would rewrite, not
// counting those for which `skipped` is true. A material entry too short for
// its header counts: the run reports it.
bool HasMaterialToConvert(const TGOB& directory, ByteSource& container,
                          const std::function<bool(const std::string&)>& skipped);

// True when the container holds no material a run would rewrite and at
// least one 16-bit texture material: it is a converted container.
bool IsConvertedContainer(const TGOB& directory, ByteSource& container);

}  // namespace texmend
