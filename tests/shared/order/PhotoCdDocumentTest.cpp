// The photo-CD order document: read as the main program writes it, and as
// the wizard hands it back once a CD drive has been chosen.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shared/order/OrderDefinition.h"

namespace lh {
namespace {

std::string cdFixture() {
    std::ifstream in(std::string(LH_TEST_DATA) + "/ordering/cd-order.xml", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PhotoCdDocument, ReadsTheOrderAsTheProgramWritesIt) {
    const std::string text = cdFixture();
    // A fixture that cannot be opened comes back as an empty string, so this check tells a missing
    // file from a document that fails to parse.
    ASSERT_FALSE(text.empty());
    OrderDefinition doc;
    ASSERT_TRUE(doc.readText(text));
    EXPECT_EQ(doc.status(), "NEW");
    EXPECT_EQ(doc.header().orderType(), "CDBURN");
    EXPECT_TRUE(doc.header().pod().value());
    EXPECT_FALSE(doc.header().expressBuy().value());
    EXPECT_FALSE(doc.header().cdDevice().isSet());
    EXPECT_EQ(doc.fileId().value(), 1);
    // The loop below dereferences one asset for each row of the expected table, so the count has
    // to be right before it starts.
    ASSERT_EQ(doc.assetCount(), 2u);
    struct Line {
        const char* sku;
        int32_t quantity;
    };
    // The outer list is indexed by asset and the inner one by line. The first asset has four
    // lines, with two copies of SKU "3"; the second has two lines of one copy each.
    const std::vector<std::vector<Line>> expected = {{{"2", 1}, {"3", 2}, {"7", 1}, {"9", 1}},
                                                     {{"7", 1}, {"9", 1}}};
    for (size_t a = 0; a < expected.size(); ++a) {
        const SkuArray& lines = doc.assetAt(a)->skuArray();
        ASSERT_EQ(lines.itemCount(), expected[a].size()) << a;
        for (size_t i = 0; i < expected[a].size(); ++i) {
            EXPECT_EQ(lines.skuAt(i)->sku(), expected[a][i].sku) << a << "/" << i;
            EXPECT_EQ(lines.skuAt(i)->quantity(), expected[a][i].quantity) << a << "/" << i;
        }
    }
    EXPECT_EQ(doc.assetAt(1)->getAttribute("imageDimensionLong"), "48");
    EXPECT_EQ(doc.assetAt(1)->getAttribute("imageDimensionShort"), "64");
    // An empty element reads as a value never assigned, so the first rewrite
    // drops the empty "globalAssetID"; from then on the text stays as it is.
    EXPECT_TRUE(doc.assetAt(0)->globalAssetId().value().empty());
    // The second text is compared with the first rewrite and not with the fixture, because only
    // from the first rewrite on does the text stay the same.
    const std::string rewritten = doc.text();
    OrderDefinition again;
    ASSERT_TRUE(again.readText(rewritten));
    EXPECT_EQ(again.text(), rewritten);
}

TEST(PhotoCdDocument, ChosenDriveIsWrittenBetweenScheduleAndExpressBuyAndReadBack) {
    OrderDefinition doc;
    ASSERT_TRUE(doc.readText(cdFixture()));
    CdDevice& drive = doc.header().cdDevice();
    drive.setAttribute("activeDrive", "2", false);
    drive.setValue("");
    const std::string text = doc.text();
    // A missing schedule would also fail the comparison below, since find then gives npos, the
    // largest size_t. For the device that same value would satisfy the first comparison, so it
    // gets a check of its own.
    const size_t schedule = text.find("<schedule ></schedule>");
    const size_t device = text.find("<cdDevice ");
    const size_t express = text.find("<expressBuy>");
    ASSERT_NE(device, std::string::npos);
    EXPECT_LT(schedule, device);
    EXPECT_LT(device, express);

    // The wizard's copy ends with a line feed.
    OrderDefinition back;
    ASSERT_TRUE(back.readText(text + "\n"));
    EXPECT_TRUE(back.header().cdDevice().isSet());
    EXPECT_EQ(back.header().cdDevice().getAttribute("activeDrive"), "2");
    // The added line feed is not carried into the document: writing it again gives the text as it
    // was before the line feed was appended.
    EXPECT_EQ(back.text(), text);
}

TEST(PhotoCdDocument, TheActiveDriveIsTheWritersUnitNumber) {
    OrderDefinition doc;
    ASSERT_TRUE(doc.readText(cdFixture()));
    // Setting the unit by number must end up in the same activeDrive attribute that the wizard's
    // copy uses, as decimal text, and activeUnit must turn that text back into the number.
    doc.header().cdDevice().setActiveDrive(3);
    OrderDefinition back;
    ASSERT_TRUE(back.readText(doc.text()));
    EXPECT_NE(doc.text().find("activeDrive=\"3\""), std::string::npos);
    EXPECT_EQ(back.header().cdDevice().activeUnit(), 3);

    struct Case {
        const char* text;
        int unit;
    };
    // Text that does not start with a number gives unit 0, so 0 can mean the first unit or an
    // unreadable attribute. A drive letter such as "D:" is not translated. Each round overwrites
    // the attribute left by the one before.
    for (const Case& c :
         {Case{"12", 12}, Case{"0", 0}, Case{"", 0}, Case{"x", 0}, Case{"-", 0}, Case{"D:", 0}}) {
        back.header().cdDevice().setAttribute("activeDrive", c.text, false);
        EXPECT_EQ(back.header().cdDevice().activeUnit(), c.unit) << c.text;
    }
}

TEST(PhotoCdDocument, ARewritableDiscIsRecordedInTheDriveElement) {
    CdDevice device;
    EXPECT_FALSE(device.isSet());
    device.setRewritable(true);
    EXPECT_EQ(device.getAttribute("CDRW"), "TRUE");
    EXPECT_TRUE(device.isSet()) << "the choice is written with the order";
    // Turning the choice off writes the word FALSE and does not remove the attribute.
    device.setRewritable(false);
    EXPECT_EQ(device.getAttribute("CDRW"), "FALSE");
}

}  // namespace
}  // namespace lh
