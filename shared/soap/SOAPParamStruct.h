#pragma once

#include <string>
#include <vector>

#include "shared/soap/SOAPParamBase.h"

namespace lh {

// An XML element with child parameters and namespace declarations. A concrete
// element class embeds its members, declares their order with appendChild or
// addChild in its constructor and declares its attributes with addAttributeNs;
// the child pointers are not owned.
//
// Written form: "<" name, a blank when there are attributes, each attribute as
// name="value" and a blank, each declaration as a blank and xmlns:p="uri", a
// blank when there are declarations, one more blank, the attribute-form fields,
// ">", the other children, "</" name ">" - with no line break after it.
class SOAPParamStruct : public SOAPParamBase {
public:
    SOAPParamStruct(std::string elementName, std::string memberName, std::string namespaceUri,
                    SOAPParamBase* parent, int32_t kind = KindElement);
    // Copies everything but the children: a concrete class appends its own members.
    SOAPParamStruct(const SOAPParamStruct& other);
    ~SOAPParamStruct() override;

    void toXml(std::string& out, int nameMode) const override;
    bool writeXml(std::string& out, int nameMode, bool asAttribute) const override;
    void setText(const std::string& text) override;
    // Own declarations first, then the parent's.
    std::string lookupPrefix(const std::string& namespaceUri) const override;
    // Gives the URI to the whole subtree, except to children marked
    // OptionKeepNamespace, and makes this element their parent.
    void setNamespace(const std::string& namespaceUri) override;
    // For an element: all its field children are written as attributes.
    bool isAttributeForm() const override;
    void setAttributeForm(bool attributeForm) override;
    bool fromXml(const TiXmlNode* node) override;

    // A name holding "xmlns:" declares the prefix after its first ':' (an
    // existing prefix keeps its URI); other names are ordinary attributes.
    virtual void addAttributeNs(const std::string& name, const std::string& value);
    virtual size_t removeAttributeNs(const std::string& name);
    virtual std::string getAttributeNs(const std::string& name) const;
    // Makes this element the parent of every child.
    virtual void adoptChildren();
    virtual void setAttributeNs(const std::string& name, const std::string& value,
                                bool onlyIfPresent);

    // Appends a child and makes this element its parent.
    void addChild(SOAPParamBase* child);
    // Appends a child and leaves its parent as it is.
    void appendChild(SOAPParamBase* child);
    // Takes the child out of the list; it is not deleted. Answers whether it was there.
    bool removeChild(SOAPParamBase* child);
    // The first child whose qualified element or member name is `name`, or null.
    SOAPParamBase* findChild(std::string_view name) const;
    // Attributes, declarations, the blanks around them and the attribute-form
    // fields, exactly as the start tag holds them after its name.
    void writeAttributesAndNamespaces(std::string& out) const;

    const std::vector<SOAPParamBase*>& children() const { return children_; }
    const AttributeMap& prefixes() const { return prefixes_; }

protected:
    void writeStartTag(std::string& out, int nameMode) const;
    void writeEndTag(std::string& out, int nameMode) const;
    // Whether the child is written inside this element's start tag.
    bool writesAsAttribute(const SOAPParamBase& child) const;

    std::vector<SOAPParamBase*> children_;

private:
    static bool isDeclaration(const std::string& name, std::string& prefix);

    AttributeMap prefixes_;
    bool attributeForm_ = false;
};

}  // namespace lh
