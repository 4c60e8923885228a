/*
 * Runs scripted answers to modal boxes on the test's window thread. The constructor stores the
 * script, makes itself the thread's current answerer and installs a CBT hook. Hook passes each
 * activated window of the dialog class #32770 to BoxActivated. That records the box's title, text,
 * buttons and icon once, then posts the next scripted answer as input, falling back to Escape. The
 * destructor unhooks and clears the current pointer.
 */
#include "BoxAnswerer.h"

#include <algorithm>

namespace texmend::win32::test {

namespace {

// One pointer per thread, so only one answerer works per thread at a time; a second one replaces
// the first, and destroying either clears it.
thread_local BoxAnswerer* current = nullptr;

std::wstring TextOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    // One extra slot leaves room for the terminator that GetWindowTextW writes. A failed copy
    // returns 0 or less, which is clamped below so the string comes back empty.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return text;
}

// The standard box keeps its text in a static control of this identifier,
// and its icon in one of identifier 20 (Windows) or stc1 (Wine).
constexpr int kBoxTextId = 0xFFFF;
constexpr int kBoxIconIds[] = {20, 0x440};

}  // namespace

BoxAnswerer::BoxAnswerer(std::vector<Answer> script) : script_(std::move(script))
{
    current = this;
    hookHandle_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
}

BoxAnswerer::~BoxAnswerer()
{
    if (hookHandle_)
        UnhookWindowsHookEx(hookHandle_);
    current = nullptr;
}

std::vector<std::wstring> BoxAnswerer::Texts() const
{
    std::vector<std::wstring> texts;
    for (const SeenBox& box : seen_)
        texts.push_back(box.text);
    return texts;
}

LRESULT CALLBACK BoxAnswerer::Hook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && current) {
        HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        // #32770 is the system dialog class that message boxes use; other windows pass through
        // untouched.
        if (lstrcmpW(className, L"#32770") == 0)
            current->BoxActivated(window);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void BoxAnswerer::BoxActivated(HWND box)
{
    // A box can be activated more than once, e.g. when focus comes back to it, so each handle is
    // answered only on its first activation.
    if (std::find(answered_.begin(), answered_.end(), box) != answered_.end())
        return;
    answered_.push_back(box);

    SeenBox seen;
    seen.title = TextOf(box);
    seen.text = TextOf(GetDlgItem(box, kBoxTextId));
    for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
        if (GetDlgItem(box, id))
            seen.buttons.push_back(id);
    }
    for (int id : kBoxIconIds) {
        const auto icon = reinterpret_cast<HICON>(SendDlgItemMessageW(box, id, STM_GETICON, 0, 0));
        if (!icon)
            continue;
        // The box's icon is compared with the shared system icons; both flags are reassigned for
        // each icon control found, so the last control with an icon decides.
        seen.warningIcon = icon == LoadIconW(nullptr, IDI_WARNING);
        seen.errorIcon = icon == LoadIconW(nullptr, IDI_ERROR);
    }
    seen_.push_back(seen);

    Answer answer = Answer::Escape;
    // Past the end of the script, the box is closed with Escape and counted as unexpected.
    if (next_ < script_.size())
        answer = script_[next_++];
    else
        ++unexpected_;

    // Posted: the box handles them in its own modal loop, as a user's input.
    HWND firstButton = GetDlgItem(box, seen.buttons.empty() ? IDOK : seen.buttons.front());
    auto press = [box](int id) {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
    };
    switch (answer) {
    case Answer::Ok:
        press(IDOK);
        break;
    case Answer::Yes:
        press(IDYES);
        break;
    case Answer::No:
        press(IDNO);
        break;
    case Answer::Enter:
        // The lParam holds a repeat count of 1 and the key's scan code; the key-up value also sets
        // the previous-state and transition bits.
        PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        PostMessageW(box, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC01C0001u));
        break;
    case Answer::Escape:
        // Escape goes to the first button when there is one, otherwise to the box window.
        PostMessageW(firstButton ? firstButton : box, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageW(firstButton ? firstButton : box, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001u));
        break;
    case Answer::CloseButton:
        PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

}  // namespace texmend::win32::test
