#include "wizard/LHException.h"

namespace lh {

LHException::LHException(int32_t code, uint32_t textId, std::string text, std::string faultCode,
                         std::string exceptionCode)
    : code_(code),
      textId_(textId),
      faultCode_(std::move(faultCode)),
      exceptionCode_(std::move(exceptionCode)) {
    setText(text);
}

LHException::~LHException() = default;

void LHException::setText(const std::string& text) {
    size_t length = text.size() < kTextRoom ? text.size() : kTextRoom;
    while (length < text.size() && length > 0 &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    text_.assign(text, 0, length);
}

}  // namespace lh
