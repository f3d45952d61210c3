#pragma once

#include <string>

#include "shared/soap/SOAPParamString.h"

namespace lh {

// A text field whose setValue drops leading and trailing white space unless
// keepWhiteSpace is set; setText (what reading calls) stores the text as it is.
class SOAPParamTrimmedString : public SOAPParamString {
public:
    SOAPParamTrimmedString(std::string elementName, std::string memberName,
                           std::string namespaceUri = {}, SOAPParamBase* parent = nullptr,
                           bool keepWhiteSpace = false);
    SOAPParamTrimmedString(const SOAPParamTrimmedString& other);

    void setValue(const std::string& value) override;

    bool keepWhiteSpace() const { return keepWhiteSpace_; }
    void setKeepWhiteSpace(bool keep) { keepWhiteSpace_ = keep; }

private:
    bool keepWhiteSpace_;
};

}  // namespace lh
