#pragma once

#include <cstdint>
#include <string>

namespace lh {

// The exit status of a program that stopped on a failure it could not get
// past (a damaged file it cannot do without, an unusable message-bus folder).
constexpr int kFatalExitCode = 2;

// The resource library's texts for them: "...had to stop because of this
// problem: <what>. The log file <path> may tell more." and "...cannot
// start: <why>" for an unusable message-bus folder.
constexpr uint32_t kStoppedString = 6537;
constexpr uint32_t kCannotStartString = 6538;

// Whether a window can be shown: DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM
// is set.
bool canReachDisplay();

// The last word of a program that cannot go on: `text` in a message box with
// `caption` when a window can be shown, else on standard error; the log gets
// it either way. Never throws.
void reportFatalError(const std::string& caption, const std::string& text);

}  // namespace lh
