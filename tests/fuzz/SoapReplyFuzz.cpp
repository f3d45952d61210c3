// Replies of the ordering service, read by the order transaction with the
// reply holder of the method it called, as far as they are well-formed, and
// written to the log. A reply never stops the program, and the log it leaves
// is well-formed XML.

#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "fuzz/FuzzSupport.h"
#include "shared/soap/XmlSearch.h"
#include "wizard/OrderResponse.h"

using namespace lh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::text(data, size));
    // The transaction reads a reply with the holder of the method it called:
    // here the method whose reply the text names first, else one by length.
    int m = int(size % kOrderMethodCount);
    size_t first = std::string::npos;
    for (int i = 0; i < kOrderMethodCount; ++i) {
        const size_t at =
            text.find(std::string(orderMethodName(static_cast<OrderMethod>(i))) + "Response");
        if (at < first) first = at, m = i;
    }
    const auto method = static_cast<OrderMethod>(m);
    OrderResponse response(method);
    response.parse(text);
    std::string log;
    response.toXml(log, NameModeElement);
    // The log is XML of its own, whatever the reply was.
    TiXmlDocument written;
    if (!parseXmlText(written, log)) fuzz::checkEqual(log, written.ErrorDesc(), "the log parses");
    return 0;
}
