// Calendar arithmetic for Date objects: times are milliseconds since 1970-01-01 00:00 UTC held
// as doubles, NaN for an invalid date. Civil dates are reckoned in the proleptic Gregorian
// calendar with whole-number arithmetic, so any time within the valid range (and any NaN,
// infinity or huge component) gives a defined result; local time comes from the C library's
// time zone (TZ).
#pragma once

#include <cstdint>
#include <string>

// Times beyond this many milliseconds either side of 1970 are invalid.
inline constexpr double DATE_TIME_LIMIT = 8.64e15;
inline constexpr double MS_PER_DAY = 86400000.0;

// The parts of a time, in the zone it was split in.
struct yxDateParts {
    double year = 0; // full year, negative before year 0
    int month = 0;   // 0-11
    int day = 1;     // 1-31
    int weekDay = 0; // 0 Sunday - 6 Saturday
    int hours = 0;   // 0-23
    int minutes = 0; // 0-59
    int seconds = 0; // 0-59
    int millis = 0;  // 0-999
};

// The time made valid: NaN when it is not finite or beyond DATE_TIME_LIMIT, else its whole
// milliseconds (toward zero).
double yxDate_clip(double t);

// The day number (days since 1970-01-01) of year, month and day; the month may lie outside
// 0-11 (it carries into the year) and the day outside the month (it counts on from the
// first). NaN when any part is not finite or the result cannot be a valid date.
double yxDate_makeDay(double year, double month, double day);
// The milliseconds into the day of the parts (any may overflow into the next); NaN when one is
// not finite.
double yxDate_makeTime(double hours, double minutes, double seconds, double millis);
// day * MS_PER_DAY + time, NaN when either is NaN.
double yxDate_makeDate(double day, double time);

// The parts of a valid time (the caller checks it is not NaN).
yxDateParts yxDate_split(double t);

// Minutes to add to a UTC time to get local time at that moment (east of Greenwich positive).
double yxDate_localOffsetMinutes(double utc);
// A UTC time seen in local time, and a local time taken back to UTC (a time the clocks skipped
// is read with the offset before the change, a time they repeated as the earlier moment); NaN
// stays NaN.
double yxDate_toLocal(double utc);
double yxDate_fromLocal(double local);

// "Mon Dec 21 16:08:09 GMT+0000 2026" in local time, or "Invalid Date" for NaN.
std::string yxDate_format(double utc);
