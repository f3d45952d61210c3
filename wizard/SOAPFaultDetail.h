#pragma once

#include "shared/soap/SOAPExceptionInfo.h"
#include "shared/soap/SOAPParamStruct.h"

namespace lh {

// The "detail" element of a SOAP fault: one ExceptionInfo.
class SOAPFaultDetail : public SOAPParamStruct {
public:
    SOAPFaultDetail();
    // A deep copy; the copy's child list refers to its own ExceptionInfo.
    SOAPFaultDetail(const SOAPFaultDetail& other);
    ~SOAPFaultDetail() override;

    SOAPExceptionInfo& info() { return info_; }
    const SOAPExceptionInfo& info() const { return info_; }

private:
    SOAPExceptionInfo info_;
};

}  // namespace lh
