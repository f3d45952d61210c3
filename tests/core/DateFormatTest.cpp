/*
 * Checks how dates are written from pictures such as "dd.MM.yyyy", and how strftime formats are
 * turned into such pictures. Most tests use one shared formatter for the C locale, so their
 * expected texts do not depend on the machine's settings. The last test joins both halves: it
 * converts a format, writes dates with the result and compares them with the C library's own
 * output.
 */
#include "core/DateFormat.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <time.h>

#include <string>

namespace lh {
namespace {

// Built on the first call and shared by the tests after that, so it is handed out as const.
const DateFormat& english() {
    static const DateFormat format = DateFormat::forLocale("C");
    return format;
}

TEST(DateFormat, CLocaleGivesEnglishNamesAndShortForm) {
    const DateFormat::Names& names = english().names();
    EXPECT_EQ(names.days[0], "Sunday");
    EXPECT_EQ(names.days[6], "Saturday");
    EXPECT_EQ(names.shortDays[1], "Mon");
    EXPECT_EQ(names.months[0], "January");
    EXPECT_EQ(names.monthsAfterDay[11], "December");
    EXPECT_EQ(names.shortMonths[8], "Sep");
    EXPECT_EQ(names.shortDatePicture, "MM/dd/yy");
    EXPECT_EQ(english().shortDate(DateTime(2004, 1, 31, 23, 59, 59, 999)), "01/31/04");
}

TEST(DateFormat, UnknownLocaleFallsBackToC) {
    const DateFormat format = DateFormat::forLocale("xx_NOWHERE.UTF-8");
    EXPECT_EQ(format.names().months[1], "February");
    EXPECT_EQ(format.names().shortDatePicture, "MM/dd/yy");
}

TEST(DateFormat, WritesDatePictures) {
    struct Case {
        DateTime date;
        const char* picture;
        const char* text;
    };
    const DateTime monday(2004, 1, 5, 13, 7, 9, 0);
    // Longer runs than the known ones act like the longest, so "ddddd" is still the day name. A
    // single "y" drops the leading zero: 2004 gives "4" and 2000 gives "0". Quoted text is copied,
    // a doubled quote stands for one quote, and an unclosed quote runs to the end. Time letters
    // are copied unchanged.
    const Case cases[] = {
        {monday, "d", "5"},
        {monday, "dd", "05"},
        {monday, "ddd", "Mon"},
        {monday, "dddd", "Monday"},
        {monday, "ddddd", "Monday"},
        {monday, "M", "1"},
        {monday, "MM", "01"},
        {monday, "MMM", "Jan"},
        {monday, "MMMM", "January"},
        {monday, "MMMMM", "January"},
        {monday, "y", "4"},
        {monday, "yy", "04"},
        {monday, "yyy", "2004"},
        {monday, "yyyy", "2004"},
        {{2010, 11, 23, 0, 0, 0, 0}, "y", "10"},
        {{2000, 12, 31, 0, 0, 0, 0}, "y yy", "0 00"},
        {monday, "yyyy-MM-dd", "2004-01-05"},
        {monday, "dd.MM.yyyy", "05.01.2004"},
        {monday, "dddd, MMMM dd, yyyy", "Monday, January 05, 2004"},
        {monday, "ddd d MMM", "Mon 5 Jan"},
        {monday, "'day' d", "day 5"},
        {monday, "d 'o''clock'", "5 o'clock"},
        {monday, "''d''", "'5'"},
        {monday, "'unclosed d", "unclosed d"},
        {monday, "hh:mm gg", "hh:mm gg"},
        {monday, "", ""},
        {{1601, 1, 1, 0, 0, 0, 0}, "dddd yyyy", "Monday 1601"},
        {{2004, 2, 29, 0, 0, 0, 0}, "ddd MMM d", "Sun Feb 29"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(english().format(c.date, c.picture), c.text) << "picture " << c.picture;
}

TEST(DateFormat, WritesNothingForAnInvalidDate) {
    // A default date, a day or month out of range and a year before 1601 all count as invalid. 1
    // January 1601, accepted in the test above, is the day after the fourth case.
    const DateTime cases[] = {{},
                              {2004, 2, 30, 0, 0, 0, 0},
                              {2004, 13, 1, 0, 0, 0, 0},
                              {1600, 12, 31, 0, 0, 0, 0},
                              {2004, 0, 1, 0, 0, 0, 0}};
    for (const DateTime& d : cases) {
        EXPECT_EQ(english().format(d, "yyyy-MM-dd"), "") << d.year << "-" << d.month;
        EXPECT_EQ(english().shortDate(d), "");
    }
    // The time of day is not read.
    EXPECT_EQ(english().format(DateTime(2004, 1, 5, 99, -1, 0, 5000), "d/M"), "5/1");
}

TEST(DateFormat, MonthAfterADayNumberTakesItsOwnForm) {
    // This is a copy, so the two marker words do not reach the shared formatter.
    DateFormat::Names names = english().names();
    names.months[2] = "standalone";
    names.monthsAfterDay[2] = "after-day";
    const DateFormat format(names);
    const DateTime march(2004, 3, 7, 0, 0, 0, 0);
    struct Case {
        const char* picture;
        const char* text;
    };
    // A day number before or after the full month name selects the second form. A weekday name or
    // a quoted d does not count as a day number, and the short month has no second form.
    const Case cases[] = {
        {"MMMM yyyy", "standalone 2004"}, {"d MMMM", "7 after-day"},
        {"MMMM dd", "after-day 07"},      {"dddd MMMM", "Sunday standalone"},
        {"'d' MMMM", "d standalone"},     {"MMM d", "Mar 7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format.format(march, c.picture), c.text) << "picture " << c.picture;
}

TEST(DateFormat, TurnsStrftimeFormatsIntoPictures) {
    struct Case {
        const char* format;
        const char* picture;
    };
    // Letters of plain text are quoted so that they are not read as picture letters. An
    // unsupported %j and a lone % at the end are dropped. The literal with the date characters is
    // split because a hex escape would otherwise take the "dd" after it as more digits.
    const Case cases[] = {
        {"%m/%d/%y", "MM/dd/yy"},
        {"%d.%m.%Y", "dd.MM.yyyy"},
        {"%Y-%m-%d", "yyyy-MM-dd"},
        {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5",
         "yyyy\xE5\xB9\xB4"
         "MM\xE6\x9C\x88"
         "dd\xE6\x97\xA5"},
        {"%-d/%-m/%Y", "d/M/yyyy"},
        {"%e %b %Y", "d MMM yyyy"},
        {"%a %A %h %B", "ddd dddd MMM MMMM"},
        {"%D", "MM/dd/yy"},
        {"%F", "yyyy-MM-dd"},
        {"%Ey/%Om/%Od", "yy/MM/dd"},
        {"%d de %B", "dd' de 'MMMM"},
        {"it's %d", "'it''s 'dd"},
        {"100%% %d", "100% dd"},
        {"%j%d", "dd"},
        {"%d%", "dd"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateFormat::pictureFromStrftime(c.format), c.picture) << "format " << c.format;
}

// A converted picture writes what the C library writes for the same format.
TEST(DateFormat, ConvertedPicturesMatchStrftime) {
    // Only formats with an exact counterpart belong here. %e would not match, as strftime pads the
    // 5th with a space and the picture "d" does not.
    const char* formats[] = {
        "%m/%d/%y", "%d.%m.%Y", "%A, %B %d, %Y", "%a %b %d %Y", "%Y-%m-%d (%a)", "week's %d",
        "%D",       "%F"};
    // Passing this locale explicitly keeps the expected text independent of the process's locale.
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    ASSERT_NE(c, static_cast<locale_t>(0));
    const DateTime dates[] = {
        {2004, 1, 5, 0, 0, 0, 0}, {1999, 12, 31, 0, 0, 0, 0}, {2024, 2, 29, 0, 0, 0, 0}};
    for (const DateTime& d : dates) {
        tm t{};
        // The C structure counts years from 1900 and months from 0, so January 2004 becomes 104
        // and 0.
        t.tm_year = d.year - 1900;
        t.tm_mon = d.month - 1;
        t.tm_mday = d.day;
        // strftime does not work out the weekday from the date but reads this field for %a and %A.
        t.tm_wday = d.dayOfWeek();
        for (const char* f : formats) {
            char expected[128];
            // A result of 0 means the text did not fit, and the buffer's contents could not be
            // used then.
            ASSERT_GT(strftime_l(expected, sizeof expected, f, &t, c), 0u);
            EXPECT_EQ(english().format(d, DateFormat::pictureFromStrftime(f)), expected)
                << "format " << f;
        }
    }
    freelocale(c);
}

}  // namespace
}  // namespace lh
