#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/soap/SOAPParamBase.h"
#include "shared/soap/SOAPParamStruct.h"

namespace lh {

// The holder of a SOAP reply: the expected parts of the reply (each found by
// its own element name, at most three levels below the envelope) or its
// fault element. A concrete response embeds its parts and its fault, lists
// the parts in results() in its constructor and hands the fault to this base;
// none of them is owned here. Used by one thread at a time.
class SOAPMethodResponse : public SOAPParamBase {
public:
    static constexpr int32_t ModeFault = 0;   // a fault, or an expected part is missing
    static constexpr int32_t ModeResult = 2;  // the expected result was read

    // `fault` must outlive the response (it is usually its member).
    SOAPMethodResponse(std::string name, SOAPParamStruct& fault);
    SOAPMethodResponse(const SOAPMethodResponse&) = delete;
    ~SOAPMethodResponse() override;

    // Fills the results or the fault from the reply text and sets the result
    // mode. A fault found anywhere in reach ends the parse with ModeFault;
    // otherwise the mode is that of the last expected part processed: ModeFault
    // when a part not marked OptionOptional is missing (the fault then reads
    // the envelope itself), ModeResult when it was read. Text that is not
    // well-formed XML is read as far as it goes. Values a reply does not carry
    // keep what they held before.
    virtual void parse(const std::string& text);

    // The reply for the log: this element with its attributes, inside it every
    // set result when the mode is ModeResult, else the fault; the end tag.
    void toXml(std::string& out, int nameMode) const override;

    std::vector<SOAPParamBase*>& results() { return results_; }
    const std::vector<SOAPParamBase*>& results() const { return results_; }
    SOAPParamStruct& fault() { return *fault_; }
    const SOAPParamStruct& fault() const { return *fault_; }
    int32_t resultMode() const { return resultMode_; }
    void setResultMode(int32_t mode) { resultMode_ = mode; }

private:
    std::vector<SOAPParamBase*> results_;
    SOAPParamStruct* fault_;
    int32_t resultMode_ = ModeResult;
};

}  // namespace lh
