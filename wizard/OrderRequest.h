#pragma once

#include <string>

#include "shared/soap/SOAPMethodCall.h"
#include "wizard/MessageElement.h"
#include "wizard/OrderMethod.h"

namespace lh {

// A request to the ordering service: the method element with its one params
// element, posted to the endpoint current when it was built with the
// method's SOAP action. Built once and posted as often as needed; one thread
// uses it at a time.
class OrderRequest : public SOAPMethodCall {
public:
    explicit OrderRequest(OrderMethod method);
    ~OrderRequest() override;

    OrderMethod method() const { return method_; }
    MessageElement& params() { return params_; }
    const MessageElement& params() const { return params_; }

    // Whether a set field of the request holds a password, a key, card data
    // or the machine passphrase; such a request goes only to https or loopback.
    bool holdsSecrets() const;

    // Posts the request and parses the reply; see SOAPMethodCall::call. A
    // request holding secrets is refused (nothing sent) on any other URL.
    void post(SOAPMethodResponse& response, HttpConnect& connection);

    // Field names whose values never travel in clear nor reach a log.
    static bool isSecretField(const std::string& elementName);

private:
    OrderMethod method_;
    MessageElement params_;
};

}  // namespace lh
