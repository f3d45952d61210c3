#pragma once

#include <string>

namespace lh {

// What the copy loop asks of the program. The loop runs on a worker thread;
// an implementation carries each call to the user-interface thread, and the
// questions block the worker until the user has answered.
class InstallUi {
public:
    virtual ~InstallUi() = default;
    // The progress bar's range becomes 0..count.
    virtual void setRange(int count) = 0;
    virtual void setPosition(int position) = 0;
    virtual void setStatus(const std::string& text) = 0;
    // Question 209: an older program file would replace a newer one. True for OK.
    virtual bool confirmOlderVersion() = 0;
    // The box "Installation Error" with `text`, OK alone.
    virtual void showInstallError(const std::string& text) = 0;
};

}  // namespace lh
