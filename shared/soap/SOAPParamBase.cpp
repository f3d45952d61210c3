/*
 * Implements the common part of a parameter: names, namespace, parent link, set flag and
 * attributes. fromXml checks the node's name, then feeds attributes to setAttribute and text to
 * setText, both virtual, so a derived class can supply its own conversion. Qualified names are not
 * stored but worked out at each use through lookupPrefix, which climbs the parent links, so
 * relinking a parameter can change its written name.
 */
#include "shared/soap/SOAPParamBase.h"

#include <tinyxml.h>

#include <utility>

#include "shared/soap/XmlSearch.h"
#include "shared/xml/XmlText.h"

namespace lh {

// A field counts as unset until something marks it; the other kinds start out set.
SOAPParamBase::SOAPParamBase(std::string elementName, std::string memberName,
                             std::string namespaceUri, SOAPParamBase* parent, int32_t kind)
    : elementName_(std::move(elementName)),
      memberName_(std::move(memberName)),
      namespaceUri_(std::move(namespaceUri)),
      parent_(parent),
      isSet_(kind != KindField),
      kind_(kind) {}

// The parent pointer is copied as it is, so a copied member refers to the source's parent until it
// is linked anew.
SOAPParamBase::SOAPParamBase(const SOAPParamBase& other) = default;

SOAPParamBase::~SOAPParamBase() = default;

bool SOAPParamBase::writeXml(std::string&, int, bool) const {
    return false;
}

void SOAPParamBase::setText(const std::string&) {}

void SOAPParamBase::addAttribute(const std::string& name, const std::string& value) {
    attributes_.emplace(name, value);
    isSet_ = true;
}

void SOAPParamBase::addAttributeText(const char* name, const char* value) {
    // Constructing a std::string from a null pointer is undefined, so null becomes empty text.
    addAttribute(name ? name : "", value ? value : "");
}

size_t SOAPParamBase::removeAttribute(const std::string& name) {
    return attributes_.erase(name);
}

std::string SOAPParamBase::getAttribute(const std::string& name) const {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? std::string() : it->second;
}

// Ends at the parameter without a parent, which answers empty; this base consults no declarations
// of its own.
std::string SOAPParamBase::lookupPrefix(const std::string& namespaceUri) const {
    return parent_ ? parent_->lookupPrefix(namespaceUri) : std::string();
}

void SOAPParamBase::setNamespace(const std::string& namespaceUri) {
    namespaceUri_ = namespaceUri;
}

bool SOAPParamBase::isAttributeForm() const {
    return attributeForm_;
}

void SOAPParamBase::setAttributeForm(bool attributeForm) {
    attributeForm_ = attributeForm;
}

void SOAPParamBase::setAttribute(const std::string& name, const std::string& value,
                                 bool onlyIfPresent) {
    auto it = attributes_.find(name);
    if (it != attributes_.end())
        it->second = value;
    else if (!onlyIfPresent)
        attributes_.emplace(name, value);
    isSet_ = true;
}

bool SOAPParamBase::hasAttributes() const {
    return !attributes_.empty();
}

void SOAPParamBase::writeAttributes(std::string& out) const {
    for (const auto& [name, value] : attributes_) {
        out += name;
        out += "=\"";
        out += safeAttributeValue(value);
        out += "\" ";
    }
}

const AttributeMap& SOAPParamBase::attributes() const {
    return attributes_;
}

bool SOAPParamBase::fromXml(const TiXmlNode* node) {
    if (!node || !nameMatches(node->Value())) return false;
    if (const TiXmlElement* element = node->ToElement()) {
        // With onlyIfPresent true, attributes the parameter has not declared are dropped, though
        // in the base version even those mark it set.
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
            setAttribute(a->Name(), a->Value(), true);
    }
    // An element without children leaves the value alone, while one whose first child is not text,
    // such as a nested element, sets it to empty.
    if (const TiXmlNode* first = node->FirstChild())
        setText(first->ToText() ? joinedText(first) : "");
    return true;
}

// With the prefix p declared for the namespace, Item becomes p:Item; without a namespace or a
// known prefix it stays Item.
std::string SOAPParamBase::qualified(const std::string& name) const {
    if (namespaceUri_.empty()) return name;
    std::string prefix = lookupPrefix(namespaceUri_);
    // The base lookup has already climbed the parents; this second try counts for an override that
    // answers for its own declarations only.
    if (prefix.empty() && parent_) prefix = parent_->lookupPrefix(namespaceUri_);
    return prefix.empty() ? name : prefix + ":" + name;
}

std::string SOAPParamBase::qualifiedName(int nameMode) const {
    return nameMode == NameModeMember ? qualifiedMemberName() : qualifiedElementName();
}

std::string SOAPParamBase::qualifiedElementName() const {
    return qualified(elementName_);
}

std::string SOAPParamBase::qualifiedMemberName() const {
    return qualified(memberName_);
}

// Compares text, not namespace URIs: where this side has the prefix p, a node named p:Item
// matches, and q:Item does not, even if q is bound to the same URI.
bool SOAPParamBase::nameMatches(std::string_view nodeName) const {
    return nodeName == qualifiedElementName() || nodeName == qualifiedMemberName();
}

}  // namespace lh
