#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace lh {

// Writes dates by a date picture, with the day and month names of one locale.
//
// Picture letters: d (day, no leading zero), dd (two digits), ddd (short day
// name), dddd (full day name); M, MM, MMM, MMMM likewise for the month; y (year
// in the century, no leading zero), yy (two digits), yyyy (the full year).
// Longer runs count as the longest form. Text in single quotes is copied as it
// stands, and two single quotes give one; every other character is copied.
// Only the date fields are read; the time of day is ignored.
class DateFormat {
public:
    struct Names {
        std::array<std::string, 7> days;  // Sunday first
        std::array<std::string, 7> shortDays;
        std::array<std::string, 12> months;  // January first, as a month is named alone
        std::array<std::string, 12> shortMonths;
        // The month names as they read after a day number ("3 of March" in
        // languages that inflect); the same as `months` where they do not.
        std::array<std::string, 12> monthsAfterDay;
        std::string shortDatePicture;
    };

    explicit DateFormat(Names names) : names_(std::move(names)) {}

    // The names and short date form of the named locale (LC_TIME); the empty
    // name is the user's locale as LC_ALL, LC_TIME and LANG choose it. A
    // locale that is not installed gives the "C" locale's English names.
    static DateFormat forLocale(const char* name);
    // The user's locale, read once per process.
    static const DateFormat& userDefault();

    // The date written by `picture`; empty when the date fields are no valid
    // date (year 1601-30827).
    std::string format(const DateTime& date, std::string_view picture) const;
    std::string shortDate(const DateTime& date) const {
        return format(date, names_.shortDatePicture);
    }

    const Names& names() const { return names_; }

    // A date picture for a strftime date format such as the locale's "%m/%d/%y"
    // (which gives "MM/dd/yy"). Conversions that name no part of a date are left out.
    static std::string pictureFromStrftime(std::string_view format);

private:
    Names names_;
};

}  // namespace lh
