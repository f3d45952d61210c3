/*
 * Wraps the exception information as the child of the detail element; a copy registers its own
 * member.
 */
#include "wizard/SOAPFaultDetail.h"

namespace lh {

SOAPFaultDetail::SOAPFaultDetail() : SOAPParamStruct("detail", "detail", "", nullptr) {
    addChild(&info_);
}

SOAPFaultDetail::SOAPFaultDetail(const SOAPFaultDetail& other)
    : SOAPParamStruct(other), info_(other.info_) {
    addChild(&info_);
}

SOAPFaultDetail::~SOAPFaultDetail() = default;

}  // namespace lh
