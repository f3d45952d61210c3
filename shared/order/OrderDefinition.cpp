#include "shared/order/OrderDefinition.h"

#include <tinyxml.h>

#include "shared/soap/XmlSearch.h"

namespace lh {

OrderDefinition::OrderDefinition()
    : SOAPParamStruct("orderDefinition", "orderDefinition", "", nullptr) {
    addAttributeNs("status", "");
    addChild(&header_);
    addChild(&assets_);
    addChild(&fileId_);
    addChild(&email_);
}

OrderAsset* OrderDefinition::addAsset(std::unique_ptr<OrderAsset> asset) {
    return static_cast<OrderAsset*>(assets_.addItem(std::move(asset)));
}

std::string OrderDefinition::text() const {
    std::string out;
    // A large order is written without growing the text step by step.
    out.reserve(800 * (assetCount() + 1));
    toXml(out, NameModeElement);
    return out;
}

bool OrderDefinition::read(const TiXmlNode* root) {
    if (!root || !root->ToElement() || !nameMatches(root->Value())) return false;
    return fromXml(root);
}

bool OrderDefinition::readText(const std::string& text) {
    // Deciphered text may end with the zero byte its writer counted in.
    std::string_view view(text);
    while (!view.empty() && view.back() == '\0') view.remove_suffix(1);
    TiXmlDocument document;
    // A damaged file is not read in part: its photos would be taken for the whole order.
    if (!parseXmlText(document, view)) return false;
    return read(document.FirstChildElement());
}

}  // namespace lh
