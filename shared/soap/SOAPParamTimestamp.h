#pragma once

#include <string>

#include "shared/soap/SOAPParamDateTime.h"

namespace lh {

// A date-time field that starts at the local time of its construction (still
// unset) and always writes a blank after its name in the start tag.
class SOAPParamTimestamp : public SOAPParamDateTime {
public:
    SOAPParamTimestamp(std::string elementName, std::string memberName,
                       std::string namespaceUri = {}, SOAPParamBase* parent = nullptr);

    bool writeXml(std::string& out, int nameMode, bool asAttribute) const override;

    // Reads a date-time text as setText does and stores it with setValue.
    virtual void setFromText(const std::string& text);
};

}  // namespace lh
