#pragma once

#include "shared/config/AppConfigUi.h"

namespace lh {

// Tells the user in a message box over the active window that the
// configuration could not be read. The configuration is read on the
// user-interface thread.
class ProgramConfigUi : public AppConfigUi {
public:
    void configurationUnreadable(const std::string& text) override;
};

}  // namespace lh
