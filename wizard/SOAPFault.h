#pragma once

#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamStruct.h"
#include "wizard/SOAPFaultDetail.h"

namespace lh {

// The "soap:Fault" element of a reply: faultcode, faultstring and the detail
// with its ExceptionInfo. The failure handling copies a fault before reading it.
class SOAPFault : public SOAPParamStruct {
public:
    SOAPFault();
    SOAPFault(const SOAPFault& other);
    ~SOAPFault() override;

    SOAPParamString& faultCode() { return faultCode_; }
    SOAPParamString& faultString() { return faultString_; }
    SOAPFaultDetail& detail() { return detail_; }
    const SOAPParamString& faultCode() const { return faultCode_; }
    const SOAPParamString& faultString() const { return faultString_; }
    const SOAPFaultDetail& detail() const { return detail_; }
    const SOAPExceptionInfo& exceptionInfo() const { return detail_.info(); }

private:
    SOAPParamString faultCode_;
    SOAPParamString faultString_;
    SOAPFaultDetail detail_;
};

}  // namespace lh
