/*
 * Hands out dialog layouts by number from the resource library through one shared object; a
 * negative number yields an empty text without asking the library.
 */
#include "ui/ResourceDialogLayouts.h"

#include "resources/ResourceLibrary.h"

namespace lh {

std::string ResourceDialogLayouts::layout(int32_t number) const {
    return number < 0 ? std::string()
                      : ResourceLibrary::instance().dialog(static_cast<uint32_t>(number));
}

const ResourceDialogLayouts& ResourceDialogLayouts::instance() {
    static ResourceDialogLayouts layouts;
    return layouts;
}

}  // namespace lh
