/*
 * Pins down the wizard's text helpers, which turn counts, byte sizes and positions into what the
 * user reads. They are plain functions without shared state, so no window or fixture is needed.
 * Most checks sit at an edge: too few arguments, a tip one character too long, a size just under a
 * minute, a maximum of zero.
 */
#include "wizard/program/WizardText.h"

#include <gtest/gtest.h>

#include <string>

namespace lh {
namespace {

TEST(WizardText, MarksAreFilledInOrder) {
    struct Case {
        std::string format;
        std::initializer_list<std::string> arguments;
        std::string filled;
    };
    // A mark without an argument becomes empty, an unknown mark stays, and filled-in text is not
    // searched for marks again.
    const Case cases[] = {
        {"Sending photo %d of %d", {"2", "5"}, "Sending photo 2 of 5"},
        {"%d%% Sent", {"17"}, "17% Sent"},
        {"%d order%s waiting", {"3", "s"}, "3 orders waiting"},
        {"%d order%s waiting", {"1", ""}, "1 order waiting"},
        {"no marks", {"x"}, "no marks"},
        {"%s and %s", {"one"}, "one and "},
        {"100% %x", {}, "100% %x"},
        {"trailing %", {}, "trailing %"},
        {"%s", {"%d kept as text"}, "%d kept as text"},
    };
    for (const Case& c : cases) EXPECT_EQ(fillText(c.format, c.arguments), c.filled) << c.format;
}

TEST(WizardText, TheTipIsCutToSixtyThreeCharacters) {
    EXPECT_EQ(trayTipText("Idle", "%d order%s", 0), "Idle");
    EXPECT_EQ(trayTipText("Idle", "%d order%s", 1), "1 order");
    EXPECT_EQ(trayTipText("Idle", "%d order%s", 3), "3 orders");
    const std::string longFormat = std::string(60, 'x') + " %d order%s";
    const std::string tip = trayTipText("Idle", longFormat, 12);
    // Uncut, the tip would be 60 + 10 = 70 characters; the cut at 63 leaves " 12" of " 12 orders".
    EXPECT_EQ(tip, std::string(60, 'x') + " 12");
    EXPECT_EQ(tip.size(), 63u);
    // Characters, not bytes: an e with an accent is two bytes and one character.
    const std::string accents = std::string(62, 'a') + "\xC3\xA9\xC3\xA9";
    EXPECT_EQ(trayTipText(accents, "", 0), std::string(62, 'a') + "\xC3\xA9");
    EXPECT_EQ(cutToCharacters("abc", 5), "abc");
    EXPECT_EQ(cutToCharacters("abc", 0), "");
}

TEST(WizardText, SendingTimesAtTheFourRates) {
    const uint64_t bytes = 3003608;  // three photos of 1,000,000 bytes and one item
    // The first rate moves 165000 bytes a minute, and 3003608 / 165000 = 18.2 is cut down to 18.
    EXPECT_EQ(sendingTimeText(bytes, kSendingRates[0]), "18 minute(s)");
    EXPECT_EQ(sendingTimeText(bytes, kSendingRates[1]), "9 minute(s)");
    EXPECT_EQ(sendingTimeText(bytes, kSendingRates[2]), "2 minute(s)");
    EXPECT_EQ(sendingTimeText(bytes, kSendingRates[3]), "Less than a minute");
    EXPECT_EQ(sendingTimeText(164999, kSendingRates[0]), "Less than a minute");
    EXPECT_EQ(sendingTimeText(165000, kSendingRates[0]), "1 minute(s)");
    EXPECT_EQ(sendingTimeText(6000000000ull, kSendingRates[3]), "555 minute(s)");
}

TEST(WizardText, PercentagesRoundUp) {
    struct Case {
        int32_t position, maximum, percent;
    };
    // 1 of 12 is 8.3 percent and gives 9. A maximum of 0 counts as done, which also avoids
    // dividing by zero.
    const Case cases[] = {{0, 12, 0},   {1, 12, 9},    {2, 12, 17}, {6, 12, 50},
                          {11, 12, 92}, {12, 12, 100}, {0, 0, 100}, {5, 0, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(percentDone(c.position, c.maximum), c.percent) << c.position << "/" << c.maximum;
}

}  // namespace
}  // namespace lh
