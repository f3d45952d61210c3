/*
 * Builds the exception and bounds its text.
 */
#include "wizard/LHException.h"

#include "core/Utf8.h"

namespace lh {

LHException::LHException(OrderStep step, uint32_t textId, std::string text, std::string faultCode,
                         std::string exceptionCode)
    : step_(step),
      textId_(textId),
      faultCode_(std::move(faultCode)),
      exceptionCode_(std::move(exceptionCode)) {
    // Goes through setText so the constructor obeys the same limit: 600 ASCII bytes are kept as
    // the first 511.
    setText(text);
}

LHException::~LHException() = default;

void LHException::setText(const std::string& text) {
    text_ = cutToBytes(text, kTextRoom);
}

}  // namespace lh
