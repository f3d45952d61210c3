/*
 * Builds the fault element from three member parts, registered as its children in that order.
 */
#include "wizard/SOAPFault.h"

namespace lh {

SOAPFault::SOAPFault()
    : SOAPParamStruct("soap:Fault", "soap:Fault", "", nullptr),
      faultCode_("faultcode", "faultcode"),
      faultString_("faultstring", "faultstring") {
    addChild(&faultCode_);
    addChild(&faultString_);
    addChild(&detail_);
}

SOAPFault::SOAPFault(const SOAPFault& other)
    : SOAPParamStruct(other),
      faultCode_(other.faultCode_),
      faultString_(other.faultString_),
      detail_(other.detail_) {
    // A copy registers its own members, so its children do not depend on the lifetime of `other`.
    addChild(&faultCode_);
    addChild(&faultString_);
    addChild(&detail_);
}

SOAPFault::~SOAPFault() = default;

}  // namespace lh
