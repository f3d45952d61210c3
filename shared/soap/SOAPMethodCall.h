#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "shared/net/HttpConnect.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamStruct.h"

namespace lh {

class SOAPMethodResponse;

// A SOAP 1.1 request: the method element with its parameters inside the
// envelope, posted by HTTP to `url` with `extraHeaders`. A concrete call embeds
// its parameter elements, lists them in parameters(), sets the URL, the header
// text and the namespaces in its constructor. The call is built once and
// posted as often as needed; one thread uses it at a time.
class SOAPMethodCall : public SOAPParamStruct {
public:
    static constexpr const char* EnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
    static constexpr const char* EncodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";
    static constexpr const char* SchemaInstanceNamespace =
        "http://www.w3.org/2001/XMLSchema-instance";
    static constexpr const char* SchemaNamespace = "http://www.w3.org/2001/XMLSchema";

    // Message of the exception thrown instead of sending secrets in clear.
    static constexpr const char* SecureConnectionRequired = "Secure connection required";

    explicit SOAPMethodCall(const std::string& methodName);
    SOAPMethodCall(const SOAPMethodCall&) = delete;
    ~SOAPMethodCall() override;

    // The method's namespace; also given to every parameter not marked
    // OptionKeepNamespace. Parents are left as they are.
    void setNamespace(const std::string& namespaceUri) override;

    // The whole request text: the XML declaration and a line feed, then the
    // envelope, the header when set, the body and the method element with every
    // set parameter. Nothing when the call is not set.
    void toXml(std::string& out, int nameMode) const override;

    // Posts the request with a connection of its own (or the one given, whose
    // settings and cancel flag then apply) and parses the reply into
    // `response`. Throws SOAPFaultException (no response), leaving `response`
    // as it was, when the URL is empty, the transfer fails or the reply is
    // empty; and with the message SecureConnectionRequired when the call
    // carries secrets and the URL is neither https nor on a loopback host.
    void call(SOAPMethodResponse& response);
    void call(SOAPMethodResponse& response, HttpConnect& connection);

    std::vector<SOAPParamBase*>& parameters() { return parameters_; }
    const std::vector<SOAPParamBase*>& parameters() const { return parameters_; }
    const std::string& extraHeaders() const { return extraHeaders_; }
    void setExtraHeaders(std::string headers) { extraHeaders_ = std::move(headers); }
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    SOAPParamStruct& envelope() { return envelope_; }
    SOAPParamString& body() { return body_; }
    SOAPParamStruct& header() { return header_; }

    // A call that carries the account password, an authentication key or card
    // data is sent only over https, or to a loopback host.
    bool carriesSecrets() const { return carriesSecrets_; }
    void setCarriesSecrets(bool secrets) { carriesSecrets_ = secrets; }

private:
    std::vector<SOAPParamBase*> parameters_;
    std::string extraHeaders_;
    std::string url_;
    SOAPParamStruct envelope_;
    SOAPParamString body_;
    SOAPParamStruct header_;
    bool carriesSecrets_ = false;
};

}  // namespace lh
