#pragma once
// What texmend-cli needs of the terminal: whether there is one, its width,
// a y/n question, and interrupts that end a run cleanly instead of killing it.
#include <string>
#include <vector>

namespace texmend::cli {

bool StdinIsTerminal();
bool StdoutIsTerminal();
bool StderrIsTerminal();
// Columns of the terminal on standard error; 80 when it cannot be told.
int StderrColumns();

// A line for a console of 80 columns: `text` broken at its spaces into lines
// of at most 79 columns (a Windows console wraps the 80th in the middle of a
// word), the later ones indented by two. No break falls inside one of
// `whole` (the paths it holds); a word or path longer than a line stands
// alone on its own. Ends with a line break.
std::string WrappedLine(const std::string& text, const std::vector<std::string>& whole = {});

// The paths the command works on (the container, its backup and temporary
// file, its folder, the output, the skip list), which the lines below never
// break, besides those they are given.
void KeepPathsWhole(std::vector<std::string> paths);

// `text` and a line break on standard output, or on standard error after
// "texmend-cli: ": wrapped (WrappedLine) when the stream is a terminal, and
// as it is when a program reads it.
void PrintResult(const std::string& text, std::vector<std::string> whole = {});
void PrintErrorLine(const std::string& text, std::vector<std::string> whole = {});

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
