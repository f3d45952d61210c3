/*
 * Keeps the web host and the endpoint as process-wide strings behind one mutex, and builds the
 * service's names from the host. Names are put together anew on each call, so a changed host shows
 * in the next one.
 */
#include "wizard/OrderService.h"

#include <mutex>

#include "shared/net/CrackedUrl.h"

namespace lh {
namespace {

// Function-local statics are built at first use, so a setter called during another file's static
// initialisation still finds them ready.
std::mutex& lock() {
    static std::mutex m;
    return m;
}
std::string& hostValue() {
    static std::string host = OrderService::kDefaultWebHost;
    return host;
}
std::string& endpointValue() {
    static std::string url = OrderService::kDefaultEndpoint;
    return url;
}

}  // namespace

void OrderService::setWebHost(const std::string& host) {
    std::lock_guard guard(lock());
    hostValue() = host.empty() ? kDefaultWebHost : host;
}

std::string OrderService::webHost() {
    std::lock_guard guard(lock());
    return hostValue();
}

std::string OrderService::serviceNamespace() {
    return "http://" + webHost() + "/OVRAService/";
}

std::string OrderService::soapAction(const std::string& method) {
    return serviceNamespace() + method;
}

std::string OrderService::schemaLocation(const std::string& name) {
    return "urn:" + webHost() + ":XML-Interface/vizo/OVRA/Method/" + name +
           "/01..\\schema_library\\m_" + name + "Params.xsd";
}

std::string OrderService::globalTypesNamespace() {
    return "urn:" + webHost() + ":XML-Library/vizo/GlobalTypes/01";
}

std::string OrderService::datatypesNamespace() {
    return "urn:" + webHost() + ":XML-Library/vizo/Datatypes/01";
}

void OrderService::setEndpoint(const std::string& url) {
    std::lock_guard guard(lock());
    endpointValue() = url.empty() ? kDefaultEndpoint : url;
}

std::string OrderService::endpoint() {
    std::lock_guard guard(lock());
    return endpointValue();
}

// A URL that cannot be cracked counts as not secure; a scheme other than https passes only for a
// loopback host.
bool OrderService::isSecureEndpoint(const std::string& url) {
    CrackedUrl parts;
    if (!CrackedUrl::crack(url, parts)) return false;
    return parts.scheme == "https" || parts.isLoopback();
}

}  // namespace lh
