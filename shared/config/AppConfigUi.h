#pragma once

#include <string>

namespace lh {

// How the configuration store tells the user that a configuration text could
// not be read. The program implements it and shows the text from its
// user-interface thread; the store never opens a window itself.
class AppConfigUi {
public:
    virtual ~AppConfigUi() = default;

    // `text` is the resource library's message for an unreadable configuration.
    virtual void configurationUnreadable(const std::string& text) = 0;
};

}  // namespace lh
