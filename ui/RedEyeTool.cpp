/*
 * Turns a left press over the shown picture into a red-eye operation centred on the pressed point,
 * and supplies the tool's cursor from the resource library.
 */
#include "ui/RedEyeTool.h"

#include <exception>

#include "core/Exception.h"
#include "imaging/DibPoint.h"
#include "imaging/RedEyeOp.h"
#include "ui/ImageView.h"
#include "ui/InputElement.h"
#include "ui/ResourceCursors.h"

namespace lh {

bool RedEyeTool::onClick(int32_t code) {
    if (code != kClickLeftDown) return false;
    Rect picture;
    Point pointer;
    if (!pointerInPicture(picture, pointer)) return false;
    Picture* shown = view()->getPicture();
    Dib* image = shown ? shown->getDib() : nullptr;
    if (!image || !image->isEditable()) return false;
    DibPoint at;
    at.set(pointer.x, pointer.y, {picture.left, picture.top, picture.right, picture.bottom});
    // Building the operation is covered as well as applying it, so a failure in either ends here
    // and the press still counts as handled.
    try {
        RefPtr<RedEyeOp> op(new RedEyeOp(at.x, at.y, radius_));
        // The session keeps the picture as it was when the operation fails.
        image->apply(op.get());
    } catch (const Throwable&) {
    } catch (const std::exception&) {
    }
    return true;
}

Cursor RedEyeTool::cursor() {
    return resourceCursor(cursorId_);
}

}  // namespace lh
