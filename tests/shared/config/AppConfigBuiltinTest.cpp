/*
 * Checks the configuration text built into the resource library: that it survives parsing and
 * writing unchanged, that it can be saved and loaded as a file, and that it holds the entries the
 * tests expect. The fixture loads the library from the build folder before each test and keeps the
 * text for it.
 */
#include <gtest/gtest.h>

#include <string>

#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

class AppConfigBuiltinTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() skips the test body, so no test runs on an empty text.
        ASSERT_TRUE(resources.load(std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so"));
        text = resources.appConfig();
        ASSERT_FALSE(text.empty());
    }
    ResourceLibrary resources;
    std::string text;
};

// Both sides of each comparison go through this one helper, so they can't differ merely by the
// writing options.
std::string written(const ApplicationConfig& config) {
    std::string out;
    config.root()->writeXml(out, NameModeMember, false);
    return out;
}

TEST_F(AppConfigBuiltinTest, IsStoredInTheWritersOwnForm) {
    ApplicationConfig config;
    ASSERT_TRUE(config.parse(text));
    const std::string once = written(config);
    EXPECT_EQ(once, text);  // write(parse(text)) gives the text back byte for byte
    ApplicationConfig again;
    ASSERT_TRUE(again.parse(once));
    EXPECT_EQ(written(again), once);
}

TEST_F(AppConfigBuiltinTest, InstallsIntoTheConfigurationFile) {
    EXPECT_EQ(resources.string(ApplicationConfig::kFileNameString), "lhappconfig.dat");
    EXPECT_FALSE(resources.string(ApplicationConfig::kUnreadableString).empty());
    TempDir dir;
    // Both objects need the same passphrase, as the second has to read what the first saved.
    const CipherSetup cipher{.passphrase = [] { return std::string("builtin test"); }};
    ApplicationConfig installer(cipher);
    installer.setPath(dir.file(resources.string(ApplicationConfig::kFileNameString)));
    ASSERT_TRUE(installer.save(text));
    // Saving alone doesn't fill in the last write time.
    EXPECT_TRUE(installer.lastWriteTime().isZero());

    // A fresh object holds nothing from the save, so the text compared below must have come from
    // the file.
    ApplicationConfig loaded(cipher);
    ASSERT_TRUE(loaded.load(installer.path()));
    EXPECT_EQ(written(loaded), text);
}

TEST_F(AppConfigBuiltinTest, HoldsWhatTheProgramsLookFor) {
    ApplicationConfig config;
    ASSERT_TRUE(config.parse(text));
    const GetApplicationConfigResult& root = *config.root();
    EXPECT_FALSE(root.text("MajorVersion").empty());
    // The counts are lower limits, so the built-in lists may grow without touching this test.
    EXPECT_GE(root.catalog().element("Products").array("ProductArray").itemCount(), 6u);
    EXPECT_FALSE(
        root.application().element("ExpirationPolicy").boolean("IsExpirationPolicyEnabled"));
    const ConfigElement& upload =
        root.application().element("AssetExportRequirements").element("ImageUpload");
    EXPECT_EQ(upload.integer("BitsPerPixel"), 24);
    EXPECT_NE(upload.text("ColorMode").find("YCBCR"), std::string::npos);
    EXPECT_GT(upload.integer("MaximumImagesAllowed"), 0);
    // The position matters here: JPEG has to be the first format, not just one of them.
    EXPECT_EQ(upload.array("SupportedFormatArray").item(0)->text("FormatName"), "JPEG");
    EXPECT_GE(root.application().element("SupportedCountries").array("GeoCountryArray").itemCount(),
              2u);
}

}  // namespace
}  // namespace lh
