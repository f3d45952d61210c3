#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/WordSort.h"

class TiXmlNode;

namespace lh {

// What a parameter is; array items and SOAP replies are told apart by it.
enum ParamKind : int32_t {
    KindField = 0,     // a typed field
    KindElement = 1,   // SOAPParamStruct
    KindResponse = 2,  // a SOAP reply holder
    KindMethod = 3,    // a SOAP call
    KindArray = 4,     // SOAPParamArray
};

enum ParamOption : uint32_t {
    OptionUnwrapped = 1,      // an array's items sit directly in its parent
    OptionOptional = 2,       // a reply part whose absence is no fault
    OptionKeepNamespace = 4,  // left alone by SOAPParamStruct::setNamespace
};

// Attribute and namespace-prefix maps are written in word-sort order.
using AttributeMap = std::map<std::string, std::string, WordLess>;

// Name modes of the writer.
enum NameMode : int { NameModeElement = 0, NameModeMember = 1 };

// One node of a typed XML document: it knows its element name, an alternative
// member name, its namespace URI and its (non-owning) parent, writes itself as
// XML text and reads itself back from a TinyXML node. A parameter is written
// only when set. Nothing here throws or locks; one thread uses a tree at a time.
class SOAPParamBase {
public:
    SOAPParamBase(std::string elementName, std::string memberName, std::string namespaceUri,
                  SOAPParamBase* parent, int32_t kind);
    // A copy takes names, namespace, parent, set flag, attributes, kind, options
    // and attribute form.
    SOAPParamBase(const SOAPParamBase& other);
    SOAPParamBase& operator=(const SOAPParamBase&) = delete;
    virtual ~SOAPParamBase();

    // Writes the parameter the way a parent element writes its children.
    virtual void toXml(std::string& out, int nameMode) const = 0;
    // Writes the parameter as an element, or as an attribute of the element
    // being opened. Answers whether anything was written; the base writes nothing.
    virtual bool writeXml(std::string& out, int nameMode, bool asAttribute) const;
    // Takes the value from XML text; the base ignores it.
    virtual void setText(const std::string& text);

    // Inserts an attribute; an existing name keeps its value. Marks the parameter set.
    virtual void addAttribute(const std::string& name, const std::string& value);
    virtual void addAttributeText(const char* name, const char* value);
    virtual size_t removeAttribute(const std::string& name);
    // The attribute's value, empty when absent.
    virtual std::string getAttribute(const std::string& name) const;
    // The prefix declared for the URI in this parameter or above it, or empty.
    virtual std::string lookupPrefix(const std::string& namespaceUri) const;
    virtual void setNamespace(const std::string& namespaceUri);
    virtual bool isAttributeForm() const;
    virtual void setAttributeForm(bool attributeForm);
    // Overwrites an attribute; adds it when absent unless onlyIfPresent. Marks
    // the parameter set in every case.
    virtual void setAttribute(const std::string& name, const std::string& value,
                              bool onlyIfPresent);
    virtual bool hasAttributes() const;
    // Each attribute as name="value" and one blank, the value made safe.
    virtual void writeAttributes(std::string& out) const;
    virtual const AttributeMap& attributes() const;
    // Reads a field from its element: declared attributes, then the text of its
    // leading run of text and CDATA children. False, changing nothing, when the
    // node's name does not match.
    virtual bool fromXml(const TiXmlNode* node);

    std::string qualifiedName(int nameMode) const;
    std::string qualifiedElementName() const;
    std::string qualifiedMemberName() const;
    // Whether a node name equals the qualified element or member name.
    bool nameMatches(std::string_view nodeName) const;

    const std::string& elementName() const { return elementName_; }
    const std::string& memberName() const { return memberName_; }
    const std::string& namespaceUri() const { return namespaceUri_; }
    SOAPParamBase* parent() const { return parent_; }
    void setParent(SOAPParamBase* parent) { parent_ = parent; }
    bool isSet() const { return isSet_; }
    void setIsSet(bool isSet) { isSet_ = isSet; }
    int32_t kind() const { return kind_; }
    uint32_t options() const { return options_; }
    void setOptions(uint32_t options) { options_ = options; }
    void addOptions(uint32_t options) { options_ |= options; }
    bool hasOption(uint32_t option) const { return (options_ & option) != 0; }

private:
    std::string qualified(const std::string& name) const;

    std::string elementName_;
    std::string memberName_;
    std::string namespaceUri_;
    SOAPParamBase* parent_;
    bool isSet_;
    AttributeMap attributes_;
    int32_t kind_;
    uint32_t options_ = 0;
    bool attributeForm_ = false;
};

}  // namespace lh
