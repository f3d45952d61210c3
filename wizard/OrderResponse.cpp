#include "wizard/OrderResponse.h"

#include "library/core/Exception.h"

namespace lh {

OrderResponse::OrderResponse(OrderMethod method)
    : SOAPMethodResponse(std::string(orderMethodName(method)) + "Response", fault_),
      method_(method),
      header_("soap:Header", "soap:Header", "", nullptr) {
    header_.addOptions(OptionOptional);
    results().push_back(&header_);
    if (method != OrderMethod::EndTransaction) {
        result_ = std::make_unique<MessageElement>(std::string(orderMethodName(method)) + "Result");
        results().push_back(result_.get());
    }
}

OrderResponse::~OrderResponse() = default;

void OrderResponse::parse(const std::string& text) {
    replyText_ = text;
    SOAPMethodResponse::parse(text);
}

MessageElement& OrderResponse::result() const {
    if (!result_) throw Error("This reply has no result element");
    return *result_;
}

}  // namespace lh
