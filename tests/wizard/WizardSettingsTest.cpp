/*
 * Checks how the wizard's settings helpers store and read their values, and what the free helpers
 * for time, file size, checksum and e-mail return at their edges. The settings tests share one
 * fixture: a helper writes through SettingsAccess, a raw read shows the stored form, and a
 * registry delete under the same key path sets up the absent case. The helper tests use no store,
 * just a manual clock or files in a temporary folder.
 */
#include "wizard/WizardSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>

#include "core/OleDate.h"
#include "platform/ManualClock.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/Files.h"
#include "testsupport/ScopedEnv.h"

namespace lh {
namespace {

constexpr uint32_t kWizardKeyString = 855;

class WizardSettings : public ::testing::Test {
protected:
    // The store is opened for its keyPath(), which remove() needs; reads and writes go through
    // settings instead.
    void SetUp() override { store = openSettingsStore(kWizardKeyString); }
    void remove(const char* name) {
        Registry::shared().deleteValue(RegRoot::CurrentUser, store->keyPath(), name);
    }
    SettingsStore* store = nullptr;
    SettingsAccess settings;
};

TEST_F(WizardSettings, TheScheduleOffsetIsAnEightByteBinaryDouble) {
    setScheduleUploadOffset(settings, 0.125);
    // The length goes in as 16 bytes of room and comes back as the stored length, so the check for
    // 8 is a real one.
    uint8_t bytes[16] = {};
    uint32_t size = sizeof bytes;
    ASSERT_TRUE(settings.readBinary(wizard_settings::kScheduleUploadTime, bytes, size));
    ASSERT_EQ(size, 8u);
    const uint8_t expected[8] = {0, 0, 0, 0, 0, 0, 0xC0, 0x3F};  // 0.125, little-endian
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
    EXPECT_EQ(scheduleUploadOffset(settings), 0.125);

    struct Case {
        const char* what;
        std::function<void()> store;
        double reads;
    };
    const uint8_t four[4] = {1, 2, 3, 4};
    // The cases run in order on one value. The first has to undo the 0.125 written above, and the
    // last shows that a proper write replaces a value of the wrong size.
    const Case cases[] = {
        {"absent", [&] { remove(wizard_settings::kScheduleUploadTime); }, 0},
        {"a DWORD", [&] { settings.writeDword(wizard_settings::kScheduleUploadTime, 7); }, 0},
        {"four bytes", [&] { settings.writeBinary(wizard_settings::kScheduleUploadTime, four, 4); },
         0},
        {"one day", [&] { setScheduleUploadOffset(settings, 1.0); }, 1.0},
    };
    for (const Case& c : cases) {
        c.store();
        EXPECT_EQ(scheduleUploadOffset(settings), c.reads) << c.what;
    }
}

TEST_F(WizardSettings, BetaApplicationCodeReadsZeroWhenAbsentOrNegative) {
    struct Case {
        const char* what;
        std::optional<int32_t> stored;
        int32_t reads;
    };
    // The test does not tell whether -5 is turned into 0 on the way in or on the way out.
    const Case cases[] = {
        {"absent", std::nullopt, 0}, {"0", 0, 0}, {"1", 1, 1}, {"2", 2, 2}, {"negative", -5, 0},
    };
    for (const Case& c : cases) {
        if (c.stored)
            setBetaApplicationCode(settings, *c.stored);
        else
            remove(wizard_settings::kBetaApplicationCode);
        EXPECT_EQ(betaApplicationCode(settings), c.reads) << c.what;
    }
}

TEST_F(WizardSettings, UploadPreferenceAndTheOtherFlags) {
    setUploadPref(settings, true);
    EXPECT_TRUE(uploadLaterPreferred(settings));
    EXPECT_EQ(settings.readDword(wizard_settings::kUploadPref), 1);
    setUploadPref(settings, false);
    EXPECT_FALSE(uploadLaterPreferred(settings));
    EXPECT_EQ(settings.readDword(wizard_settings::kUploadPref), 0);
    settings.writeDword(wizard_settings::kUploadPref, 2);  // only 1 means later
    EXPECT_FALSE(uploadLaterPreferred(settings));

    setNoUploadPrefDlg(settings, false);
    EXPECT_EQ(settings.readDword(wizard_settings::kNoUploadPrefDlg), 0);
    setLastUploadDate(settings, 1700000000u);
    EXPECT_EQ(settings.readDword(wizard_settings::kLastUploadDate), 1700000000);
}

TEST(WizardHelpers, NowAsOleDateKeepsTheMilliseconds) {
    ZoneScope zone("UTC");
    // 2024-03-05 10:20:30.250 UTC.
    ManualClock clock(Clock::WallTime(std::chrono::milliseconds(1709634030250LL)));
    OleDateFields fields;
    fields.year = 2024;
    fields.month = 3;
    fields.day = 5;
    fields.hour = 10;
    fields.minute = 20;
    fields.second = 30;
    double whole = 0;
    ASSERT_TRUE(oleDateFromFields(fields, whole));
    // A quarter of a second is about 2.9e-6 of a day and the tolerance about 0.09 ms, so a helper
    // that dropped the milliseconds would fail.
    EXPECT_NEAR(nowAsOleDate(clock), whole + 0.25 / 86400, 1e-9);

    // The sign in a POSIX zone string is reversed: CET-1 lies one hour east of UTC, so the same
    // instant reads 11:20:30.250.
    ZoneScope east("CET-1");
    EXPECT_NEAR(nowAsOleDate(clock), whole + (3600 + 0.25) / 86400, 1e-9);
}

TEST(WizardHelpers, FileSizeTakesTheNameAsItIs) {
    TempFolder folder;
    writeFile(folder.file("a*b.jpg"), std::string(1234, 'x'));
    writeFile(folder.file("axb.jpg"), std::string(99, 'y'));
    struct Case {
        std::string path;
        int64_t size;
    };
    // Taken as patterns, a*b.jpg and a?b.jpg would both match axb.jpg. The sizes 1234 and 99 tell
    // which file was measured, and -1 for a?b.jpg shows that nothing was expanded. A folder and an
    // empty path count as no file.
    const Case cases[] = {
        {folder.file("a*b.jpg"), 1234},
        {folder.file("axb.jpg"), 99},
        {folder.file("a?b.jpg"), -1},
        {folder.file("missing.jpg"), -1},
        {folder.path(), -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(fileSizeOf(c.path), c.size) << c.path;
}

TEST(WizardHelpers, ChecksumAndEmailRule) {
    TempFolder folder;
    writeFile(folder.file("check.bin"), "123456789");
    // These nine digits are the usual check input for CRC-32, and this is its published result.
    EXPECT_EQ(fileCrc32(folder.file("check.bin")), 0xCBF43926u);
    // An empty file has a CRC-32 of 0 too, so the result alone does not tell it from a missing
    // one.
    EXPECT_EQ(fileCrc32(folder.file("missing.bin")), 0u);
    EXPECT_TRUE(validateEmailAddress("someone@example.com"));
    EXPECT_FALSE(validateEmailAddress("someone at example"));
    EXPECT_FALSE(validateEmailAddress(""));
}

}  // namespace
}  // namespace lh
