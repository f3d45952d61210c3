/*
 * Checks that applying the stored settings at startup sets two process-wide values, the
 * scrambler's default key and the schema's web host. A setting that is absent or empty puts the
 * built-in value back. The fixture deletes both registry values before and after each test, so
 * that the tests do not see each other's settings.
 */
#include "shared/config/StartupSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Registry.h"
#include "shared/config/ConfigSchema.h"
#include "shared/crypto/StreamScrambler.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"

namespace lh {
namespace {

// Puts the settings and the process-wide values back as they were.
class StartupSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path has to be known first, since remove() deletes below it.
        key = openSettingsStore(kProductKeyString)->keyPath();
        remove();
    }
    void TearDown() override {
        remove();
        StreamScrambler::setDefaultKey({});
        ConfigSchema::setWebHost({});
    }
    // The results of the deletions are ignored, because a test may never have written the values.
    void remove() {
        Registry::shared().deleteValue(RegRoot::CurrentUser, key,
                                       std::string(StreamScrambler::kKeySetting));
        Registry::shared().deleteValue(RegRoot::CurrentUser, key, ConfigSchema::kWebHostSetting);
    }
    // What the scrambler makes of a fixed text with its default key.
    static std::string scrambledWithDefault() {
        std::string text = "order 4711";
        StreamScrambler().scramble(text);
        return text;
    }
    static std::string scrambledWith(const std::string& key) {
        std::string text = "order 4711";
        StreamScrambler().scramble(text, key);
        return text;
    }

    std::string key;
    SettingsAccess settings;
};

TEST_F(StartupSettingsTest, AbsentSettingsKeepTheBuiltInValues) {
    // Starts from foreign values, so the test fails if apply() merely leaves things alone when a
    // setting is absent.
    StreamScrambler::setDefaultKey("left over");
    ConfigSchema::setWebHost("left.over.example");
    StartupSettings::apply(settings);
    EXPECT_EQ(StreamScrambler::defaultKey(), StreamScrambler::kBuiltInKey);
    EXPECT_EQ(ConfigSchema::webHost(), ConfigSchema::kDefaultWebHost);
}

TEST_F(StartupSettingsTest, TheKeyAndTheWebHostReachTheScramblerAndTheSchema) {
    ASSERT_EQ(settings.writeString("ScramblerKey", "Our0wnKeyFor2024"), 0);
    ASSERT_EQ(settings.writeString("WebHost", "photos.example.org"), 0);
    // Has to be taken before apply() changes the default key, or the later comparison would set
    // the new key against itself.
    const std::string builtIn = scrambledWithDefault();

    StartupSettings::apply(settings);
    EXPECT_EQ(StreamScrambler::defaultKey(), "Our0wnKeyFor2024");
    // Passing the same key outright must give the same text, which shows that scrambling uses the
    // new default.
    EXPECT_EQ(scrambledWithDefault(), scrambledWith("Our0wnKeyFor2024"));
    EXPECT_NE(scrambledWithDefault(), builtIn);
    EXPECT_EQ(ConfigSchema::webHost(), "photos.example.org");
    EXPECT_NE(ConfigSchema::globalTypesNamespace().find("photos.example.org"), std::string::npos)
        << ConfigSchema::globalTypesNamespace();
}

TEST_F(StartupSettingsTest, EmptySettingsKeepTheBuiltInValues) {
    // Here the values exist but hold no text, a different case from being absent.
    ASSERT_EQ(settings.writeString("ScramblerKey", ""), 0);
    ASSERT_EQ(settings.writeString("WebHost", ""), 0);
    StreamScrambler::setDefaultKey("left over");
    ConfigSchema::setWebHost("left.over.example");
    StartupSettings::apply(settings);
    EXPECT_EQ(StreamScrambler::defaultKey(), StreamScrambler::kBuiltInKey);
    EXPECT_EQ(ConfigSchema::webHost(), ConfigSchema::kDefaultWebHost);
}

}  // namespace
}  // namespace lh
