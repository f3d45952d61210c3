#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lh {

// How the order job and the order checks talk to the user; the program shows
// the application's message box and the please-wait window, tests record the
// calls.
// Which layer reports failures how is tabled in the README's folder section.
class OrderUi {
public:
    // The resource string that heads the list of photos whose files are gone.
    static constexpr uint32_t kMissingFiles = 726;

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

    // The photos whose files are gone, a path a line under kMissingFiles, in
    // one message box; nothing when there are none.
    void showMissingFiles(const std::vector<std::string>& paths);
};

}  // namespace lh
