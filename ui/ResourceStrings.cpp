/*
 * Looks up texts by number in the installed table or else in the resource library, and splits
 * texts that hold a caption and a tooltip.
 */
#include "ui/ResourceStrings.h"

#include "resources/ResourceLibrary.h"

namespace lh {

namespace {
ResourceStrings* current = nullptr;
}

void ResourceStrings::install(ResourceStrings* strings) {
    current = strings;
}
ResourceStrings* ResourceStrings::installed() {
    return current;
}

bool ResourceStrings::load(int32_t id, std::string& text) {
    // An installed table has the last word: a string it lacks is not looked for in the library.
    if (current) return current->loadString(id, text);
    return id >= 0 && ResourceLibrary::instance().findString(static_cast<uint32_t>(id), text);
}

std::string ResourceStrings::captionPart(const std::string& text) {
    // Without a line break find returns npos and the whole text is the caption.
    return text.substr(0, text.find('\n'));
}

bool ResourceStrings::tooltipPart(const std::string& text, std::string& tooltip) {
    size_t lineBreak = text.find('\n');
    if (lineBreak == std::string::npos) return false;
    tooltip = text.substr(lineBreak + 1);
    return true;
}

}  // namespace lh
