/*
 * Builds the no-reply fault first, then copies its message for what().
 */
#include "shared/soap/SOAPFaultException.h"

namespace lh {

SOAPFaultException::SOAPFaultException(const std::string& message)
    : fault_(SOAPExceptionInfo::noResponse(message)), message_(fault_.message().value()) {}

}  // namespace lh
