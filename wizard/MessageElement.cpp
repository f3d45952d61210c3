#include "wizard/MessageElement.h"

#include "core/Exception.h"
#include "shared/crypto/ScramblerCodec.h"
#include "shared/soap/SOAPParamBinary.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamCData.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamMoney.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamTimestamp.h"
#include "wizard/MessageArray.h"
#include "wizard/OrderService.h"

namespace lh {
namespace {

template <typename T>
T& as(SOAPParamBase& member) {
    auto* typed = dynamic_cast<T*>(&member);
    if (!typed) throw Error("An order message member was used as the wrong kind");
    return *typed;
}

std::string expand(std::string value) {
    const std::string method = "{method}";
    if (value.rfind(method, 0) == 0)
        return OrderService::schemaLocation(value.substr(method.size()));
    const std::string host = "{host}";
    for (size_t at; (at = value.find(host)) != std::string::npos;)
        value.replace(at, host.size(), OrderService::webHost());
    return value;
}

std::unique_ptr<SOAPParamBase> makeMember(const MessageMember& m) {
    const std::string element = m.element;
    const std::string name = m.memberName ? m.memberName : m.element;
    const std::string ns = m.globalTypes ? OrderService::globalTypesNamespace() : std::string();
    switch (m.kind) {
        case MessageMemberKind::Text:
            return std::make_unique<SOAPParamString>(element, name, ns);
        case MessageMemberKind::Integer:
            return std::make_unique<SOAPParamInt>(element, name, ns);
        case MessageMemberKind::Boolean: {
            auto f = std::make_unique<SOAPParamBool>(element, name, ns);
            f->setValue(false);
            return f;
        }
        case MessageMemberKind::Decimal: {
            auto f = std::make_unique<SOAPParamFloat>(element, name, ns);
            f->setValue(0);
            return f;
        }
        case MessageMemberKind::Money: {
            auto f = std::make_unique<SOAPParamMoney>(element, name, ns);
            f->setValue(0);
            return f;
        }
        case MessageMemberKind::DateTime:
            return std::make_unique<SOAPParamTimestamp>(element, name, ns);
        case MessageMemberKind::CData:
            return std::make_unique<SOAPParamCData>(element, name, ns);
        case MessageMemberKind::Bytes:
            return std::make_unique<SOAPParamBinary>(element, name, ns, nullptr,
                                                     std::make_unique<ScramblerCodec>());
        case MessageMemberKind::Element: {
            auto e = std::make_unique<MessageElement>(MessageSchema::shape(m.shape), element, name);
            if (m.startsUnset) e->setIsSet(false);
            return e;
        }
        case MessageMemberKind::Array: {
            const std::string itemName = m.itemName ? m.itemName : m.shape;
            auto a = std::make_unique<MessageArray>(MessageSchema::shape(m.shape), itemName,
                                                    element, name, ns);
            a->addOptions(OptionUnwrapped);
            return a;
        }
    }
    throw Error("Unknown order message member kind");
}

}  // namespace

MessageElement::MessageElement(const MessageShape& shape)
    : MessageElement(shape, shape.name, shape.name) {}

MessageElement::MessageElement(std::string_view shapeName)
    : MessageElement(MessageSchema::shape(shapeName)) {}

MessageElement::MessageElement(const MessageShape& shape, std::string elementName,
                               std::string memberName)
    : SOAPParamStruct(std::move(elementName), std::move(memberName), "", nullptr), shape_(&shape) {
    declareMembers();
}

MessageElement::~MessageElement() {
    children_.clear();  // the members are owned_; free them in reverse order
    while (!owned_.empty()) owned_.pop_back();
}

void MessageElement::declareMembers() {
    for (const MessageMember& m : shape_->members) {
        std::unique_ptr<SOAPParamBase> member = makeMember(m);
        if (m.keepNamespace) member->addOptions(OptionKeepNamespace);
        if (m.attribute) member->setAttributeForm(true);
        addChild(member.get());
        owned_.push_back(std::move(member));
    }
    if (shape_->attributeForm) setAttributeForm(true);
    for (size_t i = 0; i + 1 < shape_->attributes.size(); i += 2)
        addAttributeNs(shape_->attributes[i], expand(shape_->attributes[i + 1]));
    // Declaring attributes marks an element set; only the start state counts.
    setIsSet(true);
}

SOAPParamBase& MessageElement::member(std::string_view elementName) const {
    for (size_t i = 0; i < owned_.size(); ++i)
        if (elementName == shape_->members[i].element) return *owned_[i];
    throw Error("An order message element has no such member");
}

SOAPParamString& MessageElement::text(std::string_view n) const {
    return as<SOAPParamString>(member(n));
}
SOAPParamInt& MessageElement::integer(std::string_view n) const {
    return as<SOAPParamInt>(member(n));
}
SOAPParamBool& MessageElement::boolean(std::string_view n) const {
    return as<SOAPParamBool>(member(n));
}
SOAPParamFloat& MessageElement::decimal(std::string_view n) const {
    return as<SOAPParamFloat>(member(n));
}
SOAPParamTimestamp& MessageElement::dateTime(std::string_view n) const {
    return as<SOAPParamTimestamp>(member(n));
}
SOAPParamCData& MessageElement::cdata(std::string_view n) const {
    return as<SOAPParamCData>(member(n));
}
SOAPParamBinary& MessageElement::bytes(std::string_view n) const {
    return as<SOAPParamBinary>(member(n));
}
MessageElement& MessageElement::element(std::string_view n) const {
    return as<MessageElement>(member(n));
}
MessageArray& MessageElement::array(std::string_view n) const {
    return as<MessageArray>(member(n));
}

}  // namespace lh
