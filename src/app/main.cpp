// The program entry: the main window, then the hidden help window, then the
// event loop until the main window closes.
#include "app/WindowProgram.h"

int main(int argc, char* argv[])
{
    return texmend::app::RunWindowProgram(argc, argv);
}
