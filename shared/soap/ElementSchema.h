#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "shared/soap/SchemaMember.h"

namespace lh {

class SchemaArray;
class SchemaElement;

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

// The table of every element class of one family of documents, and what its
// elements take from it besides their shapes. The classes differ only in their
// members, so they are data, not code; a family's own element and array types
// (which add typed getters) come from newElement and newArray, so an element
// reached through a member is always of its family's type.
class ElementSchema {
public:
    // parentsMembers: whether an element becomes the parent of its members
    // (prefix lookups then pass through it) or leaves them unlinked.
    ElementSchema(std::span<const ElementShape> shapes, bool parentsMembers)
        : shapes_(shapes), parentsMembers_(parentsMembers) {}
    virtual ~ElementSchema() = default;

    // The class of that name; throws Error for an unknown name (a programming slip).
    const ElementShape& shape(std::string_view name) const;
    std::span<const ElementShape> shapes() const { return shapes_; }
    bool parentsMembers() const { return parentsMembers_; }

    // The namespace of members and classes marked global; read when an element is made.
    virtual std::string globalTypesNamespace() const = 0;
    // The written value of an attribute a class declares.
    virtual std::string attributeValue(std::string_view declared) const {
        return std::string(declared);
    }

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
    std::span<const ElementShape> shapes_;
    bool parentsMembers_;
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
