#pragma once

#include "platform/qt/PixelImage.h"

namespace lh {

// Icon 802, which the wizard keeps in its own program: the tray icon and the
// icon of its progress window. A null picture when it cannot be decoded.
const PixelImage& wizardIcon();

}  // namespace lh
