#include "shared/order/OrderDefinition.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace lh {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(LH_TEST_DATA) + "/ordering/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(OrderDefinition, FreshDocumentWritesItsStartState) {
    OrderDefinition doc;
    EXPECT_EQ(doc.text(),
              "<orderDefinition status=\"\"  >"
              "<orderHeader CollectionTitle=\"\" ordertype=\"\"  >"
              "<pod>false</pod>\n"
              "<schedule ></schedule>"
              "<expressBuy>false</expressBuy>\n"
              "<authentication ><verified>false</verified>\n</authentication>"
              "</orderHeader>"
              "<orderAssets ></orderAssets>"
              "<Email ></Email>"
              "</orderDefinition>");
}

void fillSample(OrderDefinition& doc) {
    doc.setStatus("NEW");
    doc.header().setOrderType("UPLOAD");
    doc.header().pod().setValue(true);
    doc.fileId().setValue(7);
    auto asset = std::make_unique<OrderAsset>();
    asset->setImageFile("/home/ada/Pictures/Caf\xC3\xA9 & <b>.jpg");
    asset->setTdwId("0f8fad5b-d9cb-469f-a165-70867728950e");
    asset->setAttribute("imageDimensionLong", "1600", false);
    asset->setAttribute("imageDimensionShort", "1200", false);
    asset->setAttribute("Rotation", "0", false);
    asset->addAttribute("createDate", "3/4/2005");
    asset->globalAssetId().setValue("  G-1  ");
    asset->clientId().setValue(1);
    asset->displayIndex().setValue(1);
    asset->assetStatus().setValue(OrderAsset::kQueued);
    asset->metaData().add("PrintEffect", "COLOR");
    SkuItem* line = asset->skuArray().add();
    line->setSku("2");
    line->setQuantity(3);
    line->metaData().add("AlbumTitle", "Summer");
    doc.addAsset(std::move(asset));
}

TEST(OrderDefinition, FilledDocumentMatchesTheFixtureAndReadsBack) {
    OrderDefinition doc;
    fillSample(doc);
    const std::string text = doc.text();
    EXPECT_EQ(text, fixture("filled-document.xml"));

    OrderDefinition back;
    ASSERT_TRUE(back.readText(text));
    EXPECT_EQ(back.status(), "NEW");
    EXPECT_EQ(back.header().orderType(), "UPLOAD");
    EXPECT_TRUE(back.header().pod().value());
    EXPECT_EQ(back.fileId().value(), 7);
    ASSERT_EQ(back.assetCount(), 1u);
    OrderAsset* asset = back.assetAt(0);
    EXPECT_EQ(asset->imageFile(), "/home/ada/Pictures/Caf\xC3\xA9 & <b>.jpg");
    EXPECT_EQ(asset->globalAssetId().value(), "G-1");
    EXPECT_EQ(asset->assetStatus().value(), "assetQueued");
    EXPECT_EQ(asset->getAttribute("createDate"), "3/4/2005");
    ASSERT_EQ(asset->skuArray().itemCount(), 1u);
    EXPECT_EQ(asset->skuArray().skuAt(0)->sku(), "2");
    EXPECT_EQ(asset->skuArray().skuAt(0)->quantity(), 3);
    EXPECT_EQ(asset->skuArray().skuAt(0)->metaData().metaAt(0)->name(), "AlbumTitle");
    EXPECT_EQ(asset->skuArray().skuAt(0)->metaData().metaAt(0)->value(), "Summer");
    EXPECT_EQ(back.assetAt(1), nullptr);
    EXPECT_EQ(back.text(), text);  // what is read is written back unchanged
}

TEST(OrderDefinition, ReadsWhatTheWizardWritesBack) {
    OrderDefinition doc;
    fillSample(doc);
    std::string text = doc.text();
    // The wizard marks the photo sent, sets the status and ends with a line feed.
    const std::string queued = "assetQueued";
    text.replace(text.find(queued), queued.size(), "assetSent");
    text.replace(text.find("status=\"NEW\""), 12, "status=\"COMPLETE\"");
    text += "\n";
    OrderDefinition back;
    ASSERT_TRUE(back.readText(text));
    EXPECT_EQ(back.status(), "COMPLETE");
    EXPECT_EQ(back.assetAt(0)->assetStatus().value(), "assetSent");
}

TEST(OrderDefinition, RefusesForeignOrDamagedText) {
    OrderDefinition doc;
    fillSample(doc);
    const std::string text = doc.text();
    const std::string cases[] = {"", "<other/>", "not xml at all", text.substr(0, text.size() / 2)};
    for (const auto& c : cases) {
        OrderDefinition back;
        EXPECT_FALSE(back.readText(c)) << c;
    }
}

}  // namespace
}  // namespace lh
