/*
 * Keeps a truth value whose text form is one word. Text and values set in code both pass through
 * setValue, so either one marks the field set.
 */
#include "shared/soap/SOAPParamBool.h"

#include <utility>

#include "core/TextHelpers.h"

namespace lh {

SOAPParamBool::SOAPParamBool(std::string elementName, std::string memberName,
                             std::string namespaceUri, SOAPParamBase* parent)
    : SOAPParamField(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                     parent) {}

void SOAPParamBool::setText(const std::string& text) {
    // Whatever else the text holds, "1" or nothing at all for instance, is stored as false and
    // still counts as a value.
    setValue(equalsIgnoringCase(text, "true"));
}

void SOAPParamBool::assign(const SOAPParamBool& other) {
    if (&other != this) setValue(other.value_);
}

void SOAPParamBool::setValue(bool value) {
    value_ = value;
    setIsSet(true);
}

// The set flag plays no part: a new, unset field equals false.
bool SOAPParamBool::equals(bool value) const {
    return value_ == value;
}

bool SOAPParamBool::value() const {
    return value_;
}

std::string SOAPParamBool::writtenText() const {
    return value_ ? "true" : "false";
}

}  // namespace lh
