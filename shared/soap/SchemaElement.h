#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/soap/ElementSchema.h"
#include "shared/soap/SOAPParamStruct.h"

namespace lh {

class SOAPParamBinary;
class SOAPParamBool;
class SOAPParamCData;
class SOAPParamFloat;
class SOAPParamInt;
class SOAPParamString;
class SOAPParamStringArray;
class SOAPParamTimestamp;

// An element built from its class's shape: the constructor declares the
// members in written order with their start state, then the class's attribute
// form, attributes and namespace. Members are reached by element name; asking
// for a member the class lacks, or as the wrong kind, throws Error.
class SchemaElement : public SOAPParamStruct {
public:
    SchemaElement(const ElementSchema& schema, const ElementShape& shape, std::string elementName,
                  std::string memberName);
    // A deep copy: every member with its value and set state, every array item.
    SchemaElement(const SchemaElement& other);
    SchemaElement& operator=(const SchemaElement&) = delete;
    ~SchemaElement() override;

    const ElementShape& shape() const { return *shape_; }
    const ElementSchema& schema() const { return *schema_; }

    // The first member with that element name.
    SOAPParamBase& member(std::string_view elementName) const;
    SOAPParamBase& memberAt(size_t index) const { return *owned_.at(index); }
    SOAPParamString& text(std::string_view name) const;  // text and trimmed-text members
    SOAPParamInt& integer(std::string_view name) const;
    SOAPParamBool& boolean(std::string_view name) const;
    SOAPParamFloat& decimal(std::string_view name) const;  // decimal and money members
    SOAPParamTimestamp& dateTime(std::string_view name) const;
    SOAPParamCData& cdata(std::string_view name) const;
    SOAPParamBinary& bytes(std::string_view name) const;
    SchemaElement& element(std::string_view name) const;
    SchemaArray& array(std::string_view name) const;
    SOAPParamStringArray& textArray(std::string_view name) const;

private:
    void declareMembers();
    std::unique_ptr<SOAPParamBase> makeMember(const SchemaMember& m) const;
    void copyMembersFrom(const SchemaElement& other);

    const ElementSchema* schema_;
    const ElementShape* shape_;
    std::vector<std::unique_ptr<SOAPParamBase>> owned_;
};

// The base of one family's element type: it is made from the family's schema,
// and the elements and arrays its members hold are of the family's types (see
// ElementSchemaOf).
template <class Element, class Array, const ElementSchema& (*family)()>
class SchemaElementOf : public SchemaElement {
public:
    // An element named after its class.
    explicit SchemaElementOf(std::string_view className)
        : SchemaElementOf(family().shape(className)) {}
    explicit SchemaElementOf(const ElementShape& shape)
        : SchemaElementOf(shape, shape.name, shape.name) {}
    SchemaElementOf(const ElementShape& shape, std::string elementName, std::string memberName)
        : SchemaElement(family(), shape, std::move(elementName), std::move(memberName)) {}

    Element& element(std::string_view name) const {
        return static_cast<Element&>(SchemaElement::element(name));
    }
    Array& array(std::string_view name) const {
        return static_cast<Array&>(SchemaElement::array(name));
    }
};

}  // namespace lh
