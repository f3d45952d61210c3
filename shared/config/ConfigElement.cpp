#include "shared/config/ConfigElement.h"

#include "core/Exception.h"
#include "shared/config/ConfigArray.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamCData.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamMoney.h"
#include "shared/soap/SOAPParamStringArray.h"
#include "shared/soap/SOAPParamTimestamp.h"
#include "shared/soap/SOAPParamTrimmedString.h"

namespace lh {

namespace {

template <typename T>
T& as(SOAPParamBase& member) {
    auto* typed = dynamic_cast<T*>(&member);
    if (!typed) throw Error("A configuration member was read as the wrong kind");
    return *typed;
}

std::unique_ptr<SOAPParamBase> makeMember(const ConfigMember& m, const std::string& ns) {
    std::string element = m.element;
    std::string name = m.memberName ? m.memberName : m.element;
    switch (m.kind) {
        case ConfigMemberKind::Text:
            return std::make_unique<SOAPParamTrimmedString>(element, name, ns);
        case ConfigMemberKind::Integer: {
            auto f = std::make_unique<SOAPParamInt>(element, name, ns);
            f->setValue(0);
            f->setIsSet(false);  // written only when read
            return f;
        }
        case ConfigMemberKind::Boolean: {
            auto f = std::make_unique<SOAPParamBool>(element, name, ns);
            f->setValue(false);
            return f;
        }
        case ConfigMemberKind::Float: {
            auto f = std::make_unique<SOAPParamFloat>(element, name, ns);
            f->setValue(0);
            return f;
        }
        case ConfigMemberKind::Money: {
            auto f = std::make_unique<SOAPParamMoney>(element, name, ns);
            f->setValue(0);
            return f;
        }
        case ConfigMemberKind::DateTime:
            return std::make_unique<SOAPParamTimestamp>(element, name, ns);
        case ConfigMemberKind::CData:
            return std::make_unique<SOAPParamCData>(element, name, ns);
        case ConfigMemberKind::Element:
            return std::make_unique<ConfigElement>(ConfigSchema::shape(m.itemClass), element, name);
        case ConfigMemberKind::Array: {
            auto a =
                std::make_unique<ConfigArray>(ConfigSchema::shape(m.itemClass), element, name, ns);
            if (m.unwrapped) a->addOptions(OptionUnwrapped);
            return a;
        }
        case ConfigMemberKind::TextArray: {
            auto a = std::make_unique<SOAPParamStringArray>(element, name, element, name, ns);
            a->addOptions(OptionUnwrapped);
            return a;
        }
    }
    throw Error("Unknown configuration member kind");
}

}  // namespace

ConfigElement::ConfigElement(const ConfigShape& shape)
    : ConfigElement(shape, shape.name, shape.name) {}

ConfigElement::ConfigElement(const ConfigShape& shape, std::string elementName,
                             std::string memberName)
    : SOAPParamStruct(std::move(elementName), std::move(memberName),
                      shape.globalTypes ? ConfigSchema::globalTypesNamespace() : std::string(),
                      nullptr),
      shape_(&shape) {
    declareMembers();
    if (shape.globalTypes) setNamespace(namespaceUri());
}

ConfigElement::ConfigElement(const ConfigElement& other)
    : SOAPParamStruct(other), shape_(other.shape_) {
    declareMembers();
    copyMembersFrom(other);
}

namespace {

template <typename T>
bool copyField(const SOAPParamBase& from, SOAPParamBase& to) {
    const auto* source = dynamic_cast<const T*>(&from);
    if (!source) return false;
    dynamic_cast<T&>(to).assign(*source);
    return true;
}

}  // namespace

void ConfigElement::copyMembersFrom(const ConfigElement& other) {
    for (size_t i = 0; i < owned_.size(); ++i) {
        const SOAPParamBase& from = *other.owned_[i];
        SOAPParamBase& to = *owned_[i];
        if (const auto* element = dynamic_cast<const ConfigElement*>(&from)) {
            auto& target = static_cast<ConfigElement&>(to);
            for (const auto& [name, value] : element->attributes())
                target.setAttribute(name, value, false);
            target.copyMembersFrom(*element);
        } else if (const auto* array = dynamic_cast<const ConfigArray*>(&from)) {
            auto& target = static_cast<ConfigArray&>(to);
            target.clearItems();
            for (size_t n = 0; n < array->itemCount(); ++n) {
                auto item = std::make_unique<ConfigElement>(*array->item(n));
                item->setParent(target.parent());
                target.addItem(std::move(item));
            }
        } else if (const auto* texts = dynamic_cast<const SOAPParamStringArray*>(&from)) {
            auto& target = static_cast<SOAPParamStringArray&>(to);
            target.clearItems();
            for (size_t n = 0; n < texts->itemCount(); ++n) {
                target.addText(texts->text(n));
                target.itemAt(n)->setIsSet(texts->itemAt(n)->isSet());
            }
        } else {
            copyField<SOAPParamString>(from, to) || copyField<SOAPParamInt>(from, to) ||
                copyField<SOAPParamBool>(from, to) || copyField<SOAPParamFloat>(from, to) ||
                copyField<SOAPParamDateTime>(from, to);
        }
        to.setIsSet(from.isSet());
    }
}

ConfigElement::~ConfigElement() {
    // Members go in reverse order of declaration.
    children_.clear();
    while (!owned_.empty()) owned_.pop_back();
}

void ConfigElement::declareMembers() {
    const std::string globalNs = ConfigSchema::globalTypesNamespace();
    for (const ConfigMember& m : shape_->members) {
        std::unique_ptr<SOAPParamBase> member = makeMember(m, m.globalTypes ? globalNs : "");
        if (m.attribute) member->setAttributeForm(true);
        appendChild(member.get());
        owned_.push_back(std::move(member));
    }
}

SOAPParamBase& ConfigElement::member(std::string_view elementName) const {
    for (const auto& m : owned_)
        if (m->elementName() == elementName) return *m;
    throw Error("No such member in this configuration element");
}

const std::string& ConfigElement::text(std::string_view name) const {
    return as<SOAPParamString>(member(name)).value();
}

int32_t ConfigElement::integer(std::string_view name) const {
    return as<SOAPParamInt>(member(name)).value();
}

bool ConfigElement::boolean(std::string_view name) const {
    return as<SOAPParamBool>(member(name)).value();
}

float ConfigElement::number(std::string_view name) const {
    return as<SOAPParamFloat>(member(name)).value();
}

double ConfigElement::dateTime(std::string_view name) const {
    return as<SOAPParamDateTime>(member(name)).value();
}

ConfigElement& ConfigElement::element(std::string_view name) const {
    return as<ConfigElement>(member(name));
}

ConfigArray& ConfigElement::array(std::string_view name) const {
    return as<ConfigArray>(member(name));
}

SOAPParamStringArray& ConfigElement::textArray(std::string_view name) const {
    return as<SOAPParamStringArray>(member(name));
}

}  // namespace lh
