#pragma once

#include "platform/qt/Rect.h"
#include "ui/Margins.h"
#include "ui/Side.h"

namespace lh {

class UiElement;

// Places `rect` in `area` less `margins` by the alignment codes: stretched,
// against one side (size kept) or centred (the offset truncated toward zero).
// With clampH / clampV the result is cut to the area on that axis when the
// area has room there. Codes that place nothing leave the axis as it is.
Rect alignRect(Rect rect, const Rect& area, Alignment alignment, const Margins& margins,
               bool clampH, bool clampV);

// Places `child` in `area` by its own alignment and margins, starting from its
// current rectangle, or from the whole size an earlier placement cut it from
// (UiElement::layoutCut). An empty result leaves the child where it is.
void placeChild(UiElement* child, const Rect& area, bool clampH, bool clampV);

}  // namespace lh
