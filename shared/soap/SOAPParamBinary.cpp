/*
 * Holds raw bytes and encodes them afresh on each write: writeXml asks writtenText, which
 * scrambles the buffer and turns the result into Base64. A value set directly or through assign
 * marks the field set, and an unset field writes nothing.
 */
#include "shared/soap/SOAPParamBinary.h"

#include <utility>

namespace lh {

SOAPParamBinary::SOAPParamBinary(std::string elementName, std::string memberName,
                                 std::string namespaceUri, SOAPParamBase* parent,
                                 std::unique_ptr<DataCodec> codec)
    : SOAPParamField(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                     parent),
      codec_(std::move(codec)) {}

bool SOAPParamBinary::writeXml(std::string& out, int nameMode, bool asAttribute) const {
    if (!isSet()) return false;
    if (asAttribute)
        writeAttribute(out, NameModeElement, writtenText());
    else
        writeElement(out, nameMode, writtenText(), true, false);
    return true;
}

// The codec stays with its own field, so after a copy the same bytes may be written differently by
// the two.
void SOAPParamBinary::assign(const SOAPParamBinary& other) {
    if (&other != this) setValue(other.bytes_);
}

void SOAPParamBinary::setValue(std::string_view bytes) {
    bytes_.assign(bytes);
    setIsSet(true);
}

bool SOAPParamBinary::equals(std::string_view bytes) const {
    return bytes_ == bytes;
}

const std::string& SOAPParamBinary::value() const {
    return bytes_;
}

std::string SOAPParamBinary::writtenText() const {
    // A set field still writes its tags or its attribute around the empty text.
    if (!codec_) return {};
    return codec_->toBase64(codec_->scramble(bytes_));
}

}  // namespace lh
