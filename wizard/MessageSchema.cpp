#include "wizard/MessageSchema.h"

#include "wizard/MessageArray.h"
#include "wizard/MessageElement.h"
#include "wizard/OrderService.h"

namespace lh {
namespace {

// The table, MessageSchema.txt, is a raw string literal.
constexpr char kTable[] =
#include "wizard/MessageSchema.txt"
    ;

// "{method}Name" stands for the schema location of that reply, "{host}" for the web host.
std::string attributeValue(std::string_view declared) {
    constexpr std::string_view method = "{method}";
    if (declared.starts_with(method))
        return OrderService::schemaLocation(std::string(declared.substr(method.size())));
    std::string value(declared);
    const std::string host = "{host}";
    for (size_t at; (at = value.find(host)) != std::string::npos;)
        value.replace(at, host.size(), OrderService::webHost());
    return value;
}

}  // namespace

const ElementSchema& MessageSchema::elements() {
    static const ElementSchemaOf<MessageElement, MessageArray> elements(
        kTable, true, &OrderService::globalTypesNamespace, &attributeValue);
    return elements;
}

}  // namespace lh
