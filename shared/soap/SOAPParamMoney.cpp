/*
 * Overrides just the form that toXml writes; reading, storing and writeXml stay those of the float
 * field.
 */
#include "shared/soap/SOAPParamMoney.h"

#include <utility>

#include "core/TextHelpers.h"

namespace lh {

SOAPParamMoney::SOAPParamMoney(std::string elementName, std::string memberName,
                               std::string namespaceUri, SOAPParamBase* parent)
    : SOAPParamFloat(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                     parent) {}

void SOAPParamMoney::toXml(std::string& out, int nameMode) const {
    if (!isSet()) return;
    // Only the text is rounded: 12.3456 is written as 12.35 while value_ keeps its digits.
    writeElement(out, nameMode, formatFixed(value_, kDecimals), false, false);
}

}  // namespace lh
