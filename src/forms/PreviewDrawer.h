#pragma once
// Draws the preview window's sheets on a thread of their own, so that typing
// a radius, picking textures or closing the window is answered at once
// however many textures are picked. Each request has a generation: a drawing
// overtaken by a newer request is abandoned between two textures, and only
// the picture of the newest request is ever handed to the window, so what
// the window shows always belongs to the radius and choice on screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "forms/Texmend_PreviewForm.h"

namespace texmend::forms {

class PreviewDrawer {
public:
    // `ready` is called on the drawing thread when the newest request's
    // picture is finished: the window wakes its own thread there (posts
    // itself a message) and calls TakePicture. It is never called once the
    // destructor has returned.
    PreviewDrawer(TPreviewForm& form, std::function<void()> ready);
    // Abandons any drawing without waiting for it: the thread ends after the
    // texture it is on, on its own (WaitForAbandonedDrawings waits for that).
    ~PreviewDrawer();
    PreviewDrawer(const PreviewDrawer&) = delete;
    PreviewDrawer& operator=(const PreviewDrawer&) = delete;

    // Asks for the sheet of `radiusText` and the form's picked and kept
    // materials and zoom as they are now (TPreviewForm::Request; the room is
    // the picture box's inside, for "fit"); an older request still being
    // drawn is abandoned. Returns the request's generation (1 for the first).
    uint64_t Request(const std::string& radiusText, char decimalSeparator, int roomWidth = 0, int roomHeight = 0);
    // The newest request's picture, once, when it is finished; nothing while
    // it is being drawn or once it was taken.
    std::optional<PreviewSheet> TakePicture();
    // True from a Request until its picture is taken.
    bool Drawing() const;
    uint64_t Generation() const;

    // How many drawings have been abandoned so far, in all windows (tests).
    static uint64_t AbandonedCount();

private:
    struct State;
    std::shared_ptr<State> state_;
    TPreviewForm& form_;
};

// Waits until every drawing thread of a closed preview window has ended:
// they read the container, which a run or a restore must hold alone.
void WaitForAbandonedDrawings();

}  // namespace texmend::forms
