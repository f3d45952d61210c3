#pragma once

#include <string>

#include "shared/soap/SOAPParamField.h"

namespace lh {

// A single-precision number, written "%.4f" with a period whatever the locale;
// text that is no number reads as 0.
class SOAPParamFloat : public SOAPParamField {
public:
    SOAPParamFloat(std::string elementName, std::string memberName, std::string namespaceUri = {},
                   SOAPParamBase* parent = nullptr);

    void setText(const std::string& text) override;

    virtual void assign(const SOAPParamFloat& other);
    virtual void setValue(float value);
    virtual bool equals(float value) const;
    virtual float value() const;

protected:
    std::string writtenText() const override;

    float value_ = 0;
};

}  // namespace lh
