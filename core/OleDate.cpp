/*
 * Converts between calendar fields, Unix seconds and OLE dates, using the day number counted from
 * 1970-01-01 as the common middle step. Fields are checked before they become a date, and a date
 * is split into a whole day and rounded seconds before it becomes fields. The current-time
 * functions go through the same field conversion, so they too yield whole seconds.
 */
#include "core/OleDate.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace lh {
namespace {

namespace chrono = std::chrono;

// Days since 1970-01-01 of a valid date.
int64_t daysFromCivil(int year, int month, int day) {
    const chrono::year_month_day date{chrono::year(year),
                                      chrono::month(static_cast<unsigned>(month)),
                                      chrono::day(static_cast<unsigned>(day))};
    return chrono::sys_days(date).time_since_epoch().count();
}

// The date of a day counted from 1970-01-01; false, with nothing set, when its
// year is outside 100 to 9999, the years an OLE date can hold.
bool civilFromDays(int64_t days, int& year, int& month, int& day) {
    static const int64_t kFirst = daysFromCivil(100, 1, 1);
    static const int64_t kLast = daysFromCivil(9999, 12, 31);
    if (days < kFirst || days > kLast) return false;
    const chrono::year_month_day date{chrono::sys_days(chrono::days(days))};
    year = static_cast<int>(date.year());
    month = static_cast<int>(static_cast<unsigned>(date.month()));
    day = static_cast<int>(static_cast<unsigned>(date.day()));
    return true;
}

// This is -25569: subtracting it turns a 1970-based day into an OLE day, adding it goes back.
const int64_t kEpochDays = daysFromCivil(1899, 12, 30);

OleDateFields fieldsFromTm(const std::tm& tm) {
    // A leap second (60) is held at 59, because oleDateFromFields refuses anything above.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
            tm.tm_hour,        tm.tm_min,     tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

}  // namespace

bool oleDateFromFields(const OleDateFields& f, double& date) {
    if (f.year < 100 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 ||
        f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59)
        return false;
    const chrono::year_month_day valid{chrono::year(f.year),
                                       chrono::month(static_cast<unsigned>(f.month)),
                                       chrono::day(static_cast<unsigned>(f.day))};
    // The range test above lets through days such as 31 April or 29 February 1900; this refuses
    // them.
    if (!valid.ok()) return false;
    const int64_t days = daysFromCivil(f.year, f.month, f.day) - kEpochDays;
    const double time = (f.hour * 3600 + f.minute * 60 + f.second) / 86400.0;
    // Before the epoch the time is subtracted, since the fraction counts forward whatever the
    // sign: day -1 at 06:00 gives -1.25, not -0.75.
    date = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
    return true;
}

bool oleDateToFields(double date, OleDateFields& fields) {
    // 1 January 100 to the end of 31 December 9999.
    if (!(date > -657435.0 && date < 2958466.0)) return false;
    double dayPart = std::trunc(date);
    int64_t days = static_cast<int64_t>(dayPart);
    // For -1.25 the day part is -1 and the fraction 0.25, giving 21600 seconds, 06:00.
    int64_t seconds = std::llround(std::fabs(date - dayPart) * 86400.0);
    // Rounding can reach a full day: 1.999999 gives 86400 seconds, which becomes day 2 at 00:00.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    OleDateFields f;
    // Tests the range again because the carry may have passed 31 December 9999; `fields` is
    // written only after this succeeds.
    if (!civilFromDays(days + kEpochDays, f.year, f.month, f.day)) return false;
    f.hour = static_cast<int>(seconds / 3600);
    f.minute = static_cast<int>(seconds / 60 % 60);
    f.second = static_cast<int>(seconds % 60);
    fields = f;
    return true;
}

double oleDateFromUnixSeconds(int64_t seconds) {
    // Rounds the day down for negative input, so that the rest stays within 0 to 86399: -1 gives
    // day -1 and 86399 seconds, 23:59:59.
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t rest = seconds - days * 86400;
    OleDateFields f;
    // The 0 returned for an unrepresentable year is also the valid date 30 December 1899.
    if (!civilFromDays(days, f.year, f.month, f.day)) return 0;
    f.hour = static_cast<int>(rest / 3600);
    f.minute = static_cast<int>(rest / 60 % 60);
    f.second = static_cast<int>(rest % 60);
    double date = 0;
    oleDateFromFields(f, date);
    return date;
}

double currentUtcOleDate() {
    using namespace std::chrono;
    return oleDateFromUnixSeconds(
        duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

double currentLocalOleDate() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    double date = 0;
    oleDateFromFields(fieldsFromTm(tm), date);
    return date;
}

}  // namespace lh
