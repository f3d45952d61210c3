/*
 * Lays out the elements one method's reply is read into: the header, then the configuration model
 * or the generic result element, and for EndTransaction neither. The accessors throw instead of
 * answering an element the method lacks.
 */
#include "wizard/OrderResponse.h"

#include "core/Exception.h"

namespace lh {

OrderResponse::OrderResponse(OrderMethod method)
    : SOAPMethodResponse(std::string(orderMethodName(method)) + "Response", fault_),
      method_(method),
      header_("soap:Header", "soap:Header", "", nullptr) {
    header_.addOptions(OptionOptional);
    results().push_back(&header_);
    if (method == OrderMethod::GetApplicationConfig) {
        configuration_ = std::make_unique<GetApplicationConfigResult>();
        results().push_back(configuration_.get());
    } else if (method != OrderMethod::EndTransaction) {
        result_ = std::make_unique<MessageElement>(std::string(orderMethodName(method)) + "Result");
        results().push_back(result_.get());
    }
}

OrderResponse::~OrderResponse() = default;

void OrderResponse::parse(const std::string& text) {
    replyText_ = text;
    // The constructor pushes the configuration last, so back() is its slot. The slot gets the
    // fresh pointer before the assignment frees the old model, so the list is never left pointing
    // at freed memory.
    if (configuration_) {
        auto fresh = std::make_unique<GetApplicationConfigResult>();
        results().back() = fresh.get();
        configuration_ = std::move(fresh);
    }
    SOAPMethodResponse::parse(text);
}

MessageElement& OrderResponse::result() const {
    if (!result_) throw Error("This reply has no result element");
    return *result_;
}

GetApplicationConfigResult& OrderResponse::configuration() const {
    if (!configuration_) throw Error("This reply carries no configuration");
    return *configuration_;
}

}  // namespace lh
