#pragma once
// Answers the program's modal boxes from inside the test: a WH_CBT hook on
// the window thread sees each box as it is activated, records what it says
// and posts the next scripted answer, pressed the way a user would.
#include <string>
#include <vector>

#include <windows.h>

namespace texmend::win32::test {

enum class Answer { Ok, Yes, No, Enter, Escape, CloseButton };

struct SeenBox {
    std::wstring Title;
    std::wstring Text;
    std::vector<int> Buttons;  // IDOK, IDYES, IDNO... present in the box
    bool WarningIcon = false;
    bool ErrorIcon = false;
};

class BoxAnswerer {
public:
    explicit BoxAnswerer(std::vector<Answer> script = {});
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    const std::vector<SeenBox>& Seen() const { return SeenBoxes; }
    // Texts of the boxes seen, in order.
    std::vector<std::wstring> Texts() const;
    // Boxes that came when the script had no answer left (closed with Esc).
    int Unexpected() const { return UnexpectedBoxes; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    void BoxActivated(HWND box);

    HHOOK HookHandle = nullptr;
    std::vector<Answer> Script;
    std::size_t Next = 0;
    std::vector<HWND> Answered;
    std::vector<SeenBox> SeenBoxes;
    int UnexpectedBoxes = 0;
};

}  // namespace texmend::win32::test
