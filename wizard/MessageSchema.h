#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lh {

// The kinds of member an order message element declares, with their start state.
enum class MessageMemberKind {
    Text,      // SOAPParamString, unset
    Integer,   // SOAPParamInt, unset
    Boolean,   // SOAPParamBool, false and set
    Decimal,   // SOAPParamFloat, 0 and set (four decimals)
    Money,     // SOAPParamMoney, 0 and set (two decimals)
    DateTime,  // SOAPParamTimestamp, the current local time and unset
    CData,     // SOAPParamCData, unset
    Bytes,     // SOAPParamBinary through the scrambling codec, unset
    Element,   // an embedded MessageElement of class `shape`, set
    Array,     // a MessageArray of `shape` items, unwrapped
};

// One member of an element, in the order it is written.
struct MessageMember {
    MessageMemberKind kind;
    const char* element;
    const char* shape = nullptr;       // class of an element or of array items
    const char* memberName = nullptr;  // null: the element name
    const char* itemName = nullptr;    // array items named other than their class
    bool attribute = false;            // written as an attribute of its parent
    bool keepNamespace = false;        // OptionKeepNamespace
    bool startsUnset = false;          // an element written only once marked set
    bool globalTypes = false;          // carries the global-types namespace

    constexpr MessageMember named(const char* name) const {
        MessageMember m = *this;
        m.memberName = name;
        return m;
    }
    constexpr MessageMember items(const char* name) const {
        MessageMember m = *this;
        m.itemName = name;
        return m;
    }
    constexpr MessageMember attr() const {
        MessageMember m = *this;
        m.attribute = true;
        return m;
    }
    constexpr MessageMember keep() const {
        MessageMember m = *this;
        m.keepNamespace = true;
        return m;
    }
    constexpr MessageMember unset() const {
        MessageMember m = *this;
        m.startsUnset = true;
        return m;
    }
    constexpr MessageMember global() const {
        MessageMember m = *this;
        m.globalTypes = true;
        return m;
    }
};

// One element class of the order messages: name, members in written order,
// whether the whole element is in attribute form, and the attributes it
// declares at construction (name/value pairs; "{host}" in a value stands for
// the web host name).
struct MessageShape {
    const char* name;
    std::span<const MessageMember> members;
    bool attributeForm = false;
    std::span<const char* const> attributes = {};
};

// The element classes of every request and reply of the ordering service.
// They differ only in their members, so they are data, not code.
class MessageSchema {
public:
    // The class of that name; Error for an unknown name (a programming slip).
    static const MessageShape& shape(std::string_view name);
    static std::span<const MessageShape> shapes();
};

}  // namespace lh
