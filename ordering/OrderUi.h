#pragma once

#include <cstdint>
#include <string>

namespace lh {

// How the order job and the order checks talk to the user; the program shows
// the application's message box and the please-wait window, tests record the
// calls.
// Which layer reports failures how is tabled in the README's folder section.
class OrderUi {
public:
    virtual ~OrderUi() = default;
    // The message box with resource string `stringId`.
    virtual void showMessage(uint32_t stringId) = 0;
    // The message box with `text` as it stands.
    virtual void showText(const std::string& text) = 0;
    // The message box asking `question` with Yes and No; true for Yes.
    virtual bool ask(const std::string& question) = 0;
    // The wait cursor and the please-wait window with resource string
    // `stringId`, until endWait.
    virtual void beginWait(uint32_t stringId) = 0;
    virtual void endWait() = 0;
    // Called between units of a long wait (a photo, a downsized copy) so the
    // please-wait window can repaint; the work runs on the user-interface
    // thread.
    virtual void pump() {}
};

}  // namespace lh
