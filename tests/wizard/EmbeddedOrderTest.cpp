/*
 * Builds a small order, wraps it in an EmbeddedOrder and checks the document that comes out, as
 * plain XML and as scrambled Base64 text. The fixture prepares the order from a fixed set of
 * properties, so the codes and the default key can be looked for literally in the output. An
 * EmbeddedOrder works on the transaction's own order element: it changes that element while it
 * lives and gives it back when it is destroyed. The tests therefore keep each one in a narrow
 * scope, or let it be the last user of the order.
 */
#include "wizard/EmbeddedOrder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "OrderFileKit.h"
#include "core/Base64.h"
#include "platform/Registry.h"
#include "shared/crypto/StreamScrambler.h"
#include "shared/crypto/UserConfig.h"
#include "testsupport/TempDir.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/OrderService.h"

namespace lh {
namespace {

using namespace test;

constexpr const char* kProperties =
    "<fiap:InitialApplicationProperties xmlns:fiap=\"urn:www.lumenhaven.com:XML-Document/"
    "vizo/OVRA/InitialApplicationProperties/01\"><fiap:ApplicationCode>APP</fiap:ApplicationCode>"
    "<fiap:PartnerCode>PRT</fiap:PartnerCode><fiap:SystemCode>SYS</fiap:SystemCode>"
    "<fiap:BrandCode>BRD</fiap:BrandCode><fiap:DefaultAuthenticationKey>DK"
    "</fiap:DefaultAuthenticationKey><fiap:SourceCode>SRC</fiap:SourceCode>"
    "</fiap:InitialApplicationProperties>";

// A missing text is reported but does not end the test: npos is returned, and later comparisons
// still run on it.
size_t at(const std::string& text, const std::string& what) {
    const size_t found = text.find(what);
    EXPECT_NE(found, std::string::npos) << what << " in " << text;
    return found;
}

// isxdigit also accepts A to F, so isupper is needed to turn those away. The casts matter because
// a negative char is outside the range these functions accept.
bool lowerHex32(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Returns an empty string when either mark is missing. For "<a>xy</a>" with marks "<a>" and
// "</a>", start is 0 and end is 5, so two characters are taken from position 3: "xy".
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const size_t start = text.find(open);
    if (start == std::string::npos) return {};
    const size_t end = text.find(close, start + open.size());
    return end == std::string::npos ? std::string()
                                    : text.substr(start + open.size(), end - start - open.size());
}

class EmbeddedOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        properties = std::make_unique<ApplicationProperties>(registry);
        properties->loadFromText(kProperties);
        order.type("CDBURN").fileId(3).photo(4000, 'a').photo(6000, 'b').item();
        order.order().transaction().prepareOrder(*properties, nullptr);
    }
    OrderTransaction& transaction() { return order.order().transaction(); }
    std::string orderXml() {
        std::string out;
        transaction().order().toXml(out, NameModeMember);
        return out;
    }

    // Declared first because the registry and the order builder take paths from it while they are
    // constructed; for the same reason it is destroyed last.
    TempDir folder;
    Registry registry{{folder.file("user.reg")}, {folder.file("machine.reg")}};
    std::unique_ptr<ApplicationProperties> properties;
    OrderBuilder order{makeRef<QueuedOrder>(testOrderSetup()), folder.path()};
};

TEST_F(EmbeddedOrderTest, WritesTheLabsDocumentWithTheOrderInside) {
    std::string written;
    {
        EmbeddedOrder embedded(transaction().order());
        fillEmbeddedOrder(transaction(), embedded, "", {});
        embedded.writeWithXmlDeclaration(written, NameModeMember);
    }
    // The writer breaks lines between elements; the order of things is
    // checked without them.
    std::string text;
    for (char c : written)
        if (c != '\n') text += c;
    const std::string ns = "urn:" + OrderService::webHost();
    // rfind with position 0 can match only at the start, so this is a prefix test. It looks at the
    // text before line breaks were taken out.
    ASSERT_EQ(written.rfind(std::string(EmbeddedOrder::kXmlDeclaration) + "<m:EmbeddedOrder ", 0),
              0u)
        << written;
    EXPECT_NE(text.find("xmlns:m=\"" + ns + ":XML-Document/vizo/OVRA/EmbeddedOrder/01\""),
              std::string::npos);
    EXPECT_NE(text.find("xmlns:vizo-dt=\"" + ns + ":XML-Library/vizo/Datatypes/01\""),
              std::string::npos);
    EXPECT_NE(text.find("xmlns:vizo=\"" + ns + ":XML-Library/vizo/GlobalTypes/01\""),
              std::string::npos);
    EXPECT_NE(text.find("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""),
              std::string::npos);
    EXPECT_EQ(text.find("SystemInformation"), std::string::npos);

    // The children in their order, then the order with the two codes first.
    const size_t key = at(text, "<m:AuthenticationKey>DK</m:AuthenticationKey>");
    const size_t guid = at(text, "<m:ApplicationInstanceGUID>");
    const size_t job = at(text, "<m:ApplicationJobReference>");
    const size_t md5 = at(text, "<m:SysInfoMD5>");
    // The trailing space keeps this from matching longer names such as m:OrderForm.
    const size_t orderAt = at(text, "<m:Order ");
    EXPECT_LT(key, guid);
    EXPECT_LT(guid, job);
    EXPECT_LT(job, md5);
    EXPECT_LT(md5, orderAt);
    // Skips the attributes of the opening tag, so the comparison starts at the first child.
    const size_t orderBody = text.find('>', orderAt) + 1;
    // Ends in the middle of a tag on purpose: a third prefixed element must follow the two codes
    // directly.
    const std::string first = "<m:SystemCode>SYS</m:SystemCode><m:ApplicationCode>APP</m:";
    EXPECT_EQ(text.compare(orderBody, first.size(), first), 0) << text.substr(orderBody, 120);
    // 28 is the length of the two closing tags, 10 + 18, so nothing may come after them.
    EXPECT_EQ(text.rfind("</m:Order></m:EmbeddedOrder>"), text.size() - 28);
    EXPECT_TRUE(lowerHex32(between(text, "<m:SysInfoMD5>", "</m:SysInfoMD5>")));
    EXPECT_EQ(between(text, "<m:ApplicationInstanceGUID>", "</m:ApplicationInstanceGUID>"),
              properties->instanceGuid());
    // Every element of the tree carries the prefix.
    for (size_t open = text.find('<', 1); open != std::string::npos;
         open = text.find('<', open + 1))
        EXPECT_TRUE(text.compare(open, 3, "<m:") == 0 || text.compare(open, 4, "</m:") == 0)
            << text.substr(open, 40);
}

TEST_F(EmbeddedOrderTest, GivesTheOrderElementBackAsItWas) {
    const std::string before = orderXml();
    SOAPParamBase* parent = transaction().order().parent();
    const size_t children = transaction().order().children().size();
    {
        // Leaving this block destroys the EmbeddedOrder, and that is the step that puts the order
        // element back. The two extra children counted inside it are the system and application
        // codes.
        EmbeddedOrder embedded(transaction().order());
        fillEmbeddedOrder(transaction(), embedded, "", {});
        EXPECT_NE(orderXml(), before);
        EXPECT_EQ(transaction().order().children().size(), children + 2);
    }
    EXPECT_EQ(transaction().order().parent(), parent);
    EXPECT_EQ(transaction().order().children().size(), children);
    EXPECT_EQ(orderXml(), before) << "codes, namespaces and parents all restored";
    // The order file still writes and reads back.
    ASSERT_TRUE(order.write(folder.file("order1.xml"), QueuedOrder::kScheduled));
    QueuedOrder reread(testOrderSetup());
    ASSERT_TRUE(reread.load(folder.file("order1.xml")));
    EXPECT_EQ(reread.transaction().order().array("OrderAsset").itemCount(), 2u);
}

TEST_F(EmbeddedOrderTest, TakesTheStoredAccountKeyBeforeTheDefaultOne) {
    struct Case {
        const char* stored;
        const char* expected;
    };
    const Case cases[] = {{"K-account", "K-account"}, {"", "DK"}};
    for (const Case& c : cases) {
        // The key is part of the file name, so each case gets a store of its own.
        const std::string path = folder.file(std::string("store-") + c.stored + ".dat");
        CipherSetup cipher;
        cipher.passphrase = [] { return std::string(kTestPassphrase); };
        UserConfig store(path, cipher);
        store.authenticationKey = c.stored;
        // The store is saved with a logon name in both cases, so the fallback to DK is tried with
        // a store file that exists.
        store.logonName = "ann";
        ASSERT_TRUE(store.save());
        EmbeddedOrder embedded(transaction().order());
        // Takes the cipher setup the store was saved with, since the key has to be read back out
        // of that file.
        fillEmbeddedOrder(transaction(), embedded, path, cipher);
        EXPECT_EQ(embedded.authenticationKey().value(), c.expected) << c.stored;
    }
}

TEST_F(EmbeddedOrderTest, FileTextIsTheScrambledDocumentInOneLineOfBase64) {
    EmbeddedOrder embedded(transaction().order());
    fillEmbeddedOrder(transaction(), embedded, "", {});
    std::string plain;
    embedded.writeWithXmlDeclaration(plain, NameModeMember);

    const std::string text = embedded.fileText(EmbeddedOrder::kBuiltInCdOrderKey);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(text.size() % 4, 0u) << "padded";
    std::string decoded = base64Decode(text);
    EXPECT_NE(decoded, plain) << "scrambled";
    // Scrambling a second time with the same key undoes the first, so there is no separate
    // unscramble step. A new StreamScrambler is used for each text, so no state carries over from
    // one to the next.
    StreamScrambler().scramble(decoded, EmbeddedOrder::kBuiltInCdOrderKey);
    EXPECT_EQ(decoded, plain);

    EXPECT_EQ(embedded.fileText(""), text) << "no key: the built-in one";
    const std::string other = embedded.fileText("Zz0Yy1Xx2Ww3Vv4Uu5Tt6Ss7Rr8Qq9Pp0");
    // The same document under another key must give other text, which shows that the key passed in
    // is really used.
    EXPECT_NE(other, text);
    std::string back = base64Decode(other);
    StreamScrambler().scramble(back, "Zz0Yy1Xx2Ww3Vv4Uu5Tt6Ss7Rr8Qq9Pp0");
    EXPECT_EQ(back, plain);
}

}  // namespace
}  // namespace lh
