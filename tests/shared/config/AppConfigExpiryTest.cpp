/*
 * Checks when ApplicationConfig announces that its file is about to expire and when it calls it
 * expired. policy() builds the text, and loadAged() saves it, sets the file's write time back and
 * loads it under a fixed clock, so the age is exact whenever the test runs. expirationNotice()
 * then takes a reference date for the interval and gives back the notice, with the expired state
 * in its second argument.
 */
#include <gtest/gtest.h>

#include <sys/time.h>

#include <cmath>
#include <ctime>
#include <string>

#include "shared/config/ApplicationConfig.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// A configuration with a 30-day document lifetime and a notice in its last
// week, loaded from a file whose last write lies `ageDays` before "now".
class AppConfigExpiryTest : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 1797000000;  // a fixed UTC "now" in Unix seconds

    // The lifetime is always 30 days, and resource 30 is the only one with a text. A period that
    // points to resource 99 therefore can't produce "Connect soon".
    std::string policy(const std::string& periods, bool enabled = true,
                       const char* type = "DOCUMENT") {
        return std::string(
                   "<GetApplicationConfigResult><Application><ResourceMapping>"
                   "<Resource ApplicationResourceID=\"30\" DisplayTextLong=\"Connect soon\"/>"
                   "</ResourceMapping><ExpirationPolicy IsExpirationPolicyEnabled=\"") +
               (enabled ? "true" : "false") + "\" ExpirationPolicyTypeCode=\"" + type +
               "\" DocumentExpirationDays=\"30\">" + periods +
               "</ExpirationPolicy></Application></GetApplicationConfigResult>";
    }

    // The order matters: saving sets a new write time, so the file is aged after it, and loading
    // comes last to pick up the aged time. An age of 25 puts the write 25 * 86400 = 2160000
    // seconds before kNow.
    void loadAged(ApplicationConfig& config, const std::string& text, double ageDays) {
        config.setPath(path);
        ASSERT_TRUE(config.save(text));
        const auto written = static_cast<time_t>(kNow - ageDays * 86400);
        struct timeval times[2] = {{written, 0}, {written, 0}};
        ASSERT_EQ(::utimes(path.c_str(), times), 0);
        ASSERT_TRUE(config.load(path));
        config.setClock([] { return oleDateFromUnixSeconds(kNow); });
    }

    static OleDateFields today() {
        OleDateFields fields;
        // floor() drops the time of day, leaving midnight of the day that kNow falls on.
        EXPECT_TRUE(oleDateToFields(std::floor(oleDateFromUnixSeconds(kNow)), fields));
        return fields;
    }

    TempDir dir;
    std::string path = dir.file("lhappconfig.dat");
    CipherSetup cipher{.passphrase = [] { return std::string("expiry"); }};
};

TEST_F(AppConfigExpiryTest, NoticeWithinThePeriodAndExpiredAfterTheLifetime) {
    const std::string text = policy(
        "<NotificationPeriod IsNotificationEnabled=\"true\" DaysBeforeExpiration=\"7\" "
        "NotificationInterval=\"P1D\" ApplicationResourceID=\"30\"/>");
    struct Case {
        double age;
        const char* notice;
        bool expired;
    };
    // At 20 days old 10 are left, more than the 7 of the period, so there is no notice. At 25 days
    // 5 are left and it appears. At 40 days the lifetime is over by 10, and the notice still comes
    // along with the expired state.
    const Case cases[] = {{20, "", false}, {25, "Connect soon", false}, {40, "Connect soon", true}};
    for (const Case& c : cases) {
        ApplicationConfig config(cipher);
        loadAged(config, text, c.age);
        // Starts as the opposite of the expected value, so the check passes only if the call
        // really sets it.
        bool expired = !c.expired;
        EXPECT_EQ(config.expirationNotice(today(), expired), c.notice) << c.age;
        EXPECT_EQ(expired, c.expired) << c.age;
    }
}

TEST_F(AppConfigExpiryTest, IntervalCountsFromTheReferenceDate) {
    const std::string text = policy(
        "<NotificationPeriod IsNotificationEnabled=\"true\" DaysBeforeExpiration=\"10\" "
        "NotificationInterval=\"P3D\" ApplicationResourceID=\"30\"/>");
    ApplicationConfig config(cipher);
    loadAged(config, text, 25);
    bool expired = true;
    for (int daysAgo = 0; daysAgo < 7; ++daysAgo) {
        OleDateFields reference;
        ASSERT_TRUE(oleDateToFields(std::floor(oleDateFromUnixSeconds(kNow)) - daysAgo, reference));
        // With P3D the notice comes when the days since the reference date divide by 3: here at 0,
        // 3 and 6 days ago, and not at 1, 2, 4 or 5. The file has 5 days left throughout, well
        // within the period of 10.
        EXPECT_EQ(config.expirationNotice(reference, expired).empty(), daysAgo % 3 != 0) << daysAgo;
    }
    // All-zero fields stand for OLE date 0.
    OleDateFields zero{0, 0, 0, 0, 0, 0};
    const auto sinceZero = static_cast<int64_t>(std::floor(oleDateFromUnixSeconds(kNow)));
    // The day number of kNow is 46367, which leaves 2 when divided by 3, so no notice is due when
    // counting from date 0.
    EXPECT_EQ(config.expirationNotice(zero, expired).empty(), sinceZero % 3 != 0);
}

TEST_F(AppConfigExpiryTest, PeriodChoiceAndDisabledPolicies) {
    // The enabled period with the fewest days that still covers the days left wins.
    const std::string periods =
        "<NotificationPeriod IsNotificationEnabled=\"false\" DaysBeforeExpiration=\"6\" "
        "NotificationInterval=\"P1D\" ApplicationResourceID=\"99\"/>"
        "<NotificationPeriod IsNotificationEnabled=\"true\" DaysBeforeExpiration=\"9\" "
        "NotificationInterval=\"P1D\" ApplicationResourceID=\"30\"/>"
        "<NotificationPeriod IsNotificationEnabled=\"true\" DaysBeforeExpiration=\"3\" "
        "NotificationInterval=\"P1D\" ApplicationResourceID=\"99\"/>"
        "<NotificationPeriod IsNotificationEnabled=\"true\" DaysBeforeExpiration=\"20\" "
        "NotificationInterval=\"P1D\" ApplicationResourceID=\"99\"/>";
    bool expired = false;
    {
        ApplicationConfig config(cipher);
        // 5 days are left. The period of 6 would be the closest but is disabled, and 3 doesn't
        // reach that far. Of 9 and 20 the smaller wins, and it is the only one that points to
        // resource 30.
        loadAged(config, policy(periods), 25);
        EXPECT_EQ(config.expirationNotice(today(), expired), "Connect soon");
    }
    // One policy is switched off and the other has its type code in small letters, which doesn't
    // match "DOCUMENT". At 45 days the file is well past its lifetime, so either policy would
    // report it as expired if it applied.
    for (const std::string& text : {policy(periods, false), policy(periods, true, "document")}) {
        ApplicationConfig config(cipher);
        loadAged(config, text, 45);
        expired = false;
        EXPECT_EQ(config.expirationNotice(today(), expired), "");
        EXPECT_FALSE(expired);  // untouched when the policy does not apply
    }
    // An interval of no days gives the notice every day instead of dividing by zero.
    ApplicationConfig config(cipher);
    loadAged(config,
             policy("<NotificationPeriod IsNotificationEnabled=\"true\" DaysBeforeExpiration=\"7\" "
                    "NotificationInterval=\"PT5H\" ApplicationResourceID=\"30\"/>"),
             25);
    OleDateFields other = today();
    // Takes the day before, or on the first of a month the day after, which keeps the date valid
    // without changing the month. The reference must differ from today, as a difference of 0 would
    // fit any interval.
    other.day = other.day > 1 ? other.day - 1 : other.day + 1;
    EXPECT_EQ(config.expirationNotice(other, expired), "Connect soon");
}

TEST_F(AppConfigExpiryTest, CreationDateOfTheFile) {
    ApplicationConfig config(cipher);
    // With no path set there is no file to ask, and the date is 0.
    EXPECT_EQ(config.configFileCreationDate(), 0);
    config.setPath(path);
    ASSERT_TRUE(config.save(policy("")));
    const double now = currentUtcOleDate();
    // Allows two seconds between the saving and the reading of the clock, written as a part of a
    // day because these dates count in days. This compares with the real clock, not with kNow.
    EXPECT_NEAR(config.configFileCreationDate(), now, 2.0 / 86400);
    // The birth time stays when the file is touched later (where the file system keeps it).
    struct timeval later[2] = {{kNow + 86400 * 400, 0}, {kNow + 86400 * 400, 0}};
    ASSERT_EQ(::utimes(path.c_str(), later), 0);
    const double created = config.configFileCreationDate();
    // Either the birth time is kept and still agrees with the time of saving, or the file system
    // has none to give and the date follows the changed write time.
    EXPECT_TRUE(std::fabs(created - now) < 2.0 / 86400 ||
                std::fabs(created - oleDateFromUnixSeconds(kNow + 86400 * 400)) < 1e-6);
}

}  // namespace
}  // namespace lh
