#include "Console.h"

#include <windows.h>
#include <shellapi.h>
#include <io.h>

#include <cstdio>
#include <cwchar>

#include "WinUnicode.h"

namespace texmend::cli {

namespace {

volatile LONG gInterrupted = 0;

BOOL WINAPI OnConsoleControl(DWORD type)
{
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        InterlockedExchange(&gInterrupted, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    std::string out = text.substr(first, last - first + 1);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

}  // namespace

bool StdinIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

int StderrColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
    return 80;
}

bool AskYesNo(const std::string& question)
{
    for (;;) {
        std::fprintf(stderr, "%s [y/n] ", question.c_str());
        std::fflush(stderr);
        char buffer[64];
        if (gInterrupted || std::fgets(buffer, sizeof buffer, stdin) == nullptr || gInterrupted) {
            std::fputc('\n', stderr);
            return false;
        }
        const std::string answer = Trimmed(buffer);
        if (answer == "y" || answer == "yes") return true;
        if (answer == "n" || answer == "no") return false;
    }
}

void CatchInterrupts() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

bool Interrupted() { return gInterrupted != 0; }

std::vector<std::string> ProgramArguments(int, char**)
{
    // argv is in the ANSI code page; the wide command line holds every name.
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(texmend::detail::WideToUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

}  // namespace texmend::cli
