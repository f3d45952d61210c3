#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "shared/crypto/DataCodec.h"
#include "shared/soap/SOAPParamField.h"

namespace lh {

// A byte buffer written through its codec (scramble, then toBase64) without
// escaping; its owner decodes what it reads. Always writes a blank after its
// name, no line break after its end tag, and its attribute form by element name.
class SOAPParamBinary : public SOAPParamField {
public:
    SOAPParamBinary(std::string elementName, std::string memberName, std::string namespaceUri = {},
                    SOAPParamBase* parent = nullptr, std::unique_ptr<DataCodec> codec = nullptr);

    bool writeXml(std::string& out, int nameMode, bool asAttribute) const override;

    virtual void assign(const SOAPParamBinary& other);
    virtual void setValue(std::string_view bytes);
    virtual bool equals(std::string_view bytes) const;
    virtual const std::string& value() const;

    // Without a codec the field writes an empty text.
    void setCodec(std::unique_ptr<DataCodec> codec) { codec_ = std::move(codec); }
    const DataCodec* codec() const { return codec_.get(); }

protected:
    std::string writtenText() const override;

private:
    std::string bytes_;
    std::unique_ptr<DataCodec> codec_;
};

}  // namespace lh
