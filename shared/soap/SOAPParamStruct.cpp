/*
 * Writes an XML element with its children and reads one back. Children are borrowed pointers, and
 * their list order is the order of writing; writesAsAttribute sends each one either into the start
 * tag or into the body. fromXml first keeps foreign attributes and declarations, then fills the
 * children from nested elements or attributes, and may finish by switching to attribute form for
 * the next write. Children must be listed before fromXml runs, or their attributes are taken for
 * foreign ones.
 */
#include "shared/soap/SOAPParamStruct.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

#include "shared/soap/XmlSearch.h"
#include "shared/xml/XmlText.h"

namespace lh {

SOAPParamStruct::SOAPParamStruct(std::string elementName, std::string memberName,
                                 std::string namespaceUri, SOAPParamBase* parent, int32_t kind)
    : SOAPParamBase(std::move(elementName), std::move(memberName), std::move(namespaceUri), parent,
                    kind) {}

// The child pointers lead to members of the other object, so copying them would tie this element
// to that object's lifetime.
SOAPParamStruct::SOAPParamStruct(const SOAPParamStruct& other)
    : SOAPParamBase(other), prefixes_(other.prefixes_), attributeForm_(other.attributeForm_) {}

SOAPParamStruct::~SOAPParamStruct() = default;

void SOAPParamStruct::toXml(std::string& out, int nameMode) const {
    writeXml(out, nameMode, false);
}

// Arrays and nested elements stay in the body even when attributeForm_ is on.
bool SOAPParamStruct::writesAsAttribute(const SOAPParamBase& child) const {
    return child.kind() == KindField && (attributeForm_ || child.isAttributeForm());
}

void SOAPParamStruct::writeAttributesAndNamespaces(std::string& out) const {
    writeAttributes(out);
    for (const auto& [prefix, uri] : prefixes_) {
        out += " xmlns:";
        out += prefix;
        out += "=\"";
        out += safeAttributeValue(uri);
        out += '"';
    }
    if (!prefixes_.empty()) out += ' ';
    out += ' ';
    for (const SOAPParamBase* child : children_)
        if (writesAsAttribute(*child)) child->writeXml(out, NameModeElement, true);
}

void SOAPParamStruct::writeStartTag(std::string& out, int nameMode) const {
    out += '<';
    out += qualifiedName(nameMode);
    if (hasAttributes()) out += ' ';
    writeAttributesAndNamespaces(out);
    out += '>';
}

void SOAPParamStruct::writeEndTag(std::string& out, int nameMode) const {
    out += "</";
    out += qualifiedName(nameMode);
    out += '>';
}

// The attribute flag is ignored, since an element with children has no attribute form.
bool SOAPParamStruct::writeXml(std::string& out, int nameMode, bool) const {
    if (!isSet()) return false;
    writeStartTag(out, nameMode);
    // In attribute form the field children are already in the start tag, so this mode reaches only
    // children of other kinds.
    const int childMode = attributeForm_ ? NameModeElement : nameMode;
    for (const SOAPParamBase* child : children_)
        if (!writesAsAttribute(*child)) child->toXml(out, childMode);
    writeEndTag(out, nameMode);
    return true;
}

// An element has no text of its own. A parent's fromXml may still call this when an attribute
// bears the element's name, and the value is then dropped.
void SOAPParamStruct::setText(const std::string&) {}

std::string SOAPParamStruct::lookupPrefix(const std::string& namespaceUri) const {
    for (const auto& [prefix, uri] : prefixes_)
        if (uri == namespaceUri) return prefix;
    // The search climbs parent by parent; an empty string means that no element on the way up
    // declares the URI.
    return parent() ? parent()->lookupPrefix(namespaceUri) : std::string();
}

void SOAPParamStruct::setNamespace(const std::string& namespaceUri) {
    SOAPParamBase::setNamespace(namespaceUri);
    for (SOAPParamBase* child : children_) {
        // Skipping comes before setParent, so such a child keeps its parent as well as its
        // namespace.
        if (child->hasOption(OptionKeepNamespace)) continue;
        child->setParent(this);
        child->setNamespace(namespaceUri);
    }
}

bool SOAPParamStruct::isAttributeForm() const {
    return attributeForm_;
}

void SOAPParamStruct::setAttributeForm(bool attributeForm) {
    attributeForm_ = attributeForm;
}

// Takes the prefix from the first ':' up to a '=' or the end: "xmlns:m" and "xmlns:m=x" both give
// "m". A plain "xmlns" has no colon and counts as an ordinary attribute.
bool SOAPParamStruct::isDeclaration(const std::string& name, std::string& prefix) {
    if (name.find("xmlns:") == std::string::npos) return false;
    size_t colon = name.find(':');
    size_t end = name.find('=', colon + 1);
    prefix = name.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
    return true;
}

void SOAPParamStruct::addAttributeNs(const std::string& name, const std::string& value) {
    std::string prefix;
    if (isDeclaration(name, prefix))
        prefixes_.emplace(prefix, value);
    else
        addAttribute(name, value);
}

size_t SOAPParamStruct::removeAttributeNs(const std::string& name) {
    std::string prefix;
    return isDeclaration(name, prefix) ? prefixes_.erase(prefix) : removeAttribute(name);
}

std::string SOAPParamStruct::getAttributeNs(const std::string& name) const {
    std::string prefix;
    if (!isDeclaration(name, prefix)) return getAttribute(name);
    auto it = prefixes_.find(prefix);
    return it == prefixes_.end() ? std::string() : it->second;
}

void SOAPParamStruct::adoptChildren() {
    for (SOAPParamBase* child : children_) child->setParent(this);
}

// onlyIfPresent governs ordinary attributes alone. A new prefix is added either way, and one
// declared earlier keeps its URI, so reading a document does not change declarations made in a
// constructor.
void SOAPParamStruct::setAttributeNs(const std::string& name, const std::string& value,
                                     bool onlyIfPresent) {
    std::string prefix;
    if (isDeclaration(name, prefix))
        prefixes_.emplace(prefix, value);
    else
        setAttribute(name, value, onlyIfPresent);
}

// The list holds a bare pointer, so the child must outlive this element or be removed first.
// Duplicates are not checked: a child added twice is written twice.
void SOAPParamStruct::addChild(SOAPParamBase* child) {
    child->setParent(this);
    children_.push_back(child);
}

void SOAPParamStruct::appendChild(SOAPParamBase* child) {
    children_.push_back(child);
}

bool SOAPParamStruct::removeChild(SOAPParamBase* child) {
    // Takes out the first occurrence only.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return false;
    children_.erase(it);
    return true;
}

SOAPParamBase* SOAPParamStruct::findChild(std::string_view name) const {
    for (SOAPParamBase* child : children_)
        if (child->nameMatches(name)) return child;
    return nullptr;
}

bool SOAPParamStruct::fromXml(const TiXmlNode* node) {
    if (!node) return false;
    // Only KindElement searches for its own element starting from the node. Other kinds expect the
    // node to be the element itself, and ToElement gives null for a text or comment node.
    const TiXmlElement* element =
        kind() == KindElement ? findElementDeep(*this, node, true, 1) : node->ToElement();
    if (!element) return false;

    // Attributes that are no member's: declarations and unknown attributes are
    // kept so that they are written back.
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        if (!findChild(a->Name())) setAttributeNs(a->Name(), a->Value(), false);

    // Two flags, because the return value needs either one while the switch to attribute form
    // needs attributes without any child element.
    bool readSomething = false;
    bool readElement = false;
    // Loops over a copy, since setAttributeNs works on the map that attributes() shows.
    for (const auto& [name, value] : AttributeMap(attributes())) {
        if (const char* found = element->Attribute(name.c_str())) {
            setAttributeNs(name, found, true);
            readSomething = true;
        }
    }

    for (SOAPParamBase* child : children_) {
        // A nested element wins over an attribute of the same name, which is then not looked at.
        // Finding the element is enough for readElement, whatever the child makes of its content.
        if (const TiXmlElement* found = findElementDeep(*child, element, false, 1)) {
            child->fromXml(found);
            readElement = true;
            continue;
        }
        // Qualified names are tried before plain ones, so a prefixed attribute is preferred when
        // both are there.
        const TiXmlAttribute* attribute =
            findAttributeNode(child->qualifiedElementName(), child->qualifiedMemberName(), element);
        if (!attribute)
            attribute = findAttributeNode(child->elementName(), child->memberName(), element);
        if (attribute) {
            child->setText(attribute->Value());
            readSomething = true;
        }
        // An unwrapped array finds its items directly in this element.
        if (child->kind() == KindArray) child->fromXml(element);
    }

    // Written back the way it came: members read from attributes stay attributes.
    if (!readElement && readSomething) setAttributeForm(true);
    return readSomething || readElement;
}

}  // namespace lh
