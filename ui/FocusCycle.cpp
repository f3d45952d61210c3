#include "ui/FocusCycle.h"

#include "platform/qt/Window.h"
#include "ui/UiElement.h"
#include "ui/WindowElement.h"

namespace lh {

namespace {

WindowElement* takerOf(UiElement* element) {
    auto* w = dynamic_cast<WindowElement*>(element);
    if (!w || !w->acceptsFocus() || w->isHidden() || !w->isEnabled()) return nullptr;
    return w;
}

bool holdsFocus(const UiElement* element) {
    Window* own = element ? element->getWindow() : nullptr;
    if (!own) return false;
    for (Window* w = Window::focusWindow(); w; w = w->isTopLevel() ? nullptr : w->parent())
        if (w == own) return true;
    return false;
}

}  // namespace

void FocusCycle::add(UiElement* element) {
    if (element) elements_.emplace_back(element);
}

void FocusCycle::clear() {
    elements_.clear();
}

int32_t FocusCycle::focusedIndex() const {
    for (int32_t i = 0; i < size(); ++i)
        if (holdsFocus(elements_[i].get())) return i;
    return -1;
}

UiElement* FocusCycle::step(bool forward) {
    const int32_t n = size();
    if (n == 0) return nullptr;
    int32_t at = focusedIndex();
    if (at < 0) at = forward ? -1 : n;  // from the start of the list
    for (int32_t k = 1; k <= n; ++k) {
        int32_t i = forward ? at + k : at - k;
        i = ((i % n) + n) % n;
        if (WindowElement* taker = takerOf(elements_[i].get())) {
            taker->setFocus();
            return taker;
        }
    }
    return nullptr;
}

}  // namespace lh
