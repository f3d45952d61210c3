#pragma once

#include <string>

#include "shared/soap/SOAPParamStruct.h"
#include "shared/soap/SOAPParamTrimmedString.h"

namespace lh {

// The "ExceptionInfo" element: ExceptionCode, Message and CallStack, in this
// order, all unset at first and trimmed when given through setValue. A reply's
// fault carries one as its detail, and so does the SOAPFaultException that
// SOAPMethodCall::call throws when a request gets no reply.
class SOAPExceptionInfo : public SOAPParamStruct {
public:
    // The Message of a request without a reply; its ExceptionCode is the one
    // character of code 1.
    static constexpr const char* NoResponseMessage = "No response from server";
    static constexpr const char* NoResponseCode = "\x01";

    SOAPExceptionInfo();
    // The copy has its own three members with the source's values; its child
    // list refers to them, and they have the copy as their parent.
    SOAPExceptionInfo(const SOAPExceptionInfo& other);
    ~SOAPExceptionInfo() override;

    // The fault of a request without a reply: code 1 and the text
    // "No response from server" unless another text is given.
    static SOAPExceptionInfo noResponse(const std::string& message = NoResponseMessage);

    SOAPParamTrimmedString& exceptionCode() { return exceptionCode_; }
    SOAPParamTrimmedString& message() { return message_; }
    SOAPParamTrimmedString& callStack() { return callStack_; }
    const SOAPParamTrimmedString& exceptionCode() const { return exceptionCode_; }
    const SOAPParamTrimmedString& message() const { return message_; }
    const SOAPParamTrimmedString& callStack() const { return callStack_; }

private:
    void declareMembers();

    SOAPParamTrimmedString exceptionCode_;
    SOAPParamTrimmedString message_;
    SOAPParamTrimmedString callStack_;
};

}  // namespace lh
