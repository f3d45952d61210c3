#pragma once

#include <string>

namespace lh {

class SettingsStore;

// The order wizard and the import launcher live in the desktop's notification
// area; on a desktop without one they run unseen. At a start there each tells
// the user so, once: `toldValue` in the settings remembers that it was said.
// `text` names what the user will miss. Answers whether the box was shown.
bool tellOnceTrayIsMissing(SettingsStore& settings, const std::string& toldValue,
                           const std::string& text, const std::string& caption);

}  // namespace lh
