#pragma once
// The game's files are replaced and renamed by their names: a symbolic link
// (or, on Windows, a junction) at one of them would be cut, and the file it
// names left as it was.
#include <string>

namespace texmend::detail {

// Throws IoError when `container` or its backup (container + ".bak") is a
// link: the message names it, what it points to, and what to do, with
// `action` ("convert", "restore") what the player asked.
void RefuseLinkedGameFiles(const std::string& container, const std::string& action);

}  // namespace texmend::detail
