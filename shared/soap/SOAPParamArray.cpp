/*
 * Manages owned items as raw pointers in the child list inherited from SOAPParamStruct. They enter
 * through addItem or fromXml, which release them from their unique_ptr, and leave through
 * clearItems, which the destructor also calls. fromXml relies on newItem both for the items and
 * for a blank one whose names serve as the pattern.
 */
#include "shared/soap/SOAPParamArray.h"

#include <tinyxml.h>

#include <utility>

#include "shared/soap/XmlSearch.h"

namespace lh {

SOAPParamArray::SOAPParamArray(std::string elementName, std::string memberName,
                               std::string namespaceUri, SOAPParamBase* parent)
    : SOAPParamStruct(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                      parent, KindArray) {}

SOAPParamArray::~SOAPParamArray() {
    clearItems();
}

void SOAPParamArray::clearItems() {
    for (SOAPParamBase* item : children_) delete item;
    children_.clear();
    // A cursor left at its old position would skip items added later.
    cursor_ = 0;
}

void SOAPParamArray::toXml(std::string& out, int nameMode) const {
    if (!isSet()) return;
    const bool wrapped = !hasOption(OptionUnwrapped);
    if (wrapped) writeStartTag(out, nameMode);
    for (const SOAPParamBase* item : children_) item->writeXml(out, nameMode, false);
    if (wrapped) writeEndTag(out, nameMode);
}

bool SOAPParamArray::fromXml(const TiXmlNode* node) {
    SOAPParamStruct::fromXml(node);
    if (!node) return false;
    std::unique_ptr<SOAPParamBase> pattern = newItem();
    if (!pattern) return false;
    // Unwrapped items sit among the parent's other children, so the walk starts at the first match
    // instead of the first child.
    const TiXmlNode* first = hasOption(OptionUnwrapped) ? findElementDeep(*pattern, node, true, 1)
                                                        : node->FirstChildElement();
    for (const TiXmlNode* n = first; n; n = n->NextSibling()) {
        // Siblings may be text, comments or other elements: with items named a, the children a, b,
        // a append two items.
        if (!n->ToElement() || !pattern->nameMatches(n->Value())) continue;
        std::unique_ptr<SOAPParamBase> item = newItem();
        item->fromXml(n);
        children_.push_back(item.release());
        setAttributeForm(false);
    }
    return false;
}

SOAPParamBase* SOAPParamArray::addItem(std::unique_ptr<SOAPParamBase> item) {
    if (item->namespaceUri().empty()) item->setNamespace(namespaceUri());
    if (!item->parent()) item->setParent(parent());
    children_.push_back(item.get());
    setIsSet(true);
    // Released only after push_back has stored the pointer; had that thrown, the unique_ptr would
    // still delete the item.
    return item.release();
}

SOAPParamBase* SOAPParamArray::itemAt(size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

SOAPParamBase* SOAPParamArray::nextItem() {
    return cursor_ < children_.size() ? children_[cursor_++] : nullptr;
}

}  // namespace lh
