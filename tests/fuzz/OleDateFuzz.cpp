// Date-time text from SOAP replies and the configuration, and the OLE dates
// behind it: a text that reads as a date writes back to a text that reads
// as the same date, and every date the text form can hold survives it.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/OleDate.h"
#include "fuzz/FuzzSupport.h"
#include "shared/soap/SOAPParamDateTime.h"

using namespace lh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::text(data, size));
    double date = 0;
    if (SOAPParamDateTime::parseOleDate(text, date)) {
        const std::string written = SOAPParamDateTime::formatOleDate(date);
        double again = 0;
        fuzz::check(SOAPParamDateTime::parseOleDate(written, again), "a written date reads");
        fuzz::check(again == date, "a read date writes back unchanged");
    }

    // The first eight bytes as an OLE date.
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        OleDateFields fields;
        const std::string written = SOAPParamDateTime::formatOleDate(value);
        double back = 0;
        fuzz::check(SOAPParamDateTime::parseOleDate(written, back), "every written text reads");
        if (oleDateToFields(value, fields)) {
            double fromFields = 0;
            fuzz::check(oleDateFromFields(fields, fromFields), "fields of a date form a date");
            fuzz::check(back == fromFields, "the text holds the date to the second");
            fuzz::check(SOAPParamDateTime::formatOleDate(back) == written, "the text round-trips");
        } else {
            fuzz::check(written == "1899-12-30T00:00:00.000", "a date out of range writes as zero");
        }
    }
    return 0;
}
