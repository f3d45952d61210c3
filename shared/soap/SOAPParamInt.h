#pragma once

#include <cstdint>
#include <string>

#include "shared/soap/SOAPParamField.h"

namespace lh {

// A signed 32-bit field, written as its unsigned decimal (-1 as 4294967295)
// and read back modulo 2^32, so every value survives the round trip.
class SOAPParamInt : public SOAPParamField {
public:
    SOAPParamInt(std::string elementName, std::string memberName, std::string namespaceUri = {},
                 SOAPParamBase* parent = nullptr);

    // Optional sign, digits up to the first non-digit; no digits give 0.
    void setText(const std::string& text) override;

    virtual void assign(const SOAPParamInt& other);
    virtual void setValue(int32_t value);
    virtual bool equals(int32_t value) const;
    virtual int32_t value() const;

protected:
    std::string writtenText() const override;

private:
    int32_t value_ = 0;
};

}  // namespace lh
