#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TiXmlAttribute;
class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

// Reading typed parameters out of a TinyXML tree.
namespace lh {

class SOAPParamBase;

// Deeper element nesting than this is refused unread by parseXmlText.
constexpr int kMaxXmlDepth = 1000;
// The zero bytes parseXmlText puts after the text it hands to TinyXML: more
// than the longest step (a 4-byte UTF-8 sequence) the parser takes from the
// last byte of the text.
constexpr size_t kXmlPadding = 8;

// Parses UTF-8 XML text into `document`. Answers false on a syntax error; the
// document then keeps the part read before the error, which callers may use.
bool parseXmlText(TiXmlDocument& document, std::string_view text);

// The first element matching the parameter's names: `node` itself when
// `includeSelf`, else, depth first in document order, at most `maxDepth` levels
// below `node` (1: its children only). The depth travels with the call, so
// several threads may search at once.
const TiXmlElement* findElementDeep(const SOAPParamBase& param, const TiXmlNode* node,
                                    bool includeSelf, int maxDepth);

// The attribute of an element node named `elementName` or `memberName`, or null.
const TiXmlAttribute* findAttributeNode(std::string_view elementName, std::string_view memberName,
                                        const TiXmlNode* node);

// The text of `first` and of the text and CDATA nodes that directly follow it;
// a CDATA section split around "]]>" is read back whole.
std::string joinedText(const TiXmlNode* first);

}  // namespace lh
