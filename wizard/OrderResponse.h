#pragma once

#include <memory>
#include <string>

#include "shared/config/GetApplicationConfigResult.h"
#include "shared/soap/SOAPMethodResponse.h"
#include "wizard/MessageElement.h"
#include "wizard/OrderMethod.h"
#include "wizard/SOAPFault.h"

namespace lh {

// The reply holder of one method: an optional "soap:Header", the method's
// result element (none for EndTransaction, which succeeds on any reply that
// is not a fault) and the fault. Reused by every post of its method.
//
// GetApplicationConfig's result is the application configuration itself.
// Every parse reads it into a fresh model: reading into the previous one
// would append a second reply's arrays to the first's.
class OrderResponse : public SOAPMethodResponse {
public:
    explicit OrderResponse(OrderMethod method);
    ~OrderResponse() override;

    // Keeps the reply text as well.
    void parse(const std::string& text) override;

    OrderMethod method() const { return method_; }
    bool hasResult() const { return resultMode() == ModeResult; }
    // The result element; Error for EndTransaction, which has none, and for
    // GetApplicationConfig, whose result is configuration().
    MessageElement& result() const;
    // GetApplicationConfig's result; Error for every other method.
    GetApplicationConfigResult& configuration() const;
    SOAPFault& fault() { return fault_; }
    const SOAPFault& fault() const { return fault_; }
    const std::string& replyText() const { return replyText_; }

private:
    OrderMethod method_;
    SOAPParamStruct header_;
    std::unique_ptr<MessageElement> result_;
    std::unique_ptr<GetApplicationConfigResult> configuration_;
    SOAPFault fault_;
    std::string replyText_;
};

}  // namespace lh
