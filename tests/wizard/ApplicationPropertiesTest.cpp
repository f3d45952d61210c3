/*
 * Checks where ApplicationProperties gets its values: an instance GUID kept in the registry, codes
 * read from an XML document given as text or as a resource, and values such as the build and
 * locale that need no document. Each test makes a Registry over files in a temporary folder, so it
 * starts with no stored values. The last test reads the built resource library itself, and also
 * the wizard texts it holds.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/Registry.h"
#include "resources/ResourceLibrary.h"
#include "shared/soap/SOAPParamCData.h"
#include "testsupport/TempDir.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/MessageArray.h"
#include "wizard/OrderTransactionHost.h"

namespace lh {
namespace {

TEST(ApplicationProperties, TheInstanceGuidIsCreatedOnceInRegistryForm) {
    TempDir folder;
    Registry registry({folder.file("user.reg")}, {folder.file("machine.reg")});
    ApplicationProperties properties(registry);
    const std::string guid = properties.instanceGuid();
    // 32 hex digits, 4 hyphens and 2 braces make 38. The pattern also fixes the 4 of a random GUID
    // and the 8, 9, A or B that begins the fourth group.
    EXPECT_EQ(guid.size(), 38u);
    EXPECT_TRUE(std::regex_match(
        guid,
        std::regex("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}")))
        << guid;
    EXPECT_EQ(properties.instanceGuid(), guid);
    // A second object over the same registry gives the same GUID, so it was stored and not only
    // remembered by the first object.
    ApplicationProperties another(registry);
    EXPECT_EQ(another.instanceGuid(), guid);
    RegValue stored;
    ASSERT_EQ(
        registry.queryValue(RegRoot::CurrentUser,
                            "Software\\Lumenhaven\\Lumenhaven Image Companion", "instance", stored),
        RegStatus::Ok);
    EXPECT_EQ(stored.type, RegType::String);
    EXPECT_NE(ApplicationProperties::newGuid(), ApplicationProperties::newGuid());
}

TEST(ApplicationProperties, ReadsTheCodesAndFillsTheInstanceValues) {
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
        "</vizo:SupplementalData><fiap:ClientDeviceID>ignored</fiap:ClientDeviceID>"
        "</fiap:InitialApplicationProperties>");
    EXPECT_TRUE(properties.loaded());
    EXPECT_EQ(properties.code("ApplicationCode"), "APP");
    EXPECT_EQ(properties.code("PartnerCode"), "PRT");
    EXPECT_EQ(properties.code("SourceCode"), "SRC");
    EXPECT_EQ(properties.defaultAuthenticationKey(), "DK");
    ASSERT_EQ(properties.supplementalData().itemCount(), 1u);
    // The document above holds none of the values checked from here on; the object fills them in
    // itself.
    EXPECT_EQ(properties.build(), "1");
    EXPECT_EQ(properties.locale(), "EN-US");
    EXPECT_EQ(properties.currency(), "USD");
    EXPECT_FALSE(properties.applicationPath().empty());
    EXPECT_GT(properties.modifiedDate(), 0);

    // The built-in key is only the default of a setting.
    ASSERT_EQ(registry.setString(RegRoot::CurrentUser, ApplicationProperties::kProductKey,
                                 ApplicationProperties::kKeyValue, "configured"),
              RegStatus::Ok);
    EXPECT_EQ(properties.defaultAuthenticationKey(), "configured");
}

TEST(ApplicationProperties, ADamagedOrMissingDocumentLeavesTheCodesEmpty) {
    // One text has no root element, the other breaks off inside an open element; both must end as
    // not loaded, with the build still set.
    for (const char* text : {"", "<InitialApplicationProperties><ApplicationCode>"}) {
        TempDir folder;
        Registry registry({folder.file("user.reg")}, {folder.file("machine.reg")});
        ApplicationProperties properties(registry);
        properties.loadFromText(text);
        EXPECT_FALSE(properties.loaded()) << text;
        EXPECT_EQ(properties.build(), "1");
    }
    ApplicationProperties fromLibrary;
    // An id without a resource ends like a damaged document, and a code that was never read comes
    // back as an empty string.
    fromLibrary.loadFromResource(999999);
    EXPECT_FALSE(fromLibrary.loaded());
    EXPECT_EQ(fromLibrary.code("ApplicationCode"), "");
}

TEST(ApplicationProperties, TheResourceLibraryCarriesTheIdentityAndTheRunsTexts) {
    TempDir folder;
    Registry registry({folder.file("user.reg")}, {folder.file("machine.reg")});
    // The load is asserted because the checks after it would otherwise fail for want of the
    // library alone.
    ASSERT_TRUE(
        ResourceLibrary::instance().load(std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so"));
    ApplicationProperties properties(registry);
    properties.loadFromResource();
    ASSERT_TRUE(properties.loaded());
    for (const char* code :
         {"ApplicationCode", "PartnerCode", "SystemCode", "BrandCode", "SourceCode"})
        EXPECT_FALSE(properties.code(code).empty()) << code;
    EXPECT_FALSE(properties.defaultAuthenticationKey().empty());
    EXPECT_EQ(properties.supplementalData().itemCount(), 1u);

    // Only text() is wanted from the host, so its posts and message boxes get empty bodies.
    struct Texts : OrderTransactionHost {
        void post(uint32_t, uint32_t, const std::string*) override {}
        void messageBox(const std::string&, const std::string&) override {}
    } texts;
    for (uint32_t id : {1256u, 1257u, 1259u, 1261u, 1262u, 1263u, 1264u, 1265u, 1266u, 1267u, 1268u,
                        1269u, 1270u, 1271u, 1272u})
        EXPECT_FALSE(texts.text(id).empty()) << id;
    EXPECT_NE(texts.text(1259).find("%s"), std::string::npos);  // the file name goes there
}

}  // namespace
}  // namespace lh
