#pragma once

#include "platform/qt/DialogLayouts.h"

namespace lh {

// The dialog layouts of the program's resource library, for dialogs built by
// number; startAppGlobals installs them.
class ResourceDialogLayouts : public DialogLayouts {
public:
    std::string layout(int32_t number) const override;
    static const ResourceDialogLayouts& instance();
};

}  // namespace lh
