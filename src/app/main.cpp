// The program entry: --help and --version print and end, as Linux desktop
// programs do; otherwise the main window, then the hidden help window, then
// the event loop until the main window closes.
#include <cstdio>
#include <cstring>

#include "app/WindowProgram.h"

#ifndef TEXMEND_VERSION
#error "TEXMEND_VERSION must be defined by the build"
#endif

namespace {

constexpr const char* kHelp =
    "Usage: texmend [--help | --version]\n"
    "Opens Texmend's window, which smooths the textures of Jedi Knight and\n"
    "Mysteries of the Sith: tick the games found, set the blur radius, press GO.\n"
    "texmend-cli does the same from a terminal (texmend-cli --help).\n"
    "\n"
    "  -h, --help     show this help and end\n"
    "      --version  show the version and end\n";

}  // namespace

int main(int argc, char* argv[])
{
    // Answered before the toolkit starts: no display is needed for them.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("texmend " TEXMEND_VERSION "\n", stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    return texmend::app::RunWindowProgram(argc, argv);
}
