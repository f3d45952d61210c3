/*
 * Decides whether a string is trimmed on its way into the field, then leaves the storing to the
 * base class.
 */
#include "shared/soap/SOAPParamTrimmedString.h"

#include <utility>

#include "core/TextHelpers.h"

namespace lh {

SOAPParamTrimmedString::SOAPParamTrimmedString(std::string elementName, std::string memberName,
                                               std::string namespaceUri, SOAPParamBase* parent,
                                               bool keepWhiteSpace)
    : SOAPParamString(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                      parent),
      keepWhiteSpace_(keepWhiteSpace) {}

SOAPParamTrimmedString::SOAPParamTrimmedString(const SOAPParamTrimmedString& other) = default;

void SOAPParamTrimmedString::setValue(const std::string& value) {
    // The flag is read at each call, so changing it later does not touch a value already stored.
    SOAPParamString::setValue(keepWhiteSpace_ ? value : std::string(trimWhiteSpace(value)));
}

}  // namespace lh
