/*
 * Gives a date-time field the clock's time as its start value, and writes it as an attribute or an
 * element from the same text.
 */
#include "shared/soap/SOAPParamTimestamp.h"

#include <utility>

#include "core/OleDate.h"

namespace lh {

SOAPParamTimestamp::SOAPParamTimestamp(std::string elementName, std::string memberName,
                                       std::string namespaceUri, SOAPParamBase* parent)
    : SOAPParamDateTime(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                        parent) {
    // Assigned directly, not through setValue, so writeXml still writes nothing until the field is
    // marked set.
    value_ = currentLocalOleDate();
}

bool SOAPParamTimestamp::writeXml(std::string& out, int nameMode, bool asAttribute) const {
    if (!isSet()) return false;
    if (asAttribute)
        writeAttribute(out, nameMode, writtenText());
    else
        writeElement(out, nameMode, writtenText(), true, true);
    return true;
}

void SOAPParamTimestamp::setFromText(const std::string& text) {
    // Seeded with the current value, which is stored again should parseOleDate leave date alone.
    double date = value_;
    parseOleDate(text, date);
    setValue(date);
}

}  // namespace lh
