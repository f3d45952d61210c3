/*
 * Joins the paths of missing photos under a heading from the resources and shows them through
 * showText.
 */
#include "ordering/OrderUi.h"

#include "resources/ResourceLibrary.h"

namespace lh {

void OrderUi::showMissingFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    std::string message = ResourceLibrary::instance().string(kMissingFiles) + "\n";
    for (const std::string& path : paths) message += path + "\n";
    showText(message);
}

}  // namespace lh
