#pragma once

#include <string>

#include "shared/soap/SOAPParamBase.h"

namespace lh {

// The common writer of the typed fields. A field starts unset and writes
// nothing until a value is set or read.
//   element form:   <name attr="v" >text</name> and a line break
//   attribute form: name="text" and a blank, the text trimmed and its double
//                   quotes as "&quot;"
class SOAPParamField : public SOAPParamBase {
public:
    SOAPParamField(std::string elementName, std::string memberName, std::string namespaceUri,
                   SOAPParamBase* parent);
    SOAPParamField(const SOAPParamField& other);

    void toXml(std::string& out, int nameMode) const override;
    bool writeXml(std::string& out, int nameMode, bool asAttribute) const override;

protected:
    // The value as it stands in the XML text (escaped where it is text).
    virtual std::string writtenText() const = 0;
    // Element form with the given text; `blankAfterName` writes a blank after
    // the name even without attributes.
    void writeElement(std::string& out, int nameMode, const std::string& text, bool blankAfterName,
                      bool lineBreak) const;
    void writeAttribute(std::string& out, int nameMode, const std::string& text) const;
};

}  // namespace lh
