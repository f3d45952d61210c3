#include "ui/DialogElementHost.h"

#include "platform/qt/Dialog.h"

namespace lh {

DialogElementHost::DialogElementHost(Dialog& dialog, int32_t controlId, WindowElement* element)
    : element_(element) {
    if (element_) dialog.hostWindow(controlId, element_->getWindow());
}

DialogElementHost::~DialogElementHost() {
    // Back under the parking window, as an element without host lives.
    if (element_) element_->getWindow()->setParent(nullptr);
}

}  // namespace lh
