#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "wizard/OrderRunCodes.h"

namespace lh {

// The recoverable failure of a step of an order run: the failing step,
// the text shown to the user (a resource string, or the service's maintenance
// message), and the reply's fault code and exception code when a fault caused it.
// what() is the text.
class LHException : public std::exception {
public:
    static constexpr size_t kTextRoom = 511;

    LHException(OrderStep step, uint32_t textId, std::string text, std::string faultCode = {},
                std::string exceptionCode = {});
    ~LHException() override;

    const char* what() const noexcept override { return text_.c_str(); }

    OrderStep step() const { return step_; }
    uint32_t textId() const { return textId_; }
    const std::string& text() const { return text_; }
    // Keeps at most kTextRoom bytes, never splitting a UTF-8 character.
    void setText(const std::string& text);
    const std::string& detail() const { return detail_; }
    const std::string& faultCode() const { return faultCode_; }
    const std::string& exceptionCode() const { return exceptionCode_; }

private:
    OrderStep step_;
    uint32_t textId_;
    std::string text_;
    std::string detail_;
    std::string faultCode_;
    std::string exceptionCode_;
};

}  // namespace lh
