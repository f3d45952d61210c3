#pragma once

#include <string>

namespace lh {

// Names and addresses of the ordering service. The web host inside the
// namespaces and the endpoint are settings of the program, handed over at
// start; the paths after the host are identifiers of the format.
class OrderService {
public:
    static constexpr const char* kWebHostSetting = "WebHost";
    static constexpr const char* kDefaultWebHost = "www.lumenhaven.com";
    static constexpr const char* kEndpointSetting = "OrderServiceEndpoint";
    static constexpr const char* kDefaultEndpoint =
        "https://services.lumenhaven.com/ovra02/vraservice.asmx";

    // Empty restores the default.
    static void setWebHost(const std::string& host);
    static std::string webHost();

    // "http://" host "/OVRAService/": the SOAP namespace and action prefix.
    static std::string serviceNamespace();
    // The action of a method: the namespace followed by the method name.
    static std::string soapAction(const std::string& method);
    // The schema location of a method's or a response's parameters.
    static std::string schemaLocation(const std::string& name);
    static std::string globalTypesNamespace();
    static std::string datatypesNamespace();

    // The process-wide endpoint copied by every request built afterwards.
    // Empty restores the default. Safe from any thread.
    static void setEndpoint(const std::string& url);
    static std::string endpoint();

    // Whether a request carrying secrets may go to the URL: https, or a
    // loopback host.
    static bool isSecureEndpoint(const std::string& url);
};

}  // namespace lh
