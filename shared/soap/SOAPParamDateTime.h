#pragma once

#include <string>

#include "shared/soap/SOAPParamField.h"

namespace lh {

// A date and time held as an OLE date, written "YYYY-MM-DDTHH:MM:SS.000" (the
// year always four digits, "0100" for 100; the time rounded to the second; a
// value outside years 100..9999 is written as the zero date,
// 1899-12-30T00:00:00.000).
class SOAPParamDateTime : public SOAPParamField {
public:
    SOAPParamDateTime(std::string elementName, std::string memberName,
                      std::string namespaceUri = {}, SOAPParamBase* parent = nullptr);

    // Year from the first four characters, month at 5, day at 8; when the text
    // holds a 'T', hour at 11 (two characters), minute at 14, second at 17;
    // otherwise midnight. A text that forms no valid date keeps the value; the
    // field is marked set either way. A time-zone suffix is ignored.
    void setText(const std::string& text) override;

    virtual void assign(const SOAPParamDateTime& other);
    virtual void setValue(double oleDate);
    virtual bool equals(double oleDate) const;
    virtual double value() const;

    // The text form of an OLE date.
    static std::string formatOleDate(double oleDate);
    // Reads a date-time text; false, leaving `oleDate` untouched, when it forms no date.
    static bool parseOleDate(const std::string& text, double& oleDate);

protected:
    std::string writtenText() const override;

    double value_ = 0;
};

}  // namespace lh
