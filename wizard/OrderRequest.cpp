/*
 * Builds the SOAP call of one service method from its table row and posts it. The constructor
 * takes the element names, headers and namespace attributes from that row; post searches the
 * params for filled secret fields and flags the call before the base class sends it.
 */
#include "wizard/OrderRequest.h"

#include "wizard/OrderService.h"

namespace lh {
namespace {

struct MethodRow {
    OrderMethod method;
    const char* name;
    const char* params;
    bool schemaLocation;
    // The attribute name under which the method element declares the service namespace.
    const char* prefix;
};

// row() indexes this by enum value, so the rows must follow OrderMethod's order.
constexpr MethodRow kMethods[] = {
    {OrderMethod::RequestKey, "RequestKey", "RequestKeyParams", false, "xmlns:m"},
    {OrderMethod::BeginTransaction, "BeginTransaction", "BeginTransactionParams", true, "xmlns:m"},
    {OrderMethod::CreateOrder, "CreateOrder", "CreateOrderParams", false, "xmlns:m"},
    {OrderMethod::CloseOrder, "CloseOrder", "CloseOrderParams", true, "xmlns:m"},
    {OrderMethod::EndTransaction, "EndTransaction", "EndTransactionParams", true, "xmlns:vet"},
    {OrderMethod::GetApplicationConfig, "GetApplicationConfig", "GetApplicationConfigParams", false,
     "xmlns:m"},
    {OrderMethod::GetAssetInfo, "GetAssetInfo", "GetAssetInfoParams", true, "xmlns:m"},
};

const MethodRow& row(OrderMethod method) {
    return kMethods[static_cast<int>(method)];
}

constexpr const char* kSecretFields[] = {
    "LogonPassword",     "RequestedLogonPassword",
    "AuthenticationKey", "EncryptedCreditCardNumber",
    "EncryptedData",     "SysInfoMD5",
};

// Searches depth first and stops at the first hit. An unset node ends its branch, so a secret
// field below an unset parent does not count.
bool holdsSecret(const SOAPParamBase& node) {
    if (node.kind() == KindField)
        return node.isSet() && OrderRequest::isSecretField(node.elementName());
    if (!node.isSet()) return false;
    if (const auto* element = dynamic_cast<const SOAPParamStruct*>(&node))
        for (const SOAPParamBase* child : element->children())
            if (holdsSecret(*child)) return true;
    return false;
}

}  // namespace

const char* orderMethodName(OrderMethod method) {
    return row(method).name;
}

OrderRequest::OrderRequest(OrderMethod method)
    : SOAPMethodCall(row(method).name),
      method_(method),
      params_(std::string_view(row(method).params)) {
    params_.setParent(this);
    // The list receives the address of a member, so the params live exactly as long as the
    // request.
    parameters().push_back(&params_);
    setUrl(OrderService::endpoint());
    setExtraHeaders("Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" +
                    OrderService::soapAction(row(method).name) + "\"");
    if (row(method).schemaLocation)
        addAttributeNs("xsi:schemaLocation", OrderService::schemaLocation(row(method).name));
    addAttributeNs(row(method).prefix, OrderService::serviceNamespace());
    setNamespace(OrderService::serviceNamespace());
}

OrderRequest::~OrderRequest() = default;

bool OrderRequest::isSecretField(const std::string& elementName) {
    for (const char* name : kSecretFields)
        if (elementName == name) return true;
    return false;
}

bool OrderRequest::holdsSecrets() const {
    return holdsSecret(params_);
}

void OrderRequest::post(SOAPMethodResponse& response, HttpConnect& connection) {
    // Determined anew for each post, since the params can change between posts, and set before
    // call so that it applies to this one.
    setCarriesSecrets(holdsSecrets());
    call(response, connection);
}

}  // namespace lh
