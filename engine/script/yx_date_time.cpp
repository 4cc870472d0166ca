// Calendar arithmetic for Date objects (see yx_date_time.h). Every conversion to an integer
// type happens after a range check, so NaN, infinities and huge doubles never reach a cast.
#include "yx_date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Years further than this from 1970 cannot hold a valid time (8.64e15 ms is about 273,790
// years), so a larger one is refused before the day arithmetic.
constexpr double YEAR_LIMIT = 400000;

// Days from 1970-01-01 to the first of the month (0-11) of the year (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    m += 1; // 1-12
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The year, month (0-11) and day of a day number.
void civilFromDays(int64_t z, int64_t *year, int *month, int *day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    *year = yoe + era * 400 + (m <= 2);
    *month = static_cast<int>(m - 1);
    *day = static_cast<int>(d);
}

double integerPart(double d) { return std::trunc(d); }

const char *const DAY_NAMES[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const MONTH_NAMES[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

double yxDate_clip(double t) {
    if (!std::isfinite(t) || std::fabs(t) > DATE_TIME_LIMIT) return NAN;
    return integerPart(t) + 0.0; // + 0.0 turns -0 into 0
}

double yxDate_makeDay(double year, double month, double day) {
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(day)) return NAN;
    year = integerPart(year);
    month = integerPart(month);
    day = integerPart(day);
    const double y = year + std::floor(month / 12);
    const double m = month - std::floor(month / 12) * 12;
    if (std::fabs(y) > YEAR_LIMIT || !(m >= 0 && m < 12)) return NAN;
    // The day may still be huge; it is added as a double and the result checked by the
    // callers' clip.
    const int64_t first = daysFromCivil(static_cast<int64_t>(y), static_cast<int64_t>(m), 1);
    return static_cast<double>(first) + day - 1;
}

double yxDate_makeTime(double hours, double minutes, double seconds, double millis) {
    if (!std::isfinite(hours) || !std::isfinite(minutes) || !std::isfinite(seconds) ||
        !std::isfinite(millis))
        return NAN;
    return integerPart(hours) * 3600000.0 + integerPart(minutes) * 60000.0 +
           integerPart(seconds) * 1000.0 + integerPart(millis);
}

double yxDate_makeDate(double day, double time) {
    if (!std::isfinite(day) || !std::isfinite(time)) return NAN;
    return day * MS_PER_DAY + time;
}

yxDateParts yxDate_split(double t) {
    yxDateParts parts;
    if (!std::isfinite(t) || std::fabs(t) > 2 * DATE_TIME_LIMIT) return parts;
    const double dayNumber = std::floor(t / MS_PER_DAY);
    const auto days = static_cast<int64_t>(dayNumber);
    const auto inDay = static_cast<int64_t>(t - dayNumber * MS_PER_DAY); // 0 .. MS_PER_DAY-1
    int64_t year = 0;
    civilFromDays(days, &year, &parts.month, &parts.day);
    parts.year = static_cast<double>(year);
    parts.weekDay = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    parts.hours = static_cast<int>(inDay / 3600000);
    parts.minutes = static_cast<int>(inDay / 60000 % 60);
    parts.seconds = static_cast<int>(inDay / 1000 % 60);
    parts.millis = static_cast<int>(inDay % 1000);
    return parts;
}

double yxDate_localOffsetMinutes(double utc) {
    if (!std::isfinite(utc) || std::fabs(utc) > 2 * DATE_TIME_LIMIT) return 0;
    const auto seconds = static_cast<time_t>(std::floor(utc / 1000));
    tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    return static_cast<double>(local.tm_gmtoff) / 60;
}

double yxDate_toLocal(double utc) {
    if (std::isnan(utc)) return NAN;
    return utc + yxDate_localOffsetMinutes(utc) * 60000.0;
}

double yxDate_fromLocal(double local) {
    if (!std::isfinite(local)) return NAN;
    // The offsets a day either side of the moment: a local time is that moment under one of
    // them. When the clocks went back it names two moments and the earlier one is taken; when
    // they went forward it names none and is read with the offset from before the change (so
    // 02:30 in a gap from 02:00 to 03:00 is 03:30).
    const double before = local - yxDate_localOffsetMinutes(local - MS_PER_DAY) * 60000.0;
    const double after = local - yxDate_localOffsetMinutes(local + MS_PER_DAY) * 60000.0;
    if (before == after) return before;
    const bool beforeHolds = yxDate_toLocal(before) == local;
    const bool afterHolds = yxDate_toLocal(after) == local;
    if (beforeHolds && afterHolds) return std::min(before, after);
    if (afterHolds) return after;
    return before;
}

std::string yxDate_format(double utc) {
    if (std::isnan(utc)) return "Invalid Date";
    const double offset = yxDate_localOffsetMinutes(utc);
    const yxDateParts p = yxDate_split(utc + offset * 60000.0);
    const int whole = static_cast<int>(std::fabs(offset));
    char text[96];
    std::snprintf(text, sizeof text, "%s %s %d %02d:%02d:%02d GMT%c%02d%02d %.0f",
                  DAY_NAMES[p.weekDay], MONTH_NAMES[p.month], p.day, p.hours, p.minutes, p.seconds,
                  offset < 0 ? '-' : '+', whole / 60, whole % 60, p.year);
    return text;
}
