/*
 * Answers the same questions on Windows: the executable's folder, %APPDATA%, whether Wine hosts
 * the process, and a restart through the shell's "runas" verb. ProgramPath is the shared step,
 * used both for the folder and for the program to start again. Wide API strings are turned into
 * UTF-8 at the edges.
 */
#include "platform/ProgramFolders.h"

#include "platform/PlatformError.h"
#include "SystemErrorText_detail.h"
#include "platform/TextEncoding.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <vector>

namespace texmend {

namespace {

// Returns the full wide path of the running executable, or "" when the system fails to give one.
std::wstring ProgramPath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        // GetModuleFileNameW returns the whole buffer size when it had to cut the path short, so
        // only a shorter length is known to be complete. For example, a 300-character path fills
        // the 260-slot buffer, then fits on the retry with 520.
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);  // cut short: try again with room
    }
}

}  // namespace

std::string ProgramFolder()
{
    const std::wstring program = ProgramPath();
    // parent_path drops the executable's own name, so "C:\Games\Tool\texmend.exe" gives
    // "C:\Games\Tool".
    return program.empty() ? std::string() : WideToUtf8(std::filesystem::path(program).parent_path().wstring());
}

std::string UserConfigHome()
{
    const wchar_t* appData = _wgetenv(L"APPDATA");
    return appData != nullptr && *appData != L'\0' ? WideToUtf8(appData) : std::string();
}

bool RunningUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Asks only whether the symbol exists; it never calls it.
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool StartAsAdministrator(const std::string& workingFolder)
{
    const std::wstring program = ProgramPath();
    if (program.empty())
        throw PlatformError("cannot tell where this program is: " + detail::LastErrorText());
    const std::wstring folder = Utf8ToWide(workingFolder);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // NOASYNC makes the call wait until the launch is handed off before this function returns.
    // FLAG_NO_UI keeps the shell from showing its own error box, so failures come back through
    // GetLastError.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    info.lpFile = program.c_str();
    // An empty folder passes no directory and leaves the choice to the system.
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info))
        return true;
    const DWORD error = GetLastError();
    // The player answered No to the system's consent prompt.
    if (error == ERROR_CANCELLED)
        return false;
    // Any other failure names the program and gives the system's reason, for example a missing
    // file or a blocked elevation.
    throw PlatformError(WideToUtf8(program) + ": cannot be started as administrator: " + detail::ErrorText(error));
}

}  // namespace texmend
