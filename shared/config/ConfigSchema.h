#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lh {

// The kinds of member a configuration element declares.
enum class ConfigMemberKind {
    Text,       // SOAPParamTrimmedString, unset
    Integer,    // SOAPParamInt, 0 and unset
    Boolean,    // SOAPParamBool, false and set
    Float,      // SOAPParamFloat, 0 and set
    Money,      // SOAPParamMoney, 0 and set
    DateTime,   // SOAPParamTimestamp, build time and unset
    CData,      // SOAPParamCData, unset
    Element,    // an embedded configuration element of class itemClass
    Array,      // a ConfigArray of itemClass items
    TextArray,  // a SOAPParamStringArray whose items are named like the array
};

// One member of a configuration element, in XML order.
struct ConfigMember {
    ConfigMemberKind kind;
    const char* element;
    const char* itemClass = nullptr;
    bool attribute = false;            // written as an attribute of its element
    bool unwrapped = true;             // arrays: items stand directly in the parent
    const char* memberName = nullptr;  // null: the element name
    bool globalTypes = false;          // carries the global-types namespace

    constexpr ConfigMember named(const char* name) const {
        ConfigMember m = *this;
        m.memberName = name;
        return m;
    }
    constexpr ConfigMember global() const {
        ConfigMember m = *this;
        m.globalTypes = true;
        return m;
    }
    constexpr ConfigMember wrapped() const {
        ConfigMember m = *this;
        m.unwrapped = false;
        return m;
    }
    constexpr ConfigMember asAttribute() const {
        ConfigMember m = *this;
        m.attribute = true;
        return m;
    }
};

// One configuration element class: its name, its members in XML order and
// whether the class itself lives in the global-types namespace.
struct ConfigShape {
    const char* name;
    std::span<const ConfigMember> members;
    bool globalTypes = false;
};

// The table of every element class of the application configuration. The
// classes differ only in their members, so they are data, not code.
class ConfigSchema {
public:
    // The class of that name; throws Error for an unknown name (a programming slip).
    static const ConfigShape& shape(std::string_view className);
    static std::span<const ConfigShape> shapes();

    // The host name from which the schema namespaces are formed; a setting of
    // the program ("WebHost"), handed over at start. Empty restores the default.
    static void setWebHost(const std::string& host);
    static std::string webHost();
    static std::string globalTypesNamespace();
    static std::string schemaLocation();

    static constexpr const char* kWebHostSetting = "WebHost";
    static constexpr const char* kDefaultWebHost = "www.lumenhaven.com";
};

}  // namespace lh
