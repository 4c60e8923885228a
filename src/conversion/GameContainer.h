#pragma once
// A game's container where the player points at it: the container file
// itself, the folder the game is installed in, or that folder's Resource.
#include <string>

#include "conversion/Game.h"

namespace texmend {

// "Res2.gob" or "JKMRES.GOO", as the games' installers name them.
const char* ContainerFileName(TGame game);

struct PickedContainer {
    std::string path;     // the game's container; "" when `picked` is none
    std::string problem;  // why not, naming what was picked; "" when it is
};

// The container of `game` at `picked`: a file named as the game's container
// (ignoring letter case) whose header and directory the game can read, or a
// folder holding one directly or in its Resource folder.
PickedContainer CheckPickedContainer(TGame game, const std::string& picked);

}  // namespace texmend
