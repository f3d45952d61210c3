#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace lh {

class Dialog;
class Window;

// The please-wait window shown while an order file is written or an order is
// prepared: dialog kDialogId of the resource library with its text in control
// kTextControl.
//
// There is no thread of its own: the window lives on the user-interface
// thread, and work behind it runs there in steps, calling pump() between
// units (a photo, a file) so the window keeps painting; a blocking call runs
// on a worker while the thread waits in an EventLoopWait. Every dialog keeps
// its own state, so two of them (in one program or in two) never affect each
// other. The user cannot close it; Enter and Escape do nothing.
// User-interface thread only.
class WaitDialog {
public:
    static constexpr int32_t kDialogId = 892;
    static constexpr int32_t kTextControl = 1056;

    // `owner` (may be null) is the window it is centred over.
    explicit WaitDialog(std::string text, Window* owner = nullptr);
    // Closes the window when it is shown.
    ~WaitDialog();
    WaitDialog(const WaitDialog&) = delete;
    WaitDialog& operator=(const WaitDialog&) = delete;

    // Makes the window, shows it and paints it before returning; nothing when
    // it is shown already.
    void show();
    // Removes the window; nothing when it is not shown, so twice is harmless.
    void close();
    bool isShown() const { return dialog_ != nullptr; }

    // Handles the events waiting now (painting, timers) without user input,
    // which waits until the work is done.
    void pump();

    const std::string& text() const { return text_; }
    // The dialog while shown; null otherwise.
    Dialog* dialog() const { return dialog_.get(); }

private:
    class Procedure;
    std::string text_;
    Window* owner_;
    std::unique_ptr<Procedure> procedure_;
    std::unique_ptr<Dialog> dialog_;
};

}  // namespace lh
