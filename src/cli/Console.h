#pragma once
// What texmend-cli needs of the terminal: whether there is one, its width,
// a y/n question, and interrupts that end a run cleanly instead of killing it.
#include <string>
#include <vector>

namespace texmend::cli {

bool StdinIsTerminal();
bool StderrIsTerminal();
// Columns of the terminal on standard error; 80 when it cannot be told.
int StderrColumns();

// Asks `question` on standard error and reads the answer from standard input
// until it is y or n (any case, "yes" and "no" too). End of input and an
// interrupt answer n.
bool AskYesNo(const std::string& question);
// One line of an answer from standard input (per system); false at end of
// input or on an interrupt.
bool ReadAnswer(std::string& line);

// From now on SIGINT, SIGTERM and SIGHUP (Ctrl+C and Ctrl+Break on Windows)
// only set a flag that Interrupted() reports.
void CatchInterrupts();
bool Interrupted();

// Everything the program prints is UTF-8. Where standard output or error is a
// Windows console, it shows that as such (not in the console's own code page,
// which turns "é" into "Ã©") until the program ends; through a pipe or into a
// file the bytes go as they are. Nothing to do elsewhere.
void ShowUtf8OnConsole();

// The arguments after the program name, as UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace texmend::cli
