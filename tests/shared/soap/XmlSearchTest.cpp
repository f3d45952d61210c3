#include "shared/soap/XmlSearch.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace lh {
namespace {

std::string nested(int levels, const std::string& inner = "") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<a>";
    text += inner;
    for (int i = 0; i < levels; ++i) text += "</a>";
    return text;
}

TEST(XmlSearch, RefusesNestingTooDeepToParseSafely) {
    TiXmlDocument document;
    // Deep enough to overflow the parser's stack if it were read.
    EXPECT_FALSE(parseXmlText(document, nested(200000)));
    EXPECT_TRUE(document.Error());
    EXPECT_EQ(document.RootElement(), nullptr);
    // Unclosed start tags count as well: a reply cut short is no way around it.
    std::string open;
    for (int i = 0; i < 5000; ++i) open += "<b x='>'>";
    EXPECT_FALSE(parseXmlText(document, open));
}

TEST(XmlSearch, DepthCountsOnlyElements) {
    struct Case {
        const char* what;
        std::string text;
        bool parses;
    };
    const std::string markupInside = "<!-- " + nested(2000) + " --><![CDATA[" + nested(2000) +
                                     "]]><c v=\"" + std::string(3000, '<') + "\"/>";
    const Case cases[] = {
        {"at the limit", nested(kMaxXmlDepth), true},
        {"one past the limit", nested(kMaxXmlDepth + 1), false},
        {"markup in comments, CDATA and attributes", "<r>" + markupInside + "</r>", true},
        {"many empty siblings", "<r>" + std::string(50000, ' ') + nested(1) + "<e/><e/><e/></r>",
         true},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        EXPECT_EQ(parseXmlText(document, c.text), c.parses) << c.what;
    }
}

}  // namespace
}  // namespace lh
