/*
 * Gives a text field a second written form: toXml wraps the raw value in CDATA, while the
 * inherited writeXml keeps the escaped one.
 */
#include "shared/soap/SOAPParamCData.h"

#include <utility>

namespace lh {

SOAPParamCData::SOAPParamCData(std::string elementName, std::string memberName,
                               std::string namespaceUri, SOAPParamBase* parent)
    : SOAPParamString(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                      parent) {}

void SOAPParamCData::toXml(std::string& out, int nameMode) const {
    if (!isSet()) return;
    std::string text = "<![CDATA[";
    for (size_t start = 0;;) {
        size_t end = value_.find("]]>", start);
        if (end == std::string::npos) {
            text.append(value_, start, std::string::npos);
            break;
        }
        text.append(value_, start, end - start);
        // With "a]]>b" the first section ends up holding "a]]" and the second ">b".
        text += "]]]]><![CDATA[>";
        start = end + 3;
    }
    text += "]]>";
    // The value goes in unescaped, because a reader takes entities inside CDATA literally.
    writeElement(out, nameMode, text, false, false);
}

}  // namespace lh
