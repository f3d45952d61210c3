/*
 * Turns a failed string lookup into empty text, so callers need no error path.
 */
#include "acquire/launcher/LauncherStrings.h"

#include "ui/ResourceStrings.h"

namespace lh {

std::string launcherString(int32_t id) {
    std::string text;
    if (!ResourceStrings::load(id, text)) text.clear();
    return text;
}

}  // namespace lh
