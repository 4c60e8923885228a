// win32-screenshots FOLDER: photographs the Win32 windows as a player sees
// them: the main window (both games found), the same with the focus on
// Cancel, the help window, the preview window (of the demo sample, written
// into FOLDER as Res2.gob) as opened, maximised and restored again, and the
// backup question, as 32-bit BMP files main.bmp, main-cancel.bmp, help.bmp,
// preview.bmp, preview-maximised.bmp, preview-restored.bmp and question.bmp
// (drawn in-process, so Wine's null graphics driver is enough). scripts/screenshot
// turns them into PNG files beside the Qt window's pictures.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win32/MainWindow.h"
#include "win32/MessageBoxes.h"
#include "win32/MessagePump.h"
#include "win32/PreviewWindow.h"
#include "win32/RegistrySettingsStore.h"
#include "SampleContainer.h"
#include "win32/Win32Support.h"

namespace {

using namespace texmend;

std::wstring folder;
int failures = 0;

// The preview window the radius's label opened; nullptr (a failure, said)
// when there is none.
win32::PreviewWindow* OpenedPreview()
{
    win32::PreviewWindow* preview = win32::PreviewWindow::Current();
    if (preview == nullptr) {
        std::fprintf(stderr, "win32-screenshots: the radius's label opened no preview window\n");
        ++failures;
    }
    return preview;
}

// The sheet is drawn on a thread of its own: handles messages until it is
// shown (10 s at most).
void WaitUntilDrawn(const win32::PreviewWindow& preview)
{
    for (int waited = 0; preview.Drawing() && waited < 10000; waited += 10) {
        win32::PumpWaitingMessages();
        Sleep(10);
    }
    win32::PumpWaitingMessages();
}

// `asPainted`: what the window painted by itself, without asking it to
// paint everything again first (a window that forgets to repaint shows so).
void Capture(HWND window, const wchar_t* name, bool asPainted = false)
{
    if (!asPainted)
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME | RDW_ERASE);
    RECT rect;
    if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top) {
        std::fprintf(stderr, "win32-screenshots: no window to photograph for %ls\n", name);
        ++failures;
        return;
    }
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC source = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    GdiFlush();
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    auto* pixels = static_cast<unsigned char*>(bits);
    for (size_t i = 3; i < bytes; i += 4)
        pixels[i] = 0xFF;  // GDI leaves alpha 0

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + bytes);
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
    out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(bytes));
    if (!out) {
        std::fprintf(stderr, "win32-screenshots: cannot write %ls\n", name);
        ++failures;
    }
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(window, source);
}

// Runs a step inside whatever modal loop is running when it is reached.
std::vector<void (*)()> steps;
HWND stepper = nullptr;
HWND mainWindow = nullptr;
HWND helpWindow = nullptr;
HHOOK boxHook = nullptr;

LRESULT CALLBACK Stepper(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_APP) {
        steps[wParam]();
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void PostStep(void (*step)())
{
    steps.push_back(step);
    PostMessageW(stepper, WM_APP, steps.size() - 1, 0);
}

HWND questionBox = nullptr;

LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && !questionBox) {
        wchar_t className[16] = {};
        GetClassNameW(reinterpret_cast<HWND>(wParam), className, 16);
        if (lstrcmpW(className, L"#32770") == 0) {
            questionBox = reinterpret_cast<HWND>(wParam);
            PostStep([] {
                Capture(questionBox, L"question.bmp");
                PostMessageW(questionBox, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
            });
        }
    }
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: win32-screenshots FOLDER\n");
        return 2;
    }
    folder = argv[1];
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    stepper = CreateWindowExW(0, WC_STATICW, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetWindowSubclass(stepper, Stepper, 1, 0);

    // Both games found; Jedi Knight's container is the demo sample, for the
    // preview; the other file need not exist for the pictures.
    const std::string sample = win32::Narrow((std::filesystem::path(folder) / L"Res2.gob").wstring());
    samplegen::WriteContainer(sample, samplegen::Shape::Sample);
    forms::MainFormServices services = forms::MainFormServices::Platform();
    services.readGamePath = [sample](const GameKey& game) {
        return game.key == kJediKnightKey.key ? sample
                                              : std::string(R"(C:\Games\Mysteries of the Sith\Resource\JKMRES.GOO)");
    };
    win32::RegistrySettingsStore settings("Software\\Texmend Screenshots");
    win32::MainWindow window(settings, services);
    window.EndLoopWhenClosed(false);
    window.Create();
    window.Show(SW_SHOWNORMAL);
    mainWindow = window.Handle();
    helpWindow = window.Help().Handle();
    win32::PumpWaitingMessages();
    Capture(mainWindow, L"main.bmp");
    // Tab from GO: the default border follows the focus onto Cancel.
    PostMessageW(window.Control(forms::MainControl::GOButton), WM_KEYDOWN, VK_TAB, 1);
    PostMessageW(window.Control(forms::MainControl::GOButton), WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC0000001u));
    win32::PumpWaitingMessages();
    Capture(mainWindow, L"main-cancel.bmp");
    SetFocus(window.Control(forms::MainControl::GOButton));

    PostStep([] {
        Capture(helpWindow, L"help.bmp");
        PostMessageW(helpWindow, WM_CLOSE, 0, 0);
    });
    SendMessageW(window.Control(forms::MainControl::HelpButton), BM_CLICK, 0, 0);

    PostStep([] {
        win32::PreviewWindow* preview = OpenedPreview();
        if (preview == nullptr)
            return;
        WaitUntilDrawn(*preview);
        Capture(preview->Handle(), L"preview.bmp");
        ShowWindow(preview->Handle(), SW_MAXIMIZE);
        WaitUntilDrawn(*preview);
        Capture(preview->Handle(), L"preview-maximised.bmp", true);
        ShowWindow(preview->Handle(), SW_RESTORE);
        WaitUntilDrawn(*preview);
        Capture(preview->Handle(), L"preview-restored.bmp", true);
        PostMessageW(preview->Handle(), WM_CLOSE, 0, 0);
    });
    window.Logic().Label1Click();

    // Three textures of different sizes picked, the first two kept through
    // the skip list (the one in the working folder the script made), at 4x.
    PostStep([] {
        win32::PreviewWindow* preview = OpenedPreview();
        if (preview == nullptr)
            return;
        HWND list = preview->MaterialList();
        const auto pick = [preview, list](const std::vector<int>& lines) {
            SendMessageW(list, LB_SETSEL, FALSE, -1);
            for (int line : lines)
                SendMessageW(list, LB_SETSEL, TRUE, line);
            SendMessageW(preview->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
        };
        // A line reads "NAME  WxH, level L": the first three sizes met.
        std::vector<int> lines;
        std::vector<std::wstring> sizes;
        const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count && lines.size() < 3; ++i) {
            std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
            text.resize(
                static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
            const std::size_t gap = text.find(L"  ");
            const std::wstring size =
                gap == std::wstring::npos ? L"" : text.substr(gap + 2, text.find(L',', gap) - gap - 2);
            if (!size.empty() && std::find(sizes.begin(), sizes.end(), size) == sizes.end()) {
                sizes.push_back(size);
                lines.push_back(i);
            }
        }
        if (lines.size() < 3) {
            std::fprintf(stderr, "win32-screenshots: the sample has fewer than three texture sizes\n");
            ++failures;
        }
        HWND keep = preview->KeepCheckBox();
        for (std::size_t i = 0; i < std::min<std::size_t>(2, lines.size()); ++i) {
            pick({lines[i]});
            if (SendMessageW(keep, BM_GETCHECK, 0, 0) != BST_CHECKED)
                SendMessageW(keep, BM_CLICK, 0, 0);
        }
        pick(lines);
        // Tall enough for the three rows at 4x.
        SetWindowPos(preview->Handle(), nullptr, 0, 0, 900, 760, SWP_NOZORDER);
        SendMessageW(preview->Control(forms::PreviewControl::Zoom4Button), BM_CLICK, 0, 0);
        WaitUntilDrawn(*preview);
        Capture(preview->Handle(), L"preview-kept-4x.bmp", true);
        PostMessageW(preview->Handle(), WM_CLOSE, 0, 0);
    });
    window.Logic().Label1Click();

    boxHook = SetWindowsHookExW(WH_CBT, BoxHook, nullptr, GetCurrentThreadId());
    win32::AskYesNo(mainWindow, "Jedi Knight backup file exists. Overwrite?");
    UnhookWindowsHookEx(boxHook);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Texmend Screenshots");
    return failures == 0 ? 0 : 1;
}
