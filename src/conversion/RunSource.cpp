/*
 * Decides how a container stands to the .bak file beside it, so that a run can start from the
 * original instead of its converted copy. Entries are paired by name and occurrence (Partners).
 * The pairs whose order survives are the longest increasing run of backup indices (KeptInOrder).
 * Each pair is compared either as an 8-bit texture turned into a 16-bit one (IsConversionOf) or
 * byte for byte, and the list of changes plus whether any conversion was seen give the relation.
 * OpenBackupMadeFrom keeps the backup open only when that relation shows the container was made
 * from it.
 */
#include "conversion/RunSource.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "common/Errors.h"
#include "common/Utf8Path.h"
#include "formats/LEC_MAT.h"
#include "conversion/MatEntry.h"
#include "conversion/RunTexts.h"
#include "platform/FileStatus.h"

namespace texmend {

namespace {

// The type and depth of a non-empty material entry; nothing for an entry that
// is no material or too short for a material's header.
std::optional<MATKind> KindOf(const TGOBEntry& entry, ByteSource& source)
{
    // Empty entries and names that are not material names are left out before any byte is read.
    if (entry.Length == 0 || !IsMatEntryName(entry.NameString()))
        return std::nullopt;
    // The length is checked against the whole header, though only the first kMatKindSize bytes are
    // read to peek at the type and depth.
    if (uint64_t(entry.Length) < kMatHeaderSize)
        return std::nullopt;
    std::array<uint8_t, kMatKindSize> head{};
    source.ReadAt(uint64_t(entry.Offset), head);
    return PeekMatKind(head);
}

bool IsEightBitTexture(const std::optional<MATKind>& kind)
{
    return kind && IsMaterialToConvert(kind->MatType, kind->BitsPerPixel);
}

bool IsSixteenBitTexture(const std::optional<MATKind>& kind)
{
    return kind && kind->MatType == kMatTypeTexture && kind->BitsPerPixel == 16;
}

// The `length` bytes at `a` of one source and at `b` of another are the same.
bool SameBytes(ByteSource& one, uint64_t a, ByteSource& other, uint64_t b, uint64_t length)
{
    // Compares in pieces of at most 64 KiB, so memory stays bounded whatever the length. The
    // buffers are sized to the first piece: a 100-byte length gives 100-byte buffers and a single
    // pass.
    constexpr uint64_t kPiece = 64 * 1024;
    std::vector<uint8_t> x(size_t(std::min(length, kPiece))), y(x.size());
    for (uint64_t done = 0; done < length;) {
        const size_t n = size_t(std::min(length - done, kPiece));
        one.ReadAt(a + done, std::span<uint8_t>(x.data(), n));
        other.ReadAt(b + done, std::span<uint8_t>(y.data(), n));
        if (!std::equal(x.begin(), x.begin() + ptrdiff_t(n), y.begin()))
            return false;
        done += n;
    }
    return true;
}

bool SameEntryBytes(const TGOBEntry& now, ByteSource& container, const TGOBEntry& before, ByteSource& backup)
{
    // Unequal lengths differ without a read, and two zero-length entries are equal without one.
    return now.Length == before.Length && (now.Length == 0 || SameBytes(container, uint64_t(now.Offset), backup,
                                                                        uint64_t(before.Offset), uint64_t(now.Length)));
}

// The 16-bit texture material `now` is what converting the 8-bit `before`
// makes: the header the same but for its colour format, the records byte
// for byte, the same textures (sizes, transparency, mipmaps) with their
// pixels at two bytes, and nothing after the last.
bool IsConversionOf(const TGOBEntry& now, ByteSource& container, const TGOBEntry& before, ByteSource& backup)
{
    MATLayout after, original;
    try {
        after = ReadMatLayout(container, uint64_t(now.Offset), uint64_t(now.Length));
        original = ReadMatLayout(backup, uint64_t(before.Offset), uint64_t(before.Length));
    } catch (const FormatError&) {
        return false;  // the run copies an unreadable material unchanged
    }
    const TMATHeader& a = after.Header;
    const TMATHeader& o = original.Header;
    // Every header field but BitsPerPixel must match. BitsPerPixel must be 16, since converting
    // changes only the colour format.
    const bool sameHeader = a.Word0 == o.Word0 && a.Word1 == o.Word1 && a.MatType == o.MatType &&
                            a.RecordCount == o.RecordCount && a.TextureCount == o.TextureCount &&
                            a.Word16 == o.Word16 && a.Word17 == o.Word17 && a.Word18 == o.Word18;
    // Textures must compare equal, which checks sizes, transparency and mipmaps. End equal to the
    // entry's length makes any bytes after the last texture count as a change.
    if (!sameHeader || a.BitsPerPixel != 16 || after.Textures != original.Textures ||
        after.RecordsEnd != original.RecordsEnd || after.End != uint64_t(now.Length)) {
        return false;
    }
    // Only the records between the header and RecordsEnd are compared byte for byte. The pixels
    // differ by design, and their layout is already checked through Textures.
    return SameBytes(container, uint64_t(now.Offset) + kMatHeaderSize, backup, uint64_t(before.Offset) + kMatHeaderSize,
                     after.RecordsEnd - kMatHeaderSize);
}

// Indices (into `sequence`) of a longest strictly increasing subsequence.
std::vector<size_t> LongestIncreasing(const std::vector<size_t>& sequence)
{
    // tails[k] is the index of the smallest value that ends an increasing run of length k+1.
    // lower_bound replaces the first tail that is not smaller, which keeps the runs strictly
    // increasing.
    std::vector<size_t> tails;  // index in `sequence` of the smallest tail of each length
    std::vector<size_t> previous(sequence.size(), SIZE_MAX);
    for (size_t i = 0; i < sequence.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                                         [&](size_t tail, size_t value) { return sequence[tail] < value; });
        if (at != tails.begin())
            previous[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<size_t> kept;
    // Walks back from the last tail through the previous links. For 0,2,1,3, tails ends as [0,2,3]
    // and the walk gives indices 0,2,3 (values 0,1,3).
    for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = previous[i])
        kept.push_back(i);
    std::reverse(kept.begin(), kept.end());
    return kept;
}

const char* KindText(EntryChange::Kind kind)
{
    switch (kind) {
    case EntryChange::Kind::Added:
        return "added";
    case EntryChange::Kind::Removed:
        return "removed";
    case EntryChange::Kind::Edited:
        return "edited";
    case EntryChange::Kind::Moved:
        return "moved";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

// For each of the container's entries, the backup's entry it is paired
// with, else SIZE_MAX. Entries are paired by their whole name, which a
// conversion carries unchanged; the k-th entry of a name with the backup's
// k-th of it.
std::vector<size_t> Partners(const std::vector<TGOBEntry>& now, const std::vector<TGOBEntry>& before)
{
    // The key is the name together with its occurrence number, so the second mat\a.mat in the
    // backup is keyed (name, 1). seen counts occurrences per name.
    std::map<std::pair<std::array<uint8_t, kGobNameSize>, size_t>, size_t> backupIndex;
    {
        std::map<std::array<uint8_t, kGobNameSize>, size_t> seen;
        for (size_t i = 0; i < before.size(); ++i)
            backupIndex.emplace(std::make_pair(before[i].Name, seen[before[i].Name]++), i);
    }
    std::vector<size_t> partner(now.size(), SIZE_MAX);
    std::map<std::array<uint8_t, kGobNameSize>, size_t> seen;
    for (size_t i = 0; i < now.size(); ++i) {
        // The k-th occurrence here looks up the backup's k-th occurrence. Occurrences beyond the
        // backup's count stay SIZE_MAX and are reported Added.
        const auto found = backupIndex.find(std::make_pair(now[i].Name, seen[now[i].Name]++));
        if (found != backupIndex.end())
            partner[i] = found->second;
    }
    return partner;
}

// The paired entries whose order is kept: a longest run in the backup's order.
std::vector<bool> KeptInOrder(const std::vector<size_t>& partner)
{
    // Collects backup indices in the container's order, so an increasing run means the same
    // relative order. Paired entries outside the longest run are reported Moved when their bytes
    // are the same.
    std::vector<size_t> pairedNow, order;
    for (size_t i = 0; i < partner.size(); ++i) {
        if (partner[i] != SIZE_MAX) {
            pairedNow.push_back(i);
            order.push_back(partner[i]);
        }
    }
    std::vector<bool> inOrder(partner.size(), false);
    for (size_t k : LongestIncreasing(order))
        inOrder[pairedNow[k]] = true;
    return inOrder;
}

}  // namespace

BackupComparison CompareWithBackup(const TGOB& containerDirectory, ByteSource& containerFile,
                                   const TGOB& backupDirectory, ByteSource& backupFile)
{
    // The headers are read a word at a time, mostly forward through both files.
    constexpr size_t kWindow = 256 * 1024;
    BufferedSource container(containerFile, kWindow);
    BufferedSource backup(backupFile, kWindow);
    const std::vector<TGOBEntry>& now = containerDirectory.Entries;
    const std::vector<TGOBEntry>& before = backupDirectory.Entries;

    const std::vector<size_t> partner = Partners(now, before);
    std::vector<bool> paired(before.size(), false);
    // Backup entries with no partner are reported Removed after all the container's entries.
    for (const size_t k : partner) {
        if (k != SIZE_MAX)
            paired[k] = true;
    }
    const std::vector<bool> inOrder = KeptInOrder(partner);

    BackupComparison result;
    bool madeFrom = false;
    for (size_t i = 0; i < now.size(); ++i) {
        const std::string name = now[i].NameString();
        if (partner[i] == SIZE_MAX) {
            result.changes.push_back({name, EntryChange::Kind::Added});
            continue;
        }
        const TGOBEntry& original = before[partner[i]];
        bool same = false;
        // An 8-bit texture paired with a 16-bit one marks the container as made from the backup,
        // even when that pair is then found edited. This is what separates ChangedConversion from
        // Unrelated.
        if (IsEightBitTexture(KindOf(original, backup)) && IsSixteenBitTexture(KindOf(now[i], container))) {
            madeFrom = true;
            same = IsConversionOf(now[i], container, original, backup);
        } else {
            same = SameEntryBytes(now[i], container, original, backup);
        }
        // An edited entry is not reported as moved as well.
        if (!same)
            result.changes.push_back({name, EntryChange::Kind::Edited});
        else if (!inOrder[i])
            result.changes.push_back({name, EntryChange::Kind::Moved});
    }
    for (size_t i = 0; i < before.size(); ++i) {
        if (!paired[i])
            result.changes.push_back({before[i].NameString(), EntryChange::Kind::Removed});
    }

    using Relation = BackupComparison::Relation;
    // For example, one converted texture plus one new entry gives ChangedConversion with a single
    // Added change.
    if (madeFrom)
        result.relation = result.changes.empty() ? Relation::Conversion : Relation::ChangedConversion;
    else
        result.relation = result.changes.empty() ? Relation::SameEntries : Relation::Unrelated;
    return result;
}

bool IsBackupOf(const std::string& backup, const std::string& container)
{
    if (!IsRegularFile(backup))
        return false;
    std::error_code ec;
    // Any error from equivalent gives false, as do two names for the same file.
    const bool same = std::filesystem::equivalent(PathFromUtf8(backup), PathFromUtf8(container), ec);
    return !ec && !same;
}

BackupFound OpenBackupMadeFrom(const std::string& backupPath, const std::string& containerPath,
                               OpenedContainer& container, std::optional<OpenedContainer>& backup)
{
    BackupFound found;
    if (!IsBackupOf(backupPath, containerPath))
        return found;
    // The backup is reset on every outcome except Conversion and ChangedConversion, so the caller
    // can tell from the optional whether to read it.
    backup.emplace(backupPath);
    try {
        backup->LoadDirectory();
    } catch (const FormatError& e) {
        // No container at all: nothing can have been made from it.
        found.problem = ContainerProblem(e);
        backup.reset();
        return found;
    }
    BackupComparison comparison =
        CompareWithBackup(container.directory, container.bytes, backup->directory, backup->bytes);
    using Relation = BackupComparison::Relation;
    if (comparison.relation == Relation::ChangedConversion) {
        found.changed = true;
        found.changes = std::move(comparison.changes);
    } else if (comparison.relation != Relation::Conversion) {
        backup.reset();
    }
    return found;
}

std::string ChangesText(const std::vector<EntryChange>& changes, size_t maxNamed)
{
    std::string text;
    // At least one change is named even when maxNamed is 0. Twelve changes with maxNamed 10 give
    // ten names, then ", and 2 more".
    const size_t named = std::min(changes.size(), std::max<size_t>(maxNamed, 1));
    for (size_t i = 0; i < named; ++i)
        text += (i == 0 ? "" : ", ") + changes[i].entry + " " + KindText(changes[i].kind);
    if (named < changes.size())
        text += ", and " + std::to_string(changes.size() - named) + " more";
    return text;
}

bool HasMaterialToConvert(const TGOB& directory, ByteSource& container,
                          const std::function<bool(const std::string&)>& skipped)
{
    for (const TGOBEntry& entry : directory.Entries) {
        if (entry.Length == 0 || !IsMatEntryName(entry.NameString()))
            continue;
        const std::optional<MATKind> kind = KindOf(entry, container);
        // An entry whose kind cannot be peeked, because it is too short, counts as one to convert
        // so that the run reports it.
        const bool toConvert = !kind || IsMaterialToConvert(kind->MatType, kind->BitsPerPixel);
        // skipped may be an empty std::function; testing it first avoids calling it.
        if (toConvert && !(skipped && skipped(entry.NameString())))
            return true;
    }
    return false;
}

bool IsConvertedContainer(const TGOB& directory, ByteSource& container)
{
    // Any material left to rewrite means the container is not converted. A container without even
    // one 16-bit texture is not converted either.
    if (HasMaterialToConvert(directory, container, nullptr))
        return false;
    return std::any_of(directory.Entries.begin(), directory.Entries.end(),
                       [&](const TGOBEntry& entry) { return IsSixteenBitTexture(KindOf(entry, container)); });
}

}  // namespace texmend
