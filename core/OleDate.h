#pragma once

#include <cstdint>

// OLE dates: days since 30 December 1899 as a double, the fraction being the
// time of day. For days before that epoch the fraction still counts forward
// from midnight (-1.25 is 29 December 1899, 06:00). Times are whole seconds.
namespace lh {

struct OleDateFields {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// False, leaving `date` untouched, unless year 100..9999, month 1..12, a day of
// that month, hour 0..23, minute 0..59 and second 0..59.
bool oleDateFromFields(const OleDateFields& fields, double& date);

// Rounds the time of day to the nearest second (half a second rounds up, and
// may carry into the next day). False for a date outside years 100..9999 or a
// value that is not a number.
bool oleDateToFields(double date, OleDateFields& fields);

// Seconds since 1970-01-01 00:00 UTC, taken as a calendar time without zone.
double oleDateFromUnixSeconds(int64_t seconds);

// The current UTC time, whole seconds.
double currentUtcOleDate();

// The current local time, whole seconds.
double currentLocalOleDate();

}  // namespace lh
