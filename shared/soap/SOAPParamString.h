#pragma once

#include <string>
#include <string_view>

#include "shared/soap/SOAPParamField.h"

namespace lh {

// A text field; written XML-escaped.
class SOAPParamString : public SOAPParamField {
public:
    SOAPParamString(std::string elementName, std::string memberName, std::string namespaceUri = {},
                    SOAPParamBase* parent = nullptr);
    SOAPParamString(const SOAPParamString& other);

    // Stores the text as it stands and marks the field set.
    void setText(const std::string& text) override;

    // Copies the other field's value and marks this one set; nothing happens
    // when it is this field.
    virtual void assign(const SOAPParamString& other);
    virtual void setValue(const std::string& value);
    // Exact, case-sensitive comparison.
    virtual bool equals(std::string_view value) const;
    virtual const std::string& value() const;

protected:
    std::string writtenText() const override;

    std::string value_;
};

}  // namespace lh
