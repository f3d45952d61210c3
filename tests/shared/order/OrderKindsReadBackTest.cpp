// Every kind of order the main program writes reads back into the same
// values, as the completion of an order needs them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shared/order/OrderDefinition.h"

namespace lh {
namespace {

// Reads the whole file in binary mode, so line ends reach the reader as they stand on disk. A file
// that cannot be opened raises no error here: the function then returns an empty string.
std::string orderFixture(const std::string& name) {
    std::ifstream in(std::string(LH_TEST_DATA) + "/ordering/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One table row holds what is expected of one fixture, and the loop runs the same checks on each.
// Only the first asset is looked at, so a row says nothing about further assets in its file.
TEST(OrderKindsReadBack, EachKindReadsItsHeaderAssetsAndLines) {
    struct Case {
        const char* file;
        const char* orderType;
        bool pod;
        bool expressBuy;
        int32_t fileId;
        const char* firstTdwId;
        const char* firstImage;
        std::vector<std::string> firstSkus;
    };
    const Case cases[] = {
        {"prints-order.xml",
         "UPLOAD",
         false,
         true,
         1,
         "11111111-2222-3333-4444-555555555501",
         "@DIR@/photo0.jpg",
         {"2", "9"}},
        {"cd-order.xml",
         "CDBURN",
         true,
         false,
         1,
         "aaaaaaaa-0000-4000-8000-000000000001",
         "@DIR@/photos/photo0.jpg",
         {"2", "3", "7", "9"}},
        {"album-order.xml",
         "ALBUM",
         false,
         false,
         2,
         "11111111-2222-3333-4444-555555555502",
         "@DIR@/photo1.jpg",
         {"9"}},
        {"email-order.xml",
         "EMAIL",
         false,
         false,
         1,
         "11111111-2222-3333-4444-555555555501",
         "@DIR@/photo0.jpg",
         {"10"}},
    };
    for (const auto& c : cases) {
        // The expectations below carry no message of their own, so this trace puts the fixture's
        // name into a failure.
        SCOPED_TRACE(c.file);
        OrderDefinition doc;
        // ASSERT leaves the whole test function, not just this round, so one unreadable fixture
        // also skips the cases after it.
        ASSERT_TRUE(doc.readText(orderFixture(c.file)));
        EXPECT_EQ(doc.status(), "NEW");
        EXPECT_EQ(doc.header().orderType(), c.orderType);
        EXPECT_EQ(doc.header().pod().value(), c.pod);
        EXPECT_EQ(doc.header().expressBuy().value(), c.expressBuy);
        EXPECT_EQ(doc.fileId().value(), c.fileId);
        ASSERT_GE(doc.assetCount(), 1u);
        OrderAsset& asset = *doc.assetAt(0);
        EXPECT_EQ(asset.tdwId(), c.firstTdwId);
        EXPECT_EQ(asset.imageFile(), c.firstImage);
        EXPECT_EQ(asset.assetStatus().value(), "assetQueued");
        EXPECT_FALSE(asset.downsized().value());
        EXPECT_EQ(asset.displayIndex().value(), 1);
        // The SKUs are collected first and compared as one list, which checks number, order and
        // values together: for the CD order, a missing "3" and an extra line after "9" both fail.
        std::vector<std::string> skus;
        for (size_t i = 0; i < asset.skuArray().itemCount(); ++i)
            skus.push_back(asset.skuArray().skuAt(i)->sku());
        EXPECT_EQ(skus, c.firstSkus);
    }
}

TEST(OrderKindsReadBack, EmailAndAlbumKeepTheirOwnFields) {
    OrderDefinition mail;
    ASSERT_TRUE(mail.readText(orderFixture("email-order.xml")));
    EXPECT_EQ(mail.email().subject().value(), "Hello");
    EXPECT_EQ(mail.email().message().value(), "See these");
    EXPECT_EQ(mail.email().addresses().value(), "bo@example.org");
    EXPECT_EQ(mail.email().senderName().value(), "Ada Lind");
    EXPECT_EQ(mail.email().senderEmail().value(), "ada@example.org");
    // The caption is expected at index 1, so the order of the entries counts; entry 0 is not
    // checked here.
    const AssetMetaData& mailMeta = mail.assetAt(0)->skuArray().skuAt(0)->metaData();
    EXPECT_EQ(mailMeta.metaAt(1)->name(), "EmailCaption");
    EXPECT_EQ(mailMeta.metaAt(1)->value(), "photo.jpg");

    OrderDefinition album;
    ASSERT_TRUE(album.readText(orderFixture("album-order.xml")));
    EXPECT_EQ(album.header().collectionTitle(), "A very long album title");
    EXPECT_EQ(album.assetAt(0)->getAttribute("Rotation"), "90");
    const AssetMetaData& albumMeta = album.assetAt(0)->skuArray().skuAt(0)->metaData();
    const char* const names[] = {"AlbumTitle", "AlbumDescription", "ImageCaption", "ImageRotation"};
    // The title on the line item is the header's title cut to its first eight characters: "A very
    // long album title" becomes "A very l". The "90" repeats the asset's own Rotation attribute.
    const char* const values[] = {"A very l", "", "At the quay", "90"};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_NE(albumMeta.metaAt(i), nullptr) << i;
        EXPECT_EQ(albumMeta.metaAt(i)->name(), names[i]);
        EXPECT_EQ(albumMeta.metaAt(i)->value(), values[i]);
    }
    // metaAt gives null past the last entry, so a null at index 4 proves that the line holds just
    // the four entries above.
    EXPECT_EQ(albumMeta.metaAt(4), nullptr);
}

}  // namespace
}  // namespace lh
