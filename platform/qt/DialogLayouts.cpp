/*
 * Keeps one process-wide pointer to the installed layouts without owning them, so that object must
 * stay alive while installed; lookups by number go through it.
 */
#include "platform/qt/DialogLayouts.h"

namespace lh {

namespace {

const DialogLayouts* current = nullptr;

}  // namespace

const DialogLayouts* DialogLayouts::install(const DialogLayouts* layouts) {
    const DialogLayouts* previous = current;
    current = layouts;
    return previous;
}

const DialogLayouts* DialogLayouts::installed() {
    return current;
}

std::string DialogLayouts::find(int32_t number) {
    return current ? current->layout(number) : std::string();
}

}  // namespace lh
