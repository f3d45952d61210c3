#pragma once

namespace lh {

// The kinds of member a schema element declares, with the parameter each
// becomes and its start state.
enum class MemberKind {
    Text,         // SOAPParamString, unset
    TrimmedText,  // SOAPParamTrimmedString (setValue trims), unset
    Integer,      // SOAPParamInt, 0 and unset
    Boolean,      // SOAPParamBool, false and set
    Decimal,      // SOAPParamFloat, 0 and set
    Money,        // SOAPParamMoney, 0 and set
    DateTime,     // SOAPParamTimestamp, the time it was made and unset
    CData,        // SOAPParamCData, unset
    Bytes,        // SOAPParamBinary through the scrambling codec, unset
    Element,      // an embedded element of class itemClass, set
    Array,        // a SchemaArray of itemClass items
    TextArray,    // a SOAPParamStringArray whose items are named like the array
};

// One member of an element, in written order. The builders below make the
// common forms; the methods add what sets a member apart.
struct SchemaMember {
    MemberKind kind;
    const char* element;
    const char* itemClass = nullptr;   // class of an element or of array items
    const char* memberName = nullptr;  // null: the element name
    const char* itemName = nullptr;    // array items named other than their class
    bool attribute = false;            // written as an attribute of its parent
    bool unwrapped = true;             // arrays: items stand directly in the parent
    bool keepNamespace = false;        // OptionKeepNamespace
    bool startsUnset = false;          // an element written only once marked set
    bool globalTypes = false;          // carries the global-types namespace

    constexpr SchemaMember named(const char* name) const {
        SchemaMember m = *this;
        m.memberName = name;
        return m;
    }
    constexpr SchemaMember items(const char* name) const {
        SchemaMember m = *this;
        m.itemName = name;
        return m;
    }
    constexpr SchemaMember attr() const {
        SchemaMember m = *this;
        m.attribute = true;
        return m;
    }
    constexpr SchemaMember wrapped() const {
        SchemaMember m = *this;
        m.unwrapped = false;
        return m;
    }
    constexpr SchemaMember keep() const {
        SchemaMember m = *this;
        m.keepNamespace = true;
        return m;
    }
    constexpr SchemaMember unset() const {
        SchemaMember m = *this;
        m.startsUnset = true;
        return m;
    }
    constexpr SchemaMember global() const {
        SchemaMember m = *this;
        m.globalTypes = true;
        return m;
    }
};

// Builders for the tables: a member of each kind under its element name.
namespace schema {

constexpr SchemaMember text(const char* name) {
    return {MemberKind::Text, name};
}
constexpr SchemaMember trimmed(const char* name) {
    return {MemberKind::TrimmedText, name};
}
constexpr SchemaMember integer(const char* name) {
    return {MemberKind::Integer, name};
}
constexpr SchemaMember boolean(const char* name) {
    return {MemberKind::Boolean, name};
}
constexpr SchemaMember decimal(const char* name) {
    return {MemberKind::Decimal, name};
}
constexpr SchemaMember money(const char* name) {
    return {MemberKind::Money, name};
}
constexpr SchemaMember dateTime(const char* name) {
    return {MemberKind::DateTime, name};
}
constexpr SchemaMember cdata(const char* name) {
    return {MemberKind::CData, name};
}
constexpr SchemaMember bytes(const char* name) {
    return {MemberKind::Bytes, name};
}
// An element or array of the class named like the member unless given.
constexpr SchemaMember element(const char* name, const char* itemClass = nullptr) {
    return {MemberKind::Element, name, itemClass ? itemClass : name};
}
constexpr SchemaMember array(const char* name, const char* itemClass = nullptr) {
    return {MemberKind::Array, name, itemClass ? itemClass : name};
}
constexpr SchemaMember textArray(const char* name) {
    return {MemberKind::TextArray, name};
}

}  // namespace schema

}  // namespace lh
