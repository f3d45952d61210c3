/*
 * Writes a typed field in element or attribute form, appending to the caller's string. toXml
 * always asks for the element form, and writeXml chooses between the two; the value's text comes
 * from the subclass through writtenText.
 */
#include "shared/soap/SOAPParamField.h"

#include <utility>

#include "shared/xml/XmlText.h"

namespace lh {

SOAPParamField::SOAPParamField(std::string elementName, std::string memberName,
                               std::string namespaceUri, SOAPParamBase* parent)
    : SOAPParamBase(std::move(elementName), std::move(memberName), std::move(namespaceUri), parent,
                    KindField) {}

SOAPParamField::SOAPParamField(const SOAPParamField& other) = default;

void SOAPParamField::toXml(std::string& out, int nameMode) const {
    writeXml(out, nameMode, false);
}

bool SOAPParamField::writeXml(std::string& out, int nameMode, bool asAttribute) const {
    // False tells the caller that nothing was appended.
    if (!isSet()) return false;
    if (asAttribute)
        writeAttribute(out, nameMode, writtenText());
    else
        writeElement(out, nameMode, writtenText(), false, true);
    return true;
}

void SOAPParamField::writeElement(std::string& out, int nameMode, const std::string& text,
                                  bool blankAfterName, bool lineBreak) const {
    const std::string name = qualifiedName(nameMode);
    out += '<';
    out += name;
    // Parts the name from the first attribute; writeAttributes comes right after it.
    if (blankAfterName || hasAttributes()) out += ' ';
    writeAttributes(out);
    out += '>';
    // The text is not escaped here, so the caller must pass it ready for XML.
    out += text;
    out += "</";
    out += name;
    out += '>';
    if (lineBreak) out += '\n';
}

void SOAPParamField::writeAttribute(std::string& out, int nameMode, const std::string& text) const {
    out += qualifiedName(nameMode);
    out += "=\"";
    out += quoteAttributeValue(text);
    // The closing blank lets a parent write several attributes one after another without a
    // separator of its own.
    out += "\" ";
}

}  // namespace lh
