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
    std::wstring title;
    std::wstring text;
    std::vector<int> buttons;  // IDOK, IDYES, IDNO... present in the box
    bool warningIcon = false;
    bool errorIcon = false;
};

class BoxAnswerer {
public:
    explicit BoxAnswerer(std::vector<Answer> script = {});
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    const std::vector<SeenBox>& Seen() const { return seen_; }
    // Texts of the boxes seen, in order.
    std::vector<std::wstring> Texts() const;
    // Boxes that came when the script had no answer left (closed with Esc).
    int Unexpected() const { return unexpected_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    void BoxActivated(HWND box);

    HHOOK hookHandle_ = nullptr;
    std::vector<Answer> script_;
    std::size_t next_ = 0;
    std::vector<HWND> answered_;
    std::vector<SeenBox> seen_;
    int unexpected_ = 0;
};

}  // namespace texmend::win32::test
