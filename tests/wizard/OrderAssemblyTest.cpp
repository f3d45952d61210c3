/*
 * Checks how an OrderTransaction puts an order together in memory, without running it. Items are
 * found or added by SKU, assets are then spread over the item's contents as the catalog's template
 * for that SKU allows, and prepareOrder copies codes, configuration data and defaults into the
 * request messages and the order. The catalog text is parsed into an ApplicationConfig where a
 * test needs it. Much of the checking goes through references into the transaction's own message
 * tree, so they show its current state even after later calls.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/OleDate.h"
#include "platform/Registry.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/soap/SOAPParamDateTime.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamTimestamp.h"
#include "testsupport/TempDir.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/MessageArray.h"
#include "wizard/OrderTransaction.h"

namespace lh {
namespace {

// Two templates: one holding two photos per content, one with two kinds of
// asset (so no single limit), and a product behind each.
const char kCatalog[] =
    "<GetApplicationConfigResult><m_MajorVersion>7</m_MajorVersion>"
    "<m_LastModifiedDate>2026-03-04T05:06:07.000</m_LastModifiedDate><Catalog><Products>"
    "<ProductContentTemplate><ProductAsset ObjectMappingCode=\"IMAGE\" MaximumNumberOfAssets=\"2\">"
    "</ProductAsset><ProductContentTemplateCode>PAIR</ProductContentTemplateCode>"
    "</ProductContentTemplate>"
    "<ProductContentTemplate><ProductAsset ObjectMappingCode=\"IMAGE\" MaximumNumberOfAssets=\"9\">"
    "</ProductAsset><ProductAsset ObjectMappingCode=\"TEXT\" MaximumNumberOfAssets=\"9\">"
    "</ProductAsset><ProductContentTemplateCode>MIXED</ProductContentTemplateCode>"
    "</ProductContentTemplate>"
    "<Product SKU=\"SKU-PAIR\" ProductContentTemplateCode=\"PAIR\"></Product>"
    "<Product SKU=\"SKU-MIXED\" ProductContentTemplateCode=\"MIXED\"></Product>"
    "</Products></Catalog></GetApplicationConfigResult>";

// Sets the passphrase and leaves everything else at its default, which is enough because these
// tests build orders and do not run them. The prepareOrder test expects this same value in
// SysInfoMD5.
OrderTransaction::Environment quietEnvironment() {
    OrderTransaction::Environment env;
    env.machinePassphrase = "0123456789abcdef0123456789abcdef";
    return env;
}

// The caller owns the asset until addAssetToItem accepts it; that method takes the pointer by
// reference so that it can leave it alone on failure.
std::unique_ptr<MessageElement> itemAsset(int clientAssetId) {
    auto asset = std::make_unique<MessageElement>("ItemAsset");
    asset->integer("ClientAssetIDRef").setValue(clientAssetId);
    return asset;
}

TEST(OrderAssembly, FindOrAddItemReusesAnItemOfTheSameSku) {
    OrderTransaction transaction(quietEnvironment());
    bool created = false;
    MessageElement& first = transaction.findOrAddItem("SKU-PAIR", created);
    EXPECT_TRUE(created);
    EXPECT_EQ(first.text("SKU").value(), "SKU-PAIR");
    EXPECT_EQ(first.text("WeightUnitOfMeasureCode").value(), "oz");
    EXPECT_FALSE(first.element("ItemExchange").isSet());
    MessageElement& other = transaction.findOrAddItem("SKU-MIXED", created);
    EXPECT_TRUE(created);
    // Compares addresses, not contents: the item found must be the very object handed out first,
    // and that reference must have survived the adding of another item.
    EXPECT_EQ(&transaction.findOrAddItem("SKU-PAIR", created), &first);
    EXPECT_FALSE(created);
    EXPECT_NE(&other, &first);
    EXPECT_EQ(transaction.order()
                  .element("OrderForm")
                  .element("OrderItemGroup")
                  .array("Item")
                  .itemCount(),
              2u);
}

TEST(OrderAssembly, AssetsFillContentsAsTheProductsTemplateAllows) {
    ApplicationConfig config;
    ASSERT_TRUE(config.parse(kCatalog));
    struct Case {
        const char* sku;
        int assets;
        // Must add up to assets; createdPerCall needs one entry for each asset, since it is
        // indexed by call.
        std::vector<size_t> perContent;    // assets in each content afterwards
        std::vector<bool> createdPerCall;  // whether each call opened a content
    };
    // SKU-PAIR leads to the PAIR template with a limit of 2. Assets 1 and 2 share the first
    // content, 3 and 4 the second, and 5 opens a third: {2, 2, 1}, with a new content on calls 1,
    // 3 and 5. SKU-MIXED has two kinds of asset with a limit of 9 each, yet gets one asset per
    // content.
    const Case cases[] = {
        {"SKU-PAIR", 5, {2, 2, 1}, {true, false, true, false, true}},
        {"SKU-MIXED", 3, {1, 1, 1}, {true, true, true}},  // no single limit: one content each
    };
    for (const Case& c : cases) {
        OrderTransaction transaction(quietEnvironment());
        bool created = false;
        MessageElement& item = transaction.findOrAddItem(c.sku, created);
        for (int i = 0; i < c.assets; ++i) {
            auto asset = itemAsset(100 + i);
            // The created flag is shared with findOrAddItem, but here it tells whether a content
            // was opened, not an item.
            MessageElement* content = transaction.addAssetToItem(item, asset, config, created);
            ASSERT_NE(content, nullptr) << c.sku;
            // A null pointer afterwards shows that ownership has passed into the item's content.
            EXPECT_EQ(asset, nullptr) << c.sku << " asset " << i;
            EXPECT_EQ(created, c.createdPerCall[i]) << c.sku << " asset " << i;
        }
        MessageArray& contents = item.array("ItemContent");
        // Stops the test on a mismatch, because perContent is indexed by content below.
        ASSERT_EQ(contents.itemCount(), c.perContent.size()) << c.sku;
        // Runs on across the contents, so the order of assets is checked over the whole item. For
        // SKU-PAIR the IDs are 100 and 101, then 102 and 103, then 104.
        int next = 100;
        for (size_t n = 0; n < contents.itemCount(); ++n) {
            // DisplayIndex counts from 1, while the array counts from 0.
            EXPECT_EQ(contents.item(n)->integer("DisplayIndex").value(), static_cast<int>(n + 1));
            MessageArray& assets = contents.item(n)->array("ItemAsset");
            ASSERT_EQ(assets.itemCount(), c.perContent[n]) << c.sku << " content " << n;
            for (size_t a = 0; a < assets.itemCount(); ++a)
                EXPECT_EQ(assets.item(a)->integer("ClientAssetIDRef").value(), next++);
        }
    }
}

TEST(OrderAssembly, AnUnknownProductLeavesTheItemAndTheAssetAlone) {
    ApplicationConfig config;
    ASSERT_TRUE(config.parse(kCatalog));
    OrderTransaction transaction(quietEnvironment());
    bool created = true;
    // Adding an item does not consult the catalog, so an unknown SKU is accepted here and shows
    // only when an asset is to be placed. created is true after this call, so the false checked
    // below must come from addAssetToItem.
    MessageElement& item = transaction.findOrAddItem("NO-SUCH-SKU", created);
    auto asset = itemAsset(1);
    EXPECT_EQ(transaction.addAssetToItem(item, asset, config, created), nullptr);
    EXPECT_FALSE(created);
    ASSERT_NE(asset, nullptr);  // still the caller's
    EXPECT_EQ(item.array("ItemContent").itemCount(), 0u);
}

TEST(OrderAssembly, PrepareOrderFillsIdentityAndConfigurationOnce) {
    TempDir folder;
    Registry registry({folder.file("user.reg")}, {folder.file("machine.reg")});
    ApplicationProperties properties(registry);
    properties.loadFromText(
        "<fiap:InitialApplicationProperties xmlns:fiap=\"urn:www.lumenhaven.com:XML-Document/"
        "vizo/OVRA/InitialApplicationProperties/01\" xmlns:vizo=\"urn:www.lumenhaven.com:"
        "XML-Library/vizo/GlobalTypes/01\"><fiap:ApplicationCode>APP</fiap:ApplicationCode>"
        "<fiap:PartnerCode>PRT</fiap:PartnerCode><fiap:SystemCode>SYS</fiap:SystemCode>"
        "<fiap:BrandCode>BRD</fiap:BrandCode><fiap:DefaultAuthenticationKey>DK"
        "</fiap:DefaultAuthenticationKey><fiap:SourceCode>SRC</fiap:SourceCode>"
        "<vizo:SupplementalData Name=\"a\"><vizo:CharacterData>one</vizo:CharacterData>"
        "</vizo:SupplementalData></fiap:InitialApplicationProperties>");
    ASSERT_TRUE(properties.loaded());
    ApplicationConfig config;
    ASSERT_TRUE(config.parse(kCatalog));
    // The contents do not matter, since the configuration has already been parsed from kCatalog;
    // the file is there for its creation date. The temporary stream closes at the end of the
    // statement, so the file is complete before its date is asked for.
    std::ofstream(folder.file("lhappconfig.dat")) << "x";
    config.setPath(folder.file("lhappconfig.dat"));
    // Without a real date here, the InstalledDate check below could pass by comparing zero with
    // zero.
    ASSERT_GT(config.configFileCreationDate(), 0);

    OrderTransaction transaction(quietEnvironment());
    // The times before and after bracket the call, so DateOrderCreated can be checked without
    // knowing its exact value.
    const double before = currentUtcOleDate();
    ASSERT_TRUE(transaction.prepareOrder(properties, &config));
    const double after = currentUtcOleDate();
    const std::string guid = properties.instanceGuid();

    // A reference, not a copy: the checks after the second prepareOrder read the same message
    // again through it.
    const MessageElement& begin = transaction.request(OrderMethod::BeginTransaction).params();
    EXPECT_EQ(begin.text("ApplicationInstanceGUID").value(), guid);
    EXPECT_EQ(begin.text("ApplicationCode").value(), "APP");
    EXPECT_EQ(begin.text("SystemCode").value(), "SYS");
    EXPECT_EQ(begin.text("AuthenticationKey").value(), "DK");
    // The environment's passphrase arrives here unchanged.
    EXPECT_EQ(begin.text("SysInfoMD5").value(), "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(begin.integer("TransactionID").isSet());
    EXPECT_FALSE(begin.text("ApplicationJobReference").value().empty());
    const MessageElement& end = transaction.request(OrderMethod::EndTransaction).params();
    EXPECT_EQ(end.text("ApplicationInstanceGUID").value(), guid);
    // EndTransaction carries the instance GUID but not the key, unlike BeginTransaction.
    EXPECT_FALSE(end.text("AuthenticationKey").isSet());

    const MessageElement& get = transaction.request(OrderMethod::GetApplicationConfig).params();
    for (const char* code :
         {"ApplicationCode", "BrandCode", "SystemCode", "PartnerCode", "SourceCode"})
        EXPECT_EQ(get.text(code).value(), properties.code(code)) << code;
    const MessageElement& current = get.element("CurrentApplicationConfig");
    EXPECT_EQ(current.text("MajorVersion").value(), "7");
    EXPECT_DOUBLE_EQ(current.dateTime("LastModifiedDate").value(), config.lastModifiedDate());
    // The two dates have different sources: LastModifiedDate comes from the parsed text,
    // InstalledDate from the file on disk.
    EXPECT_DOUBLE_EQ(current.dateTime("InstalledDate").value(), config.configFileCreationDate());
    const MessageElement& software = get.element("CurrentSoftwareParams");
    EXPECT_EQ(software.text("Build").value(), "1");
    EXPECT_EQ(software.text("Locale").value(), "EN-US");
    EXPECT_EQ(software.text("Currency").value(), "USD");
    EXPECT_FALSE(software.text("Name").isSet());
    EXPECT_FALSE(software.dateTime("LastInstallDate").isSet());
    // The one SupplementalData element of the properties goes into this request and into
    // RequestKey as well.
    EXPECT_EQ(get.array("SupplementalData").itemCount(), 1u);

    const MessageElement& key = transaction.request(OrderMethod::RequestKey).params();
    EXPECT_EQ(key.text("PartnerCode").value(), "PRT");
    EXPECT_EQ(key.text("AuthenticationKey").value(), "DK");
    EXPECT_TRUE(key.element("SystemInformation").isSet());
    EXPECT_EQ(key.array("SupplementalData").itemCount(), 1u);

    MessageElement& order = transaction.order();
    const MessageElement& header = order.element("OrderForm").element("OrderHeader");
    EXPECT_EQ(header.text("CurrencyCode").value(), "USD");
    EXPECT_EQ(header.text("Locale").value(), "EN-US");
    EXPECT_GE(header.dateTime("DateOrderCreated").value(), before);
    EXPECT_LE(header.dateTime("DateOrderCreated").value(), after);
    EXPECT_EQ(header.array("Payment").itemCount(), 1u);
    // payment() must hand out the entry inside the order header, not a separate object, or changes
    // made through it would not be sent.
    EXPECT_EQ(&transaction.payment(), header.array("Payment").item(0));
    EXPECT_EQ(order.element("OrderForm").text("BrandCode").value(), "BRD");
    EXPECT_EQ(order.text("SourceCode").value(), "SRC");
    EXPECT_EQ(
        order.element("OrderForm").element("OrderItemGroup").text("ShipExchangeMethodCode").value(),
        "USD");
    std::string written;
    // The transfer protocol is looked for in the written text because it goes out as an attribute.
    order.toXml(written, NameModeMember);
    EXPECT_NE(written.find("RequestedAssetTransferProtocol=\"FTP\""), std::string::npos) << written;

    // A second call changes nothing, not even the properties it would read.
    ApplicationProperties other(registry);
    other.loadFromText("");
    EXPECT_TRUE(transaction.prepareOrder(other, nullptr));
    EXPECT_EQ(begin.text("ApplicationCode").value(), "APP");
    // The list counts matter most here: a second pass that appended again would leave two entries,
    // while a single value written twice would look the same.
    EXPECT_EQ(header.array("Payment").itemCount(), 1u);
    EXPECT_EQ(current.text("MajorVersion").value(), "7");
    EXPECT_EQ(get.array("SupplementalData").itemCount(), 1u);
}

TEST(OrderAssembly, JobReferenceRunsMonthDayAndHourTogether) {
    struct Case {
        int month, day, hour;
        const char* text;
    };
    // The numbers are joined without padding: 5, 9 and 8 give "598", and 12, 31 and 23 give
    // "123123". The length therefore varies from three to six digits, and hour 0 still adds its
    // digit.
    const Case cases[] = {{5, 9, 8, "598"}, {12, 31, 23, "123123"}, {1, 1, 0, "110"}};
    for (const Case& c : cases)
        EXPECT_EQ(OrderRequestBuilder::jobReference(c.month, c.day, c.hour), c.text);
}

}  // namespace
}  // namespace lh
