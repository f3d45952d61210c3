/*
 * Keeps a 32-bit number whose text is unsigned. Reading and assigning both go through setValue,
 * which marks the field set.
 */
#include "shared/soap/SOAPParamInt.h"

#include <utility>

#include "core/TextHelpers.h"

namespace lh {

SOAPParamInt::SOAPParamInt(std::string elementName, std::string memberName,
                           std::string namespaceUri, SOAPParamBase* parent)
    : SOAPParamField(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                     parent) {}

void SOAPParamInt::setText(const std::string& text) {
    // A text above the signed range wraps: "4294967294" is stored as -2.
    setValue(parseInt32(text));
}

void SOAPParamInt::assign(const SOAPParamInt& other) {
    if (&other != this) setValue(other.value_);
}

void SOAPParamInt::setValue(int32_t value) {
    value_ = value;
    setIsSet(true);
}

bool SOAPParamInt::equals(int32_t value) const {
    return value_ == value;
}

int32_t SOAPParamInt::value() const {
    return value_;
}

std::string SOAPParamInt::writtenText() const {
    // The cast adds 2^32 to a negative value, so no minus sign is ever written.
    return std::to_string(static_cast<uint32_t>(value_));
}

}  // namespace lh
