#include "ui/FocusCycle.h"

#include <algorithm>

#include "platform/qt/Window.h"
#include "ui/ContainerElement.h"
#include "ui/UiElement.h"
#include "ui/WindowElement.h"

namespace lh {

namespace {

// The stops `element` gives: itself when it takes the focus, else every
// element inside it that does, in child order. Hidden and disabled ones
// and what they hold give none.
void collectStops(UiElement* element, std::vector<WindowElement*>& stops) {
    auto* w = dynamic_cast<WindowElement*>(element);
    if (!w || w->isHidden() || !w->isEnabled()) return;
    if (w->acceptsFocus()) {
        if (std::find(stops.begin(), stops.end(), w) == stops.end()) stops.push_back(w);
        return;
    }
    if (auto* container = dynamic_cast<ContainerElement*>(w))
        for (int32_t i = 0; i < container->childCount(); ++i)
            collectStops(container->childAt(i), stops);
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
    std::vector<WindowElement*> stops;
    for (const auto& element : elements_) collectStops(element.get(), stops);
    const int32_t n = static_cast<int32_t>(stops.size());
    if (n == 0) return nullptr;
    int32_t at = -1;
    for (int32_t i = 0; i < n && at < 0; ++i)
        if (holdsFocus(stops[static_cast<size_t>(i)])) at = i;
    if (at < 0) at = forward ? -1 : n;  // from the start of the list
    WindowElement* taker = stops[static_cast<size_t>(((forward ? at + 1 : at - 1) % n + n) % n)];
    taker->setFocus();
    return taker;
}

}  // namespace lh
