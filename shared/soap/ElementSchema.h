#pragma once

#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lh {

class SchemaArray;
class SchemaElement;

// The kinds of member a schema element declares, with the parameter each
// becomes and its start state. The table word of each kind is in parentheses.
enum class MemberKind {
    Text,         // (text) SOAPParamString, unset
    TrimmedText,  // (trimmed) SOAPParamTrimmedString: setValue trims; unset
    Integer,      // (integer) SOAPParamInt, 0 and unset
    Boolean,      // (boolean) SOAPParamBool, false and set
    Decimal,      // (decimal) SOAPParamFloat, 0 and set
    Money,        // (money) SOAPParamMoney, 0 and set
    DateTime,     // (dateTime) SOAPParamTimestamp, the time it was made and unset
    CData,        // (cdata) SOAPParamCData, unset
    Bytes,        // (bytes) SOAPParamBinary through the scrambling codec, unset
    Element,      // (element) an embedded element of class itemClass, set
    Array,        // (array) a SchemaArray of itemClass items
    TextArray,    // (textArray) a SOAPParamStringArray whose items are named like the array
};

// One member of an element, in written order.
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
};

// One element class: its name, its members in written order, whether all its
// fields are written as attributes, the attributes it declares when made
// (name/value pairs) and whether the class lives in the global-types namespace.
struct ElementShape {
    const char* name;
    std::span<const SchemaMember> members;
    bool attributeForm = false;
    std::span<const char* const> attributes = {};
    bool globalTypes = false;
};

// Every element class of one family of documents, read from a table, and what
// the family's elements take from it besides their shapes. The classes differ
// only in their members, so they are data, not code.
//
// The table is text. A line at the margin names a class, then its flags:
// "attributeForm" (all its fields are written as attributes) and "global" (it
// lives in the global-types namespace). Each indented line below it either
// declares the class's next member -- its kind word, its element name, for an
// element or array the class when it differs from the name, then its flags:
// "attr" (written as an attribute), "wrapped" (array items inside an element of
// the array's own), "keep" (keeps its namespace), "unset" (an element that
// starts unset), "global" (the global-types namespace), "named=M" (member name
// M), "items=I" (array items named I) -- or declares an attribute the class
// writes: "attribute NAME=VALUE". Blank lines and lines starting with '#' are
// passed over.
//
// A family's own element and array types (which add typed getters) come from
// newElement and newArray, so an element reached through a member is always of
// its family's type.
class ElementSchema {
public:
    // Reads the table; throws Error for a line that breaks its form or a class
    // a member names but the table lacks (programming slips).
    // parentsMembers: whether an element becomes the parent of its members
    // (prefix lookups then pass through it) or leaves them unlinked.
    // globalTypesNamespace: the namespace of members and classes marked global,
    // asked whenever an element is made. attributeValue: the written value of
    // an attribute a class declares; null writes it as declared.
    ElementSchema(std::string_view table, bool parentsMembers,
                  std::string (*globalTypesNamespace)(),
                  std::string (*attributeValue)(std::string_view declared) = nullptr);
    ElementSchema(const ElementSchema&) = delete;
    ElementSchema& operator=(const ElementSchema&) = delete;
    virtual ~ElementSchema();

    // The class of that name; throws Error for an unknown name (a programming slip).
    const ElementShape& shape(std::string_view name) const;
    std::span<const ElementShape> shapes() const { return shapes_; }
    bool parentsMembers() const { return parentsMembers_; }

    std::string globalTypesNamespace() const { return globalTypesNamespace_(); }
    std::string attributeValue(std::string_view declared) const;

    virtual std::unique_ptr<SchemaElement> newElement(const ElementShape& shape,
                                                      std::string elementName,
                                                      std::string memberName) const = 0;
    // A deep copy of an element of this schema.
    virtual std::unique_ptr<SchemaElement> copyElement(const SchemaElement& element) const = 0;
    virtual std::unique_ptr<SchemaArray> newArray(const ElementShape& itemShape,
                                                  std::string itemName, std::string elementName,
                                                  std::string memberName,
                                                  std::string namespaceUri) const = 0;

private:
    const char* keep(std::string_view word);
    void read(std::string_view table);

    std::deque<std::string> words_;  // the names the shapes point at
    std::vector<std::vector<SchemaMember>> members_;
    std::vector<std::vector<const char*>> attributes_;
    std::vector<ElementShape> shapes_;
    bool parentsMembers_;
    std::string (*globalTypesNamespace_)();
    std::string (*attributeValue_)(std::string_view);
};

// A schema whose elements are of type Element and whose arrays of type Array
// (subclasses of SchemaElement and SchemaArray with their constructors).
template <class Element, class Array>
class ElementSchemaOf : public ElementSchema {
public:
    using ElementSchema::ElementSchema;

    std::unique_ptr<SchemaElement> newElement(const ElementShape& shape, std::string elementName,
                                              std::string memberName) const override {
        return std::make_unique<Element>(shape, std::move(elementName), std::move(memberName));
    }
    std::unique_ptr<SchemaElement> copyElement(const SchemaElement& element) const override {
        return std::make_unique<Element>(static_cast<const Element&>(element));
    }
    std::unique_ptr<SchemaArray> newArray(const ElementShape& itemShape, std::string itemName,
                                          std::string elementName, std::string memberName,
                                          std::string namespaceUri) const override {
        return std::make_unique<Array>(*this, itemShape, std::move(itemName),
                                       std::move(elementName), std::move(memberName),
                                       std::move(namespaceUri));
    }
};

}  // namespace lh
