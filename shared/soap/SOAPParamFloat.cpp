/*
 * Keeps a single-precision number and converts it to and from text. Reading and assigning both go
 * through setValue, which marks the field set.
 */
#include "shared/soap/SOAPParamFloat.h"

#include <utility>

#include "core/TextHelpers.h"

namespace lh {

SOAPParamFloat::SOAPParamFloat(std::string elementName, std::string memberName,
                               std::string namespaceUri, SOAPParamBase* parent)
    : SOAPParamField(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                     parent) {}

void SOAPParamFloat::setText(const std::string& text) {
    // Parsed as a double and then narrowed, so digits beyond a float's precision are lost.
    setValue(static_cast<float>(parseDouble(text)));
}

void SOAPParamFloat::assign(const SOAPParamFloat& other) {
    if (&other != this) setValue(other.value_);
}

void SOAPParamFloat::setValue(float value) {
    value_ = value;
    setIsSet(true);
}

bool SOAPParamFloat::equals(float value) const {
    return value_ == value;
}

float SOAPParamFloat::value() const {
    return value_;
}

std::string SOAPParamFloat::writtenText() const {
    // Digits after the fourth decimal do not survive writing: 0.00004 goes out as 0.0000 and reads
    // back as 0.
    return formatFixed(value_, 4);
}

}  // namespace lh
