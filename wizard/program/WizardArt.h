#pragma once

#include "platform/qt/PixelImage.h"

namespace lh {

// The icon OrderTrayWindow::kIconId, which the wizard keeps in its own program: the tray icon and
// the icon of its progress window. A null picture when it cannot be decoded.
const PixelImage& wizardIcon();

}  // namespace lh
