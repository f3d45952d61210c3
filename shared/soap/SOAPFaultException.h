#pragma once

#include <exception>
#include <string>

#include "shared/soap/SOAPExceptionInfo.h"

namespace lh {

// What SOAPMethodCall::call throws when a request gets no reply: the fault it
// stands for (code 1 and "No response from server", or another message such
// as SecureConnectionRequired). what() is the fault's message.
class SOAPFaultException : public std::exception {
public:
    explicit SOAPFaultException(const std::string& message = SOAPExceptionInfo::NoResponseMessage);

    const char* what() const noexcept override { return message_.c_str(); }
    const SOAPExceptionInfo& fault() const { return fault_; }

private:
    SOAPExceptionInfo fault_;
    std::string message_;
};

}  // namespace lh
