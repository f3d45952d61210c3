#include "shared/soap/XmlSearch.h"

#include <algorithm>

#include <tinyxml.h>

#include "shared/soap/SOAPParamBase.h"

namespace lh {
namespace {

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

// Whether TinyXML reads `markup`, which starts with '<', as an element: a
// letter, '_' or any byte from 127 up must follow.
bool startsElement(std::string_view markup) {
    if (markup.size() < 2) return false;
    const auto c = static_cast<unsigned char>(markup[1]);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 127;
}

// The deepest element nesting of `text`, stopping early once it passes `limit`.
// Comments, CDATA sections, declarations and quoted attribute values are
// skipped, so markup inside them does not count.
int nestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    size_t i = 0;
    auto skipPast = [&](std::string_view end) {
        size_t at = text.find(end, i);
        i = at == std::string_view::npos ? text.size() : at + end.size();
    };
    while (i < text.size() && deepest <= limit) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        if (rest.substr(0, 4) == "<!--") {
            skipPast("-->");
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            skipPast("]]>");
        } else if (rest.substr(0, 2) == "</") {
            // Tested before the markup below, which it would otherwise count
            // as, leaving every element open. The parser skips an end tag
            // outside every element as unknown markup, so a stray one must
            // not buy room for deeper nesting.
            if (depth > 0) --depth;
            skipPast(">");
        } else if (rest.substr(0, 2) == "<?" || rest.substr(0, 2) == "<!" || !startsElement(rest)) {
            // Markup the parser skips to its first '>', quotes or not.
            skipPast(">");
        } else {
            // A start tag: find its end outside quoted attribute values.
            char quote = 0;
            size_t j = i + 1;
            for (; j < text.size(); ++j) {
                if (quote) {
                    if (text[j] == quote) quote = 0;
                } else if (text[j] == '"' || text[j] == '\'') {
                    quote = text[j];
                } else if (text[j] == '>') {
                    break;
                }
            }
            if (j >= text.size() || text[j - 1] != '/') deepest = std::max(deepest, ++depth);
            i = j + 1;
        }
    }
    return deepest;
}

}  // namespace

bool parseXmlText(TiXmlDocument& document, std::string_view text) {
    // The parser recurses once per level, so a hostile reply nested deeply
    // enough would overflow the stack: such a text is refused unread.
    if (nestingDepth(text, kMaxXmlDepth) > kMaxXmlDepth) {
        document.Clear();
        document.SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UTF8);
        return false;
    }
    // TinyXML reads up to a NUL, but it steps over a whole UTF-8 sequence at
    // a time as its lead byte announces, so a text that ends inside one would
    // carry it past a single terminator: the padding stops it in zeros.
    std::string copy;
    copy.reserve(text.size() + kXmlPadding);
    copy.append(text);
    copy.append(kXmlPadding, '\0');
    document.Parse(copy.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return !document.Error();
}

const TiXmlElement* findElementDeep(const SOAPParamBase& param, const TiXmlNode* node,
                                    bool includeSelf, int maxDepth) {
    if (!node) return nullptr;
    if (includeSelf) {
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
        if (name == elementName || name == memberName) return a;
    }
    return nullptr;
}

std::string joinedText(const TiXmlNode* first) {
    std::string text;
    for (const TiXmlNode* n = first; n && n->ToText(); n = n->NextSibling()) text += n->Value();
    return text;
}

}  // namespace lh
