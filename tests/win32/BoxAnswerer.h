#pragma once
// Answers the program's modal boxes from inside the test: a WH_CBT hook on
// the window thread sees each box as it is activated, records what it says
// and posts the next scripted answer, pressed the way a user would.
#include <string>
#include <vector>

#include <windows.h>

namespace texmend::win32::test {

enum class TAnswer { Ok, Yes, No, Enter, Escape, CloseButton };

struct TSeenBox {
    std::wstring Title;
    std::wstring Text;
    std::vector<int> Buttons;  // IDOK, IDYES, IDNO... present in the box
    bool WarningIcon = false;
    bool ErrorIcon = false;
};

class TBoxAnswerer {
public:
    explicit TBoxAnswerer(std::vector<TAnswer> script = {});
    ~TBoxAnswerer();
    TBoxAnswerer(const TBoxAnswerer&) = delete;
    TBoxAnswerer& operator=(const TBoxAnswerer&) = delete;

    const std::vector<TSeenBox>& Seen() const { return SeenBoxes; }
    // Texts of the boxes seen, in order.
    std::vector<std::wstring> Texts() const;
    // Boxes that came when the script had no answer left (closed with Esc).
    int Unexpected() const { return UnexpectedBoxes; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    void BoxActivated(HWND box);

    HHOOK HookHandle = nullptr;
    std::vector<TAnswer> Script;
    std::size_t Next = 0;
    std::vector<HWND> Answered;
    std::vector<TSeenBox> SeenBoxes;
    int UnexpectedBoxes = 0;
};

}  // namespace texmend::win32::test
