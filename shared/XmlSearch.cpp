/*
 * Helpers for finding and reading nodes in a TinyXML tree. parseXmlText fills the document; the
 * finders then return pointers into it, so it must outlive them, and null means nothing matched.
 * Element names are compared through the parameter's own nameMatches, attribute names exactly.
 */
#include "shared/XmlSearch.h"

#include <tinyxml.h>

#include "shared/SOAPParamBase.h"

namespace lh {
namespace {

// Depth-first in document order: a match nested in the first child wins over a later sibling.
// Direct children count as depth 1, so maxDepth 1 looks no further than them and 0 finds nothing.
const TiXmlElement* searchBelow(const SOAPParamBase& param, const TiXmlNode* node, int depth,
                                int maxDepth) {
    if (depth > maxDepth) return nullptr;
    for (const TiXmlElement* child = node->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (param.nameMatches(child->Value())) return child;
        if (const TiXmlElement* found = searchBelow(param, child, depth + 1, maxDepth))
            return found;
    }
    return nullptr;
}

}  // namespace

bool parseXmlText(TiXmlDocument& document, std::string_view text) {
    const std::string copy(text);  // TinyXML reads up to a NUL
    document.Parse(copy.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return !document.Error();
}

const TiXmlElement* findElementDeep(const SOAPParamBase& param, const TiXmlNode* node,
                                    bool includeSelf, int maxDepth) {
    if (!node) return nullptr;
    if (includeSelf) {
        // Null for a node that is no element, such as the document itself.
        const TiXmlElement* self = node->ToElement();
        if (self && param.nameMatches(self->Value())) return self;
    }
    return searchBelow(param, node, 1, maxDepth);
}

const TiXmlAttribute* findAttributeNode(std::string_view elementName, std::string_view memberName,
                                        const TiXmlNode* node) {
    const TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element) return nullptr;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        std::string_view name = a->Name();
        // Either name will do; the first matching attribute in document order wins.
        if (name == elementName || name == memberName) return a;
    }
    return nullptr;
}

std::string joinedText(const TiXmlNode* first) {
    std::string text;
    // Stops at the first node that is not text, so text after a child element or comment is left
    // out.
    for (const TiXmlNode* n = first; n && n->ToText(); n = n->NextSibling()) text += n->Value();
    return text;
}

}  // namespace lh
