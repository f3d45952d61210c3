#include "shared/soap/SOAPParamDateTime.h"

#include <cstdio>
#include <utility>

#include "core/OleDate.h"

namespace lh {
namespace {

// The digits at `pos`, at most `maxDigits` of them, up to the first non-digit.
int numberAt(const std::string& text, size_t pos, size_t maxDigits) {
    int value = 0;
    for (size_t i = pos; i < text.size() && i < pos + maxDigits; ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

SOAPParamDateTime::SOAPParamDateTime(std::string elementName, std::string memberName,
                                     std::string namespaceUri, SOAPParamBase* parent)
    : SOAPParamField(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                     parent) {}

void SOAPParamDateTime::setText(const std::string& text) {
    parseOleDate(text, value_);
    setIsSet(true);
}

void SOAPParamDateTime::assign(const SOAPParamDateTime& other) {
    if (&other != this) setValue(other.value_);
}

void SOAPParamDateTime::setValue(double oleDate) {
    value_ = oleDate;
    setIsSet(true);
}

bool SOAPParamDateTime::equals(double oleDate) const {
    return value_ == oleDate;
}

double SOAPParamDateTime::value() const {
    return value_;
}

std::string SOAPParamDateTime::formatOleDate(double oleDate) {
    OleDateFields f;
    if (!oleDateToFields(oleDate, f)) f = OleDateFields();
    char buf[64];
    // The reader takes the year from the first four characters, so years
    // below 1000 keep their leading zeros.
    std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.000", f.year, f.month, f.day,
                  f.hour, f.minute, f.second);
    return buf;
}

bool SOAPParamDateTime::parseOleDate(const std::string& text, double& oleDate) {
    OleDateFields f;
    // Numbers are read to their first non-digit; digits only, no sign.
    f.year = numberAt(text, 0, 4);
    f.month = numberAt(text, 5, 9);
    f.day = numberAt(text, 8, 9);
    f.hour = f.minute = f.second = 0;
    if (text.find('T') != std::string::npos) {
        f.hour = numberAt(text, 11, 2);
        f.minute = numberAt(text, 14, 9);
        f.second = numberAt(text, 17, 9);
    }
    return oleDateFromFields(f, oleDate);
}

std::string SOAPParamDateTime::writtenText() const {
    return formatOleDate(value_);
}

}  // namespace lh
