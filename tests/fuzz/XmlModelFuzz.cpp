// XML text read into the object model, as every document and reply is: the
// nesting guard and TinyXML itself, then a document of every field kind. The
// parser never reads past the padded copy it is given, nothing nests past
// the limit, and what the model writes after reading is well-formed XML.

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzSupport.h"
#include "shared/soap/XmlSearch.h"
#include "testsupport/GuardedBytes.h"

using namespace lh;

namespace {

// The deepest element nesting of a parsed tree, walked without recursion.
int depthOf(const TiXmlNode& root) {
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const TiXmlElement* child = node->FirstChildElement(); child;
             child = child->NextSiblingElement())
            pending.emplace_back(child, depth + 1);
    }
    return deepest;
}

// The model's text after reading `text`, or nothing when it is no document.
bool readAndWrite(const std::string& text, std::string& written) {
    TiXmlDocument document;
    parseXmlText(document, text);
    const TiXmlElement* root = document.FirstChildElement();
    if (!root) return false;
    fuzz::Document model;
    if (!model.fromXml(root)) return false;
    written.clear();
    model.toXml(written, NameModeElement);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::text(data, size));

    // TinyXML on the copy parseXmlText makes, right before a page that cannot
    // be read: the padding must stop every step the parser takes. (With no
    // more '<' than the nesting limit the text cannot nest too deep for it.)
    if (std::count(text.begin(), text.end(), '<') <= kMaxXmlDepth) {
        std::string padded = text;
        padded.append(kXmlPadding, '\0');
        const GuardedBytes guarded(padded);
        TiXmlDocument document;
        document.Parse(guarded.data(), nullptr, TIXML_ENCODING_UTF8);
    }

    // Whatever the guard lets through nests no deeper than the limit.
    {
        TiXmlDocument document;
        parseXmlText(document, text);
        fuzz::check(depthOf(document) <= kMaxXmlDepth, "no element nests past the limit");
    }

    // What the model writes after reading is XML again. (It need not read
    // back to the same text: TinyXML condenses white space in text but not in
    // attributes, and fields may be read from either.)
    std::string once;
    if (!readAndWrite(text, once)) return 0;
    TiXmlDocument written;
    if (!parseXmlText(written, once))
        fuzz::checkEqual(once, written.ErrorDesc(), "written text parses");
    return 0;
}
