/*
 * Windows versions of the terminal functions: console checks through the C runtime, console width,
 * reading an answer, catching interrupts through a console control handler, arguments as UTF-8
 * from the wide command line, and UTF-8 console output. The control handler and ReadAnswer share
 * gInterrupted: the handler sets it with an interlocked exchange, and the readers check it both
 * before and after reading. ShowUtf8OnConsole saves the console's code page in gConsoleCodePage
 * and puts it back at exit.
 */
#include "cli/Console.h"

#include <windows.h>
#include <shellapi.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "platform/TextEncoding.h"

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
        // TRUE marks the event as handled, so the default handling does not run; any other event
        // returns FALSE and goes on to the next handler.
        return TRUE;
    default:
        return FALSE;
    }
}

// The console's code page before the program set it to UTF-8: it belongs
// to the console, which the command prompt keeps using after the program.
UINT gConsoleCodePage = 0;

bool IsConsole(DWORD handle)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(handle), &mode) != 0;
}

}  // namespace

void ShowUtf8OnConsole()
{
    if (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE))
        return;
    const UINT current = GetConsoleOutputCP();
    // Already UTF-8, or the switch failed: there is nothing to restore, so no exit handler is
    // registered.
    if (current == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8))
        return;
    gConsoleCodePage = current;
    std::atexit([] {
        // Flushed before the code page goes back, so buffered UTF-8 text is still shown as UTF-8.
        std::fflush(stdout);
        std::fflush(stderr);
        SetConsoleOutputCP(gConsoleCodePage);
    });
}

bool StdinIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

bool StdoutIsTerminal()
{
    return _isatty(_fileno(stdout)) != 0;
}

bool StderrIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

int StderrColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // The width of the visible window, not of the buffer: Left 0 and Right 119 give 120.
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
    return 80;
}

bool ReadAnswer(std::string& line)
{
    char buffer[64];
    // fgets stores at most 63 characters, with the line break when it fits; longer input is left
    // for the next call.
    if (gInterrupted || std::fgets(buffer, sizeof buffer, stdin) == nullptr || gInterrupted)
        return false;
    line = buffer;
    return true;
}

void CatchInterrupts()
{
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool Interrupted()
{
    return gInterrupted != 0;
}

std::vector<std::string> ProgramArguments(int, char**)
{
    // argv is in the ANSI code page; the wide command line holds every name.
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    // Index 0 is the program itself.
    for (int i = 1; i < count; ++i)
        arguments.push_back(texmend::WideToUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

}  // namespace texmend::cli
