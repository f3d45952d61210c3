#pragma once

#include <string>

#include "shared/soap/SOAPParamString.h"

namespace lh {

// A text field that a parent element writes as a CDATA section, with no line
// break after it; as an attribute or an array item it is an ordinary text
// field. A "]]>" inside the text is split across two sections so that it can
// not end the section early; reading joins the sections again.
class SOAPParamCData : public SOAPParamString {
public:
    SOAPParamCData(std::string elementName, std::string memberName, std::string namespaceUri = {},
                   SOAPParamBase* parent = nullptr);

    void toXml(std::string& out, int nameMode) const override;
};

}  // namespace lh
