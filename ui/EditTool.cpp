/*
 * Gives tools one check for a usable view and picture rectangle before placing the pointer.
 */
#include "ui/EditTool.h"

#include "ui/ImageView.h"

namespace lh {

bool EditTool::pointerInPicture(Rect& picture, Point& pointer) const {
    ImageView* v = view();
    if (!v) return false;
    picture = v->pictureRect();
    if (picture.isEmpty()) return false;
    pointer = v->cursorPos();
    return true;
}

}  // namespace lh
