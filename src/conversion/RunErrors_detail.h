#pragma once
// A run's errors: the refusals it makes before it writes anything, and each
// error told with the file and the entry it happened at.
#include <functional>
#include <string>

#include "platform/PlatformError.h"

namespace texmend::detail {

// The container is replaced by a new file at the end: a read-only file is
// one the player asked to keep as it is. Throws IoError for it.
void RefuseReadOnly(const std::string& container);

// Rethrows the error being handled as the same kind of the core's error
// family, its message prefixed by `place`: the file, and the entry when there
// is one. The platform layer's errors are file system refusals.
[[noreturn]] void RethrowWithPlace(const std::function<std::string(const std::string&)>& place);

// `message` with the file and the entry it happened at: `readFrom`, the
// entries' file, and `entry` once they are read (`entry` not empty), else the
// container. A message that already names them is not told them again.
std::string PlacedMessage(const std::string& message, const std::string& container, const std::string& readFrom,
                          const std::string& entry);

// Rethrows the replace's error `e` once the temporary file it names is
// removed: the message says so instead of naming a file that is not there.
[[noreturn]] void ThrowWithoutRemoved(const PlatformError& e, const std::string& temporary);

}  // namespace texmend::detail
