#pragma once
// What a run reads: the container itself, or the backup the container was
// made from. Converting an already converted container again must start from
// the untouched original, never from its 16-bit copy, and must never replace
// that original with the copy.
#include <functional>
#include <string>
#include <vector>

#include "formats/ByteSource.h"
#include "conversion/ContainerRun.h"
#include "formats/LEC_GOB.h"

namespace texmend {

// True when a material that the conversion rewrites (a texture material not
// at 16 bits per pixel) in the backup is a 16-bit texture material of the same
// name in the container: the container is a conversion of the backup. Only
// the materials' headers are read. Entries too short for a header are not
// looked at.
bool MadeFromBackup(const TGOB& containerDirectory, ByteSource& container, const TGOB& backupDirectory,
                    ByteSource& backup);

// True when the container holds a material that a run would rewrite, not
// counting those for which `skipped` is true. A material entry too short for
// its header counts: the run reports it.
bool HasMaterialToConvert(const TGOB& directory, ByteSource& container,
                          const std::function<bool(const std::string&)>& skipped);

}  // namespace texmend
