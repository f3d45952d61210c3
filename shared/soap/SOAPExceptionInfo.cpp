#include "shared/soap/SOAPExceptionInfo.h"

namespace lh {

SOAPExceptionInfo::SOAPExceptionInfo()
    : SOAPParamStruct("ExceptionInfo", "ExceptionInfo", "", nullptr, KindElement),
      exceptionCode_("ExceptionCode", "ExceptionCode"),
      message_("Message", "Message"),
      callStack_("CallStack", "CallStack") {
    declareMembers();
}

SOAPExceptionInfo::SOAPExceptionInfo(const SOAPExceptionInfo& other)
    : SOAPParamStruct(other),
      exceptionCode_(other.exceptionCode_),
      message_(other.message_),
      callStack_(other.callStack_) {
    // The copied members still name the source as their parent, which may be
    // gone long before a thrown copy is caught.
    declareMembers();
}

SOAPExceptionInfo::~SOAPExceptionInfo() = default;

void SOAPExceptionInfo::declareMembers() {
    addChild(&exceptionCode_);
    addChild(&message_);
    addChild(&callStack_);
}

SOAPExceptionInfo SOAPExceptionInfo::noResponse(const std::string& message) {
    SOAPExceptionInfo info;
    info.message_.setValue(message);
    info.exceptionCode_.setValue(NoResponseCode);
    return info;
}

}  // namespace lh
