#pragma once
// The texts a conversion run shows (its captions, questions and notices) and
// the reading of the blur radius the user types; the windows and the command
// line show and parse them the same way.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "conversion/Game.h"

namespace texmend {

inline constexpr const char* kCancelledCaption = "Conversion canceled";
inline constexpr const char* kRadiusNotANumber = "Gaussian blur radius is not a real number.";
inline constexpr const char* kRadiusZero = "Gaussian blur radius must not be zero.";

// "Finished converting N MAT textures"
std::string FinishedCaption(int32_t matCount);
// "Jedi Knight - processing file 3 of 120"
std::string ProgressCaption(TGame game, int32_t index1, int32_t count);
// "Jedi Knight backup file exists. Overwrite?"
std::string OverwriteBackupQuestion(TGame game);
// "Res2.gob is already converted; converting its backup Res2.gob.bak again"
// (the container's file name, without its folder).
std::string ConvertingBackupNotice(const std::string& containerPath);
// "Res2.gob was missing; converting its backup Res2.gob.bak": a run that
// found an interrupted replace and put the backup back first.
std::string InterruptedReplaceRunNotice(const std::string& containerPath);
// What an interrupted replace at `containerPath` is, for the player (the path
// in full, then file names), with `convert` and `restore` the names of what
// the player has to convert and to restore ("GO", "Restore"): "... is
// missing: a conversion was stopped while it put the new file in place. ..."
std::string InterruptedReplaceNotice(const std::string& containerPath, const std::string& convert,
                                     const std::string& restore);
// "Res2.gob is already converted; nothing is left to convert", or, when the
// textures left are all on the skip list, "Res2.gob: every 8-bit texture in
// it is on the skip list; nothing is left to convert".
std::string NothingToConvertNotice(const std::string& containerPath, bool allSkipped = false);
// "Res2.gob holds no entries; nothing to convert"
std::string NoEntriesNotice(const std::string& containerPath);
// "Res2.gob has nothing left to convert, and its backup Res2.gob.bak cannot
// be read: <why>" (`why` as ContainerProblem says it).
std::string UnreadableBackupNotice(const std::string& containerPath, const std::string& why);

// What is wrong with a file that cannot be read as a container, in the
// player's words: "it is cut short (its directory runs past the end of the
// file)", "it is empty", "it is not a game container (it does not begin with
// "GOB ")"; another FormatError's own text otherwise.
std::string ContainerProblem(const FormatError& error);

// The file at which a container that is put aside is kept: CONTAINER +
// ".replaced", or ".replaced2", ".replaced3"... when that name is taken.
std::string ReplacedContainerPath(const std::string& containerPath);

// "Res2.gob was changed since it was converted from Res2.gob.bak:
// mat\new.mat added, mat\wall.mat edited" (`changes` as ChangesText says
// them).
std::string ChangedSinceText(const std::string& containerPath, const std::string& changes);
// The window's question: ChangedSinceText, then "Convert Res2.gob.bak again?
// Yes converts the backup again and keeps the changed container as
// Res2.gob.replaced; No leaves both files as they are."
std::string ConvertChangedQuestion(const std::string& containerPath, const std::string& changes,
                                   const std::string& keptAt);

// The radius as typed, for a message: in quotes, cut to about 40 characters
// with "...".
std::string QuotedRadiusText(const std::string& text);

// "Not enough space on the disk that holds "<folder>": <what> needs 55.1 MB,
// and 12.3 MB is free. Res2.gob was not changed." (`free` below 0: not known.)
std::string DiskFullMessage(const std::string& containerPath, const std::string& what, uint64_t needed, int64_t free);

// A file's name without its folder.
std::string FileNameOf(const std::string& path);

// Parses a blur radius typed by the user: optional blanks, sign, digits with
// `decimalSeparator`, optional exponent, nothing else. Returns nullopt for
// text that is not a number, for nan and inf, and for values beyond the
// 32-bit float range; the result is the value stored as a 32-bit float
// (which may be 0: the run refuses that separately).
std::optional<float> ParseRadiusText(const std::string& text, char decimalSeparator = '.');

// Why the run refuses a parsed radius (kRadiusNotANumber for nullopt,
// kRadiusZero for 0), or nullptr when it accepts it.
const char* RadiusRefusal(const std::optional<float>& radius);

// An 8-bit texture material that could not be converted, and why.
struct NotConvertedMaterial {
    std::string entry;   // its name in the container's directory
    std::string reason;  // "texture 1 pixel data (4096 bytes) runs past the end (...)"
};

// "1 material copied unchanged: mat\x.mat: <reason>", the materials joined
// by "; ", at most `maxNamed` of them named ("; and 3 more"); empty when
// there are none.
std::string NotConvertedReport(const std::vector<NotConvertedMaterial>& materials, size_t maxNamed = SIZE_MAX);

}  // namespace texmend
