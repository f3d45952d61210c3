/*
 * Builds an element's members from the table in its shape and gives typed access to them. The
 * constructor has declareMembers walk the table, with makeMember turning each row into a field, a
 * nested element or an array. The copy constructor declares the same members again, and
 * copyMembersFrom then fills them pair by pair. owned_ holds the members and runs parallel to the
 * shape's table, which both the lookup by name and the copying rely on. The schema and shape are
 * held by pointer and must outlive the element.
 */
#include "shared/soap/SchemaElement.h"

#include "core/Exception.h"
#include "shared/crypto/ScramblerCodec.h"
#include "shared/soap/SOAPParamBinary.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamCData.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamMoney.h"
#include "shared/soap/SOAPParamStringArray.h"
#include "shared/soap/SOAPParamTimestamp.h"
#include "shared/soap/SOAPParamTrimmedString.h"
#include "shared/soap/SchemaArray.h"

namespace lh {

namespace {

// The dynamic_cast also accepts classes derived from T, so asking for a SOAPParamString finds a
// SOAPParamTrimmedString too.
template <typename T>
T& as(SOAPParamBase& member) {
    auto* typed = dynamic_cast<T*>(&member);
    if (!typed) throw Error("An element member was used as the wrong kind");
    return *typed;
}

// Answers false when the source is not a T, so calls can be chained until one fits. Once the
// source fits, a target of another kind makes the reference cast throw std::bad_cast.
template <typename T>
bool copyField(const SOAPParamBase& from, SOAPParamBase& to) {
    const auto* source = dynamic_cast<const T*>(&from);
    if (!source) return false;
    dynamic_cast<T&>(to).assign(*source);
    return true;
}

}  // namespace

SchemaElement::SchemaElement(const ElementSchema& schema, const ElementShape& shape,
                             std::string elementName, std::string memberName)
    : SOAPParamStruct(std::move(elementName), std::move(memberName),
                      shape.globalTypes ? schema.globalTypesNamespace() : std::string(), nullptr),
      schema_(&schema),
      shape_(&shape) {
    declareMembers();
    if (shape.attributeForm) setAttributeForm(true);
    // The list holds pairs of an attribute name and the key its value is looked up by: four
    // entries give two attributes, and a last entry without a partner is passed over.
    for (size_t i = 0; i + 1 < shape.attributes.size(); i += 2)
        addAttributeNs(shape.attributes[i], schema.attributeValue(shape.attributes[i + 1]));
    if (shape.globalTypes) setNamespace(namespaceUri());
    // Declaring attributes marks an element set; only the start state counts.
    setIsSet(true);
}

SchemaElement::SchemaElement(const SchemaElement& other)
    : SOAPParamStruct(other), schema_(other.schema_), shape_(other.shape_) {
    // The copy needs member objects of its own, so they are made from the shape first;
    // copyMembersFrom expects owned_ to be filled already.
    declareMembers();
    copyMembersFrom(other);
}

SchemaElement::~SchemaElement() {
    children_.clear();  // the members are owned_; free them in reverse order
    while (!owned_.empty()) owned_.pop_back();
}

std::unique_ptr<SOAPParamBase> SchemaElement::makeMember(const SchemaMember& m) const {
    const std::string element = m.element;
    const std::string name = m.memberName ? m.memberName : m.element;
    const std::string ns = m.globalTypes ? schema_->globalTypesNamespace() : std::string();
    switch (m.kind) {
        case MemberKind::Text:
            return std::make_unique<SOAPParamString>(element, name, ns);
        case MemberKind::TrimmedText:
            return std::make_unique<SOAPParamTrimmedString>(element, name, ns);
        case MemberKind::Integer:
            return std::make_unique<SOAPParamInt>(element, name, ns);
        case MemberKind::Boolean: {
            auto f = std::make_unique<SOAPParamBool>(element, name, ns);
            f->setValue(false);
            return f;
        }
        case MemberKind::Decimal: {
            auto f = std::make_unique<SOAPParamFloat>(element, name, ns);
            f->setValue(0);
            return f;
        }
        case MemberKind::Money: {
            auto f = std::make_unique<SOAPParamMoney>(element, name, ns);
            f->setValue(0);
            return f;
        }
        case MemberKind::DateTime:
            return std::make_unique<SOAPParamTimestamp>(element, name, ns);
        case MemberKind::CData:
            return std::make_unique<SOAPParamCData>(element, name, ns);
        case MemberKind::Bytes:
            return std::make_unique<SOAPParamBinary>(element, name, ns, nullptr,
                                                     std::make_unique<ScramblerCodec>());
        case MemberKind::Element: {
            // An element's namespace is its class's, not the member's.
            auto e = schema_->newElement(schema_->shape(m.itemClass), element, name);
            if (m.startsUnset) e->setIsSet(false);
            return e;
        }
        case MemberKind::Array: {
            const std::string itemName = m.itemName ? m.itemName : m.itemClass;
            auto a = schema_->newArray(schema_->shape(m.itemClass), itemName, element, name, ns);
            if (m.unwrapped) a->addOptions(OptionUnwrapped);
            return a;
        }
        case MemberKind::TextArray: {
            // The element and member names are passed twice, once for the array and once for its
            // items.
            auto a = std::make_unique<SOAPParamStringArray>(element, name, element, name, ns);
            // Text arrays are unwrapped whatever m.unwrapped says.
            a->addOptions(OptionUnwrapped);
            return a;
        }
    }
    // Reached only when kind holds a value outside the enumeration, since each case above returns.
    throw Error("Unknown element member kind");
}

void SchemaElement::declareMembers() {
    for (const SchemaMember& m : shape_->members) {
        std::unique_ptr<SOAPParamBase> member = makeMember(m);
        if (m.keepNamespace) member->addOptions(OptionKeepNamespace);
        if (m.attribute) member->setAttributeForm(true);
        if (schema_->parentsMembers())
            addChild(member.get());
        else
            appendChild(member.get());
        // The child list was given a plain pointer; moving the unique_ptr leaves the member where
        // it is, so that pointer stays good. One push for each table row keeps owned_[i] matched
        // to members[i].
        owned_.push_back(std::move(member));
    }
}

void SchemaElement::copyMembersFrom(const SchemaElement& other) {
    // Both elements were declared from the same shape, so equal indexes mean members of the same
    // kind. The static_casts below depend on that.
    for (size_t i = 0; i < owned_.size(); ++i) {
        const SOAPParamBase& from = *other.owned_[i];
        SOAPParamBase& to = *owned_[i];
        if (const auto* element = dynamic_cast<const SchemaElement*>(&from)) {
            auto& target = static_cast<SchemaElement&>(to);
            // The nested target has just the attributes its shape gave it, so those the source
            // carries now are brought over before its members.
            for (const auto& [name, value] : element->attributes())
                target.setAttribute(name, value, false);
            target.copyMembersFrom(*element);
        } else if (const auto* array = dynamic_cast<const SchemaArray*>(&from)) {
            auto& target = static_cast<SchemaArray&>(to);
            target.clearItems();
            for (size_t n = 0; n < array->itemCount(); ++n) {
                // Items are copied through the schema and then get the array's parent, not the
                // array itself, as newItem does.
                auto item = schema_->copyElement(*array->item(n));
                item->setParent(target.parent());
                target.addItem(std::move(item));
            }
        } else if (const auto* texts = dynamic_cast<const SOAPParamStringArray*>(&from)) {
            auto& target = static_cast<SOAPParamStringArray&>(to);
            target.clearItems();
            for (size_t n = 0; n < texts->itemCount(); ++n) {
                target.addText(texts->text(n));
                // addText takes only the text, so the set mark is carried over separately. Index n
                // means the same item in both arrays because the target was cleared first.
                target.itemAt(n)->setIsSet(texts->itemAt(n)->isSet());
            }
        } else {
            // The chain stops at the first kind that fits. Base classes stand for their derived
            // ones: a SOAPParamTimestamp is copied as a SOAPParamDateTime, a
            // SOAPParamTrimmedString as a SOAPParamString.
            copyField<SOAPParamString>(from, to) || copyField<SOAPParamInt>(from, to) ||
                copyField<SOAPParamBool>(from, to) || copyField<SOAPParamFloat>(from, to) ||
                copyField<SOAPParamDateTime>(from, to) || copyField<SOAPParamBinary>(from, to);
        }
        // Comes last because filling the member may change its mark, and an unset source must give
        // an unset copy.
        to.setIsSet(from.isSet());
    }
}

SOAPParamBase& SchemaElement::member(std::string_view elementName) const {
    // A linear search comparing the names' characters; the index found in the table picks the
    // member from owned_.
    for (size_t i = 0; i < owned_.size(); ++i)
        if (elementName == shape_->members[i].element) return *owned_[i];
    throw Error("An element has no such member");
}

SOAPParamString& SchemaElement::text(std::string_view n) const {
    // This and the accessors below are const, yet the reference they return can be used to change
    // the member. It is valid only while this element lives.
    return as<SOAPParamString>(member(n));
}
SOAPParamInt& SchemaElement::integer(std::string_view n) const {
    return as<SOAPParamInt>(member(n));
}
SOAPParamBool& SchemaElement::boolean(std::string_view n) const {
    return as<SOAPParamBool>(member(n));
}
SOAPParamFloat& SchemaElement::decimal(std::string_view n) const {
    return as<SOAPParamFloat>(member(n));
}
SOAPParamTimestamp& SchemaElement::dateTime(std::string_view n) const {
    return as<SOAPParamTimestamp>(member(n));
}
SOAPParamCData& SchemaElement::cdata(std::string_view n) const {
    return as<SOAPParamCData>(member(n));
}
SOAPParamBinary& SchemaElement::bytes(std::string_view n) const {
    return as<SOAPParamBinary>(member(n));
}
SchemaElement& SchemaElement::element(std::string_view n) const {
    return as<SchemaElement>(member(n));
}
SchemaArray& SchemaElement::array(std::string_view n) const {
    return as<SchemaArray>(member(n));
}
SOAPParamStringArray& SchemaElement::textArray(std::string_view n) const {
    return as<SOAPParamStringArray>(member(n));
}

}  // namespace lh
