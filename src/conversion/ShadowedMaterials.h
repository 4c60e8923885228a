#pragma once
// Materials the game never shows from a container: the game reads the
// containers of its Resource folder in name order and takes each file from
// the first that holds it, so Res1hi.gob's copy of a material wins over
// Res2.gob's, and converting Res2.gob's copy changes nothing in the game.
#include <string>
#include <vector>

#include "formats/LEC_GOB.h"

namespace texmend {

// The containers of the Resource folder that holds `containerPath`, the
// container itself among them: the regular files with its extension (".gob",
// ".goo", in any letter case), in the order the game reads them (names
// compared by their capitals, as Windows lists a folder). Empty when the
// container's folder is not named "Resource" (in any letter case) or cannot
// be listed.
std::vector<std::string> ResourceContainers(const std::string& containerPath);

// A container the game reads before the one asked about, and the materials
// of that one it holds under the same names (entry names compared in any
// letter case), which the game therefore takes from it.
struct ShadowingContainer {
    std::string path;
    std::vector<std::string> materials;  // entry names as the container asked about spells them
};

// For the container at `containerPath`, whose directory is `directory`: each
// container of its Resource folder read before it that holds a material of
// the same name, in reading order, each material named under the first that
// holds it. A container that cannot be read as a GOB is passed over, as the
// game passes over it.
std::vector<ShadowingContainer> ShadowedMaterials(const std::string& containerPath, const TGOB& directory);
// The same, reading the container's directory; empty when it cannot be read.
std::vector<ShadowingContainer> ShadowedMaterials(const std::string& containerPath);

// "3 materials stay as they were in the game, which shows the copies in
// Res1hi.gob instead" (with several containers, "in Res1hi.gob (2) and
// Res1low.gob (1) instead"); empty when there are none.
std::string ShadowedMaterialsReport(const std::vector<ShadowingContainer>& shadowed);

}  // namespace texmend
