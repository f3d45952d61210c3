/*
 * Sorts a reply into expected results or a fault. parse finds each listed result by name within a
 * limited depth and lets it read itself, while resultMode_ records which side holds the outcome.
 * toXml later goes by that mode alone when it picks what to write.
 */
#include "shared/soap/SOAPMethodResponse.h"

#include <tinyxml.h>

#include <utility>

#include "shared/soap/XmlSearch.h"

namespace lh {
namespace {

// Envelope, body, method response and result: the result element is a
// great-grandchild of the envelope.
constexpr int kSearchDepth = 3;

}  // namespace

SOAPMethodResponse::SOAPMethodResponse(std::string name, SOAPParamStruct& fault)
    : SOAPParamBase(name, name, "", nullptr, KindResponse), fault_(&fault) {}

SOAPMethodResponse::~SOAPMethodResponse() = default;

void SOAPMethodResponse::parse(const std::string& text) {
    TiXmlDocument document;
    parseXmlText(document, text);  // a damaged reply is used as far as it was read
    const TiXmlElement* start = document.FirstChildElement();
    resultMode_ = ModeResult;
    for (SOAPParamBase* result : results_) {
        if (start) {
            // Searched ahead of the result, so a reply holding both counts as a fault and its
            // results stay unfilled.
            if (const TiXmlElement* fault = findElementDeep(*fault_, start, false, kSearchDepth)) {
                resultMode_ = ModeFault;
                fault_->fromXml(fault);
                return;
            }
        }
        const TiXmlElement* found =
            start ? findElementDeep(*result, start, false, kSearchDepth) : nullptr;
        if (found) {
            resultMode_ = ModeResult;
            result->fromXml(found);
        } else if (!result->hasOption(OptionOptional)) {
            // Also the path for a reply without a root element, where start is null.
            resultMode_ = ModeFault;
            fault_->fromXml(start);
        }
    }
}

void SOAPMethodResponse::toXml(std::string& out, int nameMode) const {
    out += '<';
    out += qualifiedName(nameMode);
    if (hasAttributes()) {
        out += ' ';
        writeAttributes(out);
    }
    out += '>';
    // Any other mode, including one given through setResultMode, writes the fault.
    if (resultMode_ == ModeResult) {
        for (const SOAPParamBase* result : results_)
            if (result->isSet()) result->writeXml(out, nameMode, false);
    } else {
        fault_->writeXml(out, nameMode, false);
    }
    out += "</";
    out += qualifiedName(nameMode);
    out += '>';
}

}  // namespace lh
