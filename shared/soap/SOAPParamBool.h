#pragma once

#include <string>

#include "shared/soap/SOAPParamField.h"

namespace lh {

// A truth value, written "true" or "false"; only "True" in any capitalisation
// reads as true.
class SOAPParamBool : public SOAPParamField {
public:
    SOAPParamBool(std::string elementName, std::string memberName, std::string namespaceUri = {},
                  SOAPParamBase* parent = nullptr);

    void setText(const std::string& text) override;

    virtual void assign(const SOAPParamBool& other);
    virtual void setValue(bool value);
    virtual bool equals(bool value) const;
    virtual bool value() const;

protected:
    std::string writtenText() const override;

private:
    bool value_ = false;
};

}  // namespace lh
