#include "shared/soap/XmlSearch.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "testsupport/GuardedBytes.h"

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

TEST(XmlSearch, StrayEndTagsBuyNoRoomForDeeperNesting) {
    // TinyXML passes over an end tag outside every element, so end tags ahead
    // of the document must not let it nest past the limit.
    std::string strays;
    for (int i = 0; i < 200000; ++i) strays += "</>";
    const std::string cases[] = {
        strays + nested(200000),
        "<r>" + nested(10, "</b></b></b>") + "</r>" + strays + nested(kMaxXmlDepth + 1),
        std::string(50000, ' ') + "</a  >" + strays + nested(kMaxXmlDepth + 1),
        // Markup that is no element ends at its first '>', quote or not.
        "<=\"" + strays + nested(kMaxXmlDepth + 1),
        "<a>< x='</a>" + nested(kMaxXmlDepth) + "'></a>",
    };
    for (const auto& text : cases) {
        TiXmlDocument document;
        EXPECT_FALSE(parseXmlText(document, text)) << text.substr(0, 40);
        EXPECT_EQ(document.RootElement(), nullptr);
    }
    // Below the limit the stray end tags change nothing.
    TiXmlDocument document;
    EXPECT_TRUE(parseXmlText(document, "</x></y>" + nested(kMaxXmlDepth)));
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_STREQ(document.RootElement()->Value(), "a");
}

// Texts that end inside a UTF-8 sequence, where TinyXML steps over the bytes
// the lead byte announces.
const std::string kCutSequences[] = {
    "<a>\xF0",         "<a>x\xF4\x8F", "<a b='\xE2",  "<a b=\"x\xC3", "<\xF0",
    "<a>\xF0</a>\xF0", "\xEF\xBB",     "<a><!--\xF0", "<a>&#x\xF0",   "<a x\xE0",
};

TEST(XmlSearch, TextEndingInsideACharacterIsReadInsideItsPadding) {
    for (const auto& text : kCutSequences) {
        // The copy parseXmlText hands over, placed right before a page that
        // cannot be read.
        const GuardedBytes padded(text + std::string(kXmlPadding, '\0'));
        TiXmlDocument document;
        document.Parse(padded.data(), nullptr, TIXML_ENCODING_UTF8);
        TiXmlDocument viaText;
        EXPECT_FALSE(parseXmlText(viaText, text)) << text;
    }
}

TEST(XmlSearchDeathTest, OneTerminatorIsNotEnoughForTinyXml) {
    // Shows what the padding is for: with a single NUL after the text the
    // parser reads into the page behind it.
    EXPECT_DEATH(
        {
            const GuardedBytes bare(std::string("<a>\xF0") + '\0');
            TiXmlDocument document;
            document.Parse(bare.data(), nullptr, TIXML_ENCODING_UTF8);
        },
        "");
}

TEST(XmlSearch, DepthCountsOnlyElements) {
    struct Case {
        const char* what;
        std::string text;
        bool parses;
    };
    const std::string markupInside = "<!-- " + nested(2000) + " --><![CDATA[" + nested(2000) +
                                     "]]><c v=\"" + std::string(3000, '<') + "\"/>";
    std::string siblings;
    for (int i = 0; i < 3 * kMaxXmlDepth; ++i) siblings += "<e>1</e>";
    const Case cases[] = {
        {"at the limit", nested(kMaxXmlDepth), true},
        {"one past the limit", nested(kMaxXmlDepth + 1), false},
        {"markup in comments, CDATA and attributes", "<r>" + markupInside + "</r>", true},
        {"many empty siblings", "<r>" + std::string(50000, ' ') + nested(1) + "<e/><e/><e/></r>",
         true},
        {"more closed siblings than the limit", "<r>" + siblings + "</r>", true},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        EXPECT_EQ(parseXmlText(document, c.text), c.parses) << c.what;
    }
}

}  // namespace
}  // namespace lh
