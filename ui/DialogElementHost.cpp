#include "ui/DialogElementHost.h"

#include "platform/qt/Dialog.h"

namespace lh {

DialogElementHost::DialogElementHost(Dialog& dialog, int32_t controlId, WindowElement* element)
    : element_(element) {
    if (!element_) return;
    dialog.hostWindow(controlId, element_->getWindow());
    element_->setDialogRoot(true);
}

DialogElementHost::~DialogElementHost() {
    if (!element_) return;
    element_->setDialogRoot(false);
    // Back under the parking window, as an element without host lives.
    element_->getWindow()->setParent(nullptr);
}

}  // namespace lh
