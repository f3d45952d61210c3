#pragma once

#include <cstdint>

#include "core/Counted.h"
#include "ui/WindowElement.h"

namespace lh {

class Dialog;

// Puts an element into a dialog over the rectangle of one of its controls (a
// placeholder in the layout): the element's window lies over the control,
// follows it when it moves, and gets its own mouse and paint messages; its
// buttons, and those added later, join the dialog's Tab order. The host holds
// the element; the dialog must outlive the host.
class DialogElementHost {
public:
    DialogElementHost(Dialog& dialog, int32_t controlId, WindowElement* element);
    ~DialogElementHost();
    DialogElementHost(const DialogElementHost&) = delete;
    DialogElementHost& operator=(const DialogElementHost&) = delete;

    WindowElement* element() const { return element_.get(); }

private:
    RefPtr<WindowElement> element_;
};

}  // namespace lh
