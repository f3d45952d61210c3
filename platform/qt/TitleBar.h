#pragma once

#include <string>

namespace lh {

// The width a top-level window needs so that the window manager shows its
// whole title: the title in the bold sans face of 8 points that desktops
// commonly draw titles in, and room for the title bar's icon and buttons.
int titleBarWidth(const std::string& title);

}  // namespace lh
