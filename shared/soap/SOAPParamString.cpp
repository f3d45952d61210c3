/*
 * Stores text unescaped and escapes it only in writtenText, so value and equals work on the plain
 * characters.
 */
#include "shared/soap/SOAPParamString.h"

#include <utility>

#include "shared/xml/XmlText.h"

namespace lh {

SOAPParamString::SOAPParamString(std::string elementName, std::string memberName,
                                 std::string namespaceUri, SOAPParamBase* parent)
    : SOAPParamField(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                     parent) {}

SOAPParamString::SOAPParamString(const SOAPParamString& other) = default;

void SOAPParamString::setText(const std::string& text) {
    value_ = text;
    setIsSet(true);
}

// Writes value_ directly, so a subclass's override of setValue or setText is not run for a copied
// value. The source's set flag is not consulted: copying an unset field makes this one set.
void SOAPParamString::assign(const SOAPParamString& other) {
    if (&other == this) return;
    value_ = other.value_;
    setIsSet(true);
}

void SOAPParamString::setValue(const std::string& value) {
    value_ = value;
    setIsSet(true);
}

bool SOAPParamString::equals(std::string_view value) const {
    return value_ == value;
}

const std::string& SOAPParamString::value() const {
    return value_;
}

std::string SOAPParamString::writtenText() const {
    return xmlEscape(value_);
}

}  // namespace lh
