// The Date class: the calendar arithmetic (days from civil dates and back, leap years, 1900,
// the 1969/1970 edge, negative times, the ends of the valid range, NaN and huge parts), Date.UTC
// and the UTC getters and setters (month and day overflow), local time under several TZ
// settings, toString, invalid dates, Date() as a function, and now on the wall clock and on the
// player's virtual clock.
#include "script_calls.h"
#include "script_test_support.h"

#include "yx_action.h"
#include "yx_date_time.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using calls::Args;
using calls::call;
using calls::construct;
using calls::method;
using calls::setVariable;
using calls::trace;
using calls::variable;

// The value is pushed as a double, so fractions, NaN, infinities and times far beyond the range of
// an int reach the script unchanged.
ActionWriter number(double d) { return ActionWriter().pushDouble(d); }
// Makes one argument expression per value, in order. An empty list gives a call without arguments,
// which the setUTCMonth case with no value relies on.
Args numbers(const std::vector<double> &values) {
    Args args;
    for (double v : values)
        args.push_back(number(v));
    return args;
}
// Builds the expression Date.UTC(parts...) and leaves its result on the stack, so it can be traced
// directly or passed on as the argument of new Date.
ActionWriter utc(const std::vector<double> &parts) {
    return method(variable("Date"), "UTC", numbers(parts));
}

// Puts single spaces between the texts and none at the ends, so eight getter traces compare
// directly with the layout that partsText prints.
std::string joined(const Strings &texts) {
    std::string out;
    for (const std::string &t : texts)
        out += (out.empty() ? "" : " ") + t;
    return out;
}

// The texts the getters give for d, in this order.
const char *const UTC_GETTERS[] = {"getUTCFullYear", "getUTCMonth",       "getUTCDate",
                                   "getUTCDay",      "getUTCHours",       "getUTCMinutes",
                                   "getUTCSeconds",  "getUTCMilliseconds"};
// Keep the same order as UTC_GETTERS: the local time test picks its texts by position, with the
// weekday in fourth place.
const char *const LOCAL_GETTERS[] = {"getFullYear", "getMonth",   "getDate",    "getDay",
                                     "getHours",    "getMinutes", "getSeconds", "getMilliseconds"};

// Reads the script variable d, which the script must have set earlier. The parameter takes an
// array of exactly eight names, so a call adds eight traces; the tests count on that number when
// they index the texts.
ActionWriter traceGetters(const char *const (&getters)[8]) {
    ActionWriter a;
    for (const char *g : getters)
        a.raw(trace(method(variable("d"), g)));
    return a;
}

// Runs the script with TZ set to the zone for the process, and puts the old TZ back after.
class DateZone : public ::testing::Test {
protected:
    // Runs after each test of the fixture, even when an ASSERT left the test early, so a zone does
    // not leak into later tests of the process. An empty old_ stands for a TZ that was not set,
    // which is different from one set to an empty text.
    void TearDown() override {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it has read. Without this call it could go on using the
        // test's zone although the variable is back.
        tzset();
    }
    // May be called several times in one test. Only the first call saves the old TZ; a later one
    // would otherwise save the zone that the test itself had set.
    void useZone(const char *zone) {
        if (!saved_) {
            // The text is copied into old_ because the pointer from getenv may become invalid at
            // the next setenv.
            if (const char *tz = getenv("TZ")) old_ = tz;
            saved_ = true;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    // A region name needs its file in the system's zone database. The C library does not report an
    // unknown name but falls back to UTC, so a test has to ask beforehand.
    static bool haveZoneFile(const char *name) {
        struct stat st {};
        return stat((std::string("/usr/share/zoneinfo/") + name).c_str(), &st) == 0;
    }

private:
    // Tells "TZ not looked at yet" from "looked at and found unset", which an empty old_ alone
    // cannot do.
    bool saved_ = false;
    std::optional<std::string> old_;
};

// --- The calendar arithmetic -------------------------------------------------------------------

struct SplitCase {
    // Milliseconds since 1970-01-01 UTC. The largest value used, 8.64e15, is below 2^53, so a
    // double holds each whole millisecond exactly.
    double time;
    const char *parts; // "year month day weekDay hours minutes seconds millis"
};

// The order and the spacing must match SplitCase::parts. The year is a double and is printed
// without decimals; months count from 0 and weekdays from Sunday as 0, so time 0 gives "1970 0 1
// 4", a Thursday.
std::string partsText(const yxDateParts &p) {
    char text[128];
    std::snprintf(text, sizeof text, "%.0f %d %d %d %d %d %d %d", p.year, p.month, p.day, p.weekDay,
                  p.hours, p.minutes, p.seconds, p.millis);
    return text;
}

// Times before 1970 have to be divided rounding down. Time -1 belongs to day -1 with 86399999 ms
// of that day gone, which is 23:59:59.999 on 31 December 1969; rounding toward zero would give day
// 0 and a negative time of day. The last two cases are the ends of the range, 100,000,000 days
// either side of 1970.
TEST(DateTime, SplitsTimesIntoUtcParts) {
    const SplitCase cases[] = {
        {0, "1970 0 1 4 0 0 0 0"},
        {-1, "1969 11 31 3 23 59 59 999"},
        {951782400000, "2000 1 29 2 0 0 0 0"},  // a leap day of a year divisible by 400
        {-2208988800000, "1900 0 1 1 0 0 0 0"}, // 1900 is not a leap year:
        {-2203891200000, "1900 2 1 4 0 0 0 0"}, // 28 Feb + 1 day is 1 March
        {1709251199999, "2024 1 29 4 23 59 59 999"},
        {-62135596800000, "1 0 1 1 0 0 0 0"},
        {-62198755200000, "-1 0 1 5 0 0 0 0"}, // two years before year 1 (year 0 is leap)
        {8.64e15, "275760 8 13 6 0 0 0 0"},
        {-8.64e15, "-271821 3 20 2 0 0 0 0"},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(partsText(yxDate_split(c.time)), c.parts) << c.time;
}

// The month counts from 0 and the day from 1, but both may lie outside the calendar and then carry
// into the month or the year.
struct DayCase {
    double year, month, day;
    double expected; // NaN for none
};

// The expected value is a count of days from 1970-01-01. Month 13 of 2024 carries one year and
// leaves month 1, so the result is 1 February 2025, day 20120; month -1 borrows a year and gives 1
// December 2023. Parts that are not finite, or too large for a day number, give NaN.
TEST(DateTime, MakesDayNumbersWithOverflowingMonthsAndDays) {
    const DayCase cases[] = {
        {1970, 0, 1, 0},      {2000, 1, 29, 11016},      {2024, 13, 1, 20120}, // February 2025
        {2024, -1, 1, 19692},                                                  // December 2023
        {2024, 0, 0, 19722},                                                   // 31 December 2023
        {2023, 1, 29, 19417},                                                  // 1 March 2023
        {1969, 11, 31, -1},   {2024.9, 0.5, 1.7, 19723}, // parts are taken toward zero
        {NAN, 0, 1, NAN},     {2000, INFINITY, 1, NAN},  {2000, 0, -INFINITY, NAN},
        {1e300, 0, 1, NAN},   {2000, -1e300, 1, NAN},
    };
    for (const DayCase &c : cases) {
        const double day = yxDate_makeDay(c.year, c.month, c.day);
        // NaN is not equal to itself, so EXPECT_EQ could not confirm it and these cases need their
        // own check.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(day)) << c.year << " " << c.month << " " << c.day;
        else
            EXPECT_EQ(day, c.expected) << c.year << " " << c.month << " " << c.day;
    }
}

// Both ends of the range are themselves valid, and a single millisecond more is not. 8.64e15 + 1
// is still exact in a double, so the check really tests the next millisecond.
TEST(DateTime, ClipsTimesToTheValidRange) {
    EXPECT_EQ(yxDate_clip(8.64e15), 8.64e15);
    EXPECT_EQ(yxDate_clip(-8.64e15), -8.64e15);
    EXPECT_TRUE(std::isnan(yxDate_clip(8.64e15 + 1)));
    EXPECT_TRUE(std::isnan(yxDate_clip(INFINITY)));
    EXPECT_TRUE(std::isnan(yxDate_clip(NAN)));
    EXPECT_TRUE(std::isnan(yxDate_clip(1e308)));
    EXPECT_EQ(yxDate_clip(1.9), 1);
    // Cutting -0.5 toward zero yields negative zero. Since -0 equals 0 in a comparison, only the
    // sign bit shows that the result is a plain zero.
    EXPECT_FALSE(std::signbit(yxDate_clip(-0.5)));
    // One part that is NaN spoils the whole time of day.
    EXPECT_TRUE(std::isnan(yxDate_makeTime(1, NAN, 0, 0)));
    // An infinite time must come out as NaN too, not as infinity.
    EXPECT_TRUE(std::isnan(yxDate_makeDate(1e300, INFINITY)));
}

// --- Date.UTC and the UTC methods --------------------------------------------------------------

struct ScriptCase {
    const char *what;
    ActionWriter script;
    Strings expected;
};

// Two-digit years count from 1900, so 99 with the last moment of December gives 946684799999, one
// millisecond before 2000. A missing day counts as 1, as the epoch case shows. Overflow carries
// upward: hour 25 is 25 x 3600000 = 90000000. The result is clipped at the end, so one millisecond
// past the last valid day gives NaN.
TEST(DateClass, UtcGivesTheTimeOfItsParts) {
    const ScriptCase cases[] = {
        {"leap day", trace(utc({2000, 1, 29})), {"951782400000"}},
        {"two-digit year", trace(utc({99, 11, 31, 23, 59, 59, 999})), {"946684799999"}},
        {"the epoch", trace(utc({1970, 0})), {"0"}},
        {"just before it", trace(utc({1969, 11, 31, 23, 59, 59, 999})), {"-1"}},
        {"month 13", trace(utc({2024, 13, 1})), {"1738368000000"}},
        {"hours overflow", trace(utc({1970, 0, 1, 25})), {"90000000"}},
        {"the last valid day", trace(utc({275760, 8, 13})), {"8640000000000000"}},
        {"beyond it", trace(utc({275760, 8, 13, 0, 0, 0, 1})), {"NaN"}},
        {"NaN part", trace(utc({2000, NAN})), {"NaN"}},
        {"huge year", trace(utc({1e300, 0})), {"NaN"}},
    };
    for (const ScriptCase &c : cases) {
        // The table is const, so the end of the script is added to a copy.
        ActionWriter a = c.script;
        EXPECT_EQ(tracesOf(a.end()), c.expected) << c.what;
    }
}

// A single number given to the constructor is a time in milliseconds, not a year: 0 gives 1970.
// The expected texts have the same form as in the split test, so the script getters and
// yxDate_split are held to the same parts.
TEST(DateClass, UtcGettersReadTheTimeGiven) {
    const SplitCase cases[] = {
        {0, "1970 0 1 4 0 0 0 0"},
        {-1, "1969 11 31 3 23 59 59 999"},
        {951782400000, "2000 1 29 2 0 0 0 0"},
        {-2203891200000, "1900 2 1 4 0 0 0 0"},
        {1766333289123, "2025 11 21 0 16 8 9 123"},
        {-8.64e15, "-271821 3 20 2 0 0 0 0"},
    };
    for (const SplitCase &c : cases) {
        ActionWriter a = setVariable("d", construct("Date", {number(c.time)}));
        a.raw(traceGetters(UTC_GETTERS)).end();
        EXPECT_EQ(joined(tracesOf(a)), c.parts) << c.time;
    }
}

// d = new Date(Date.UTC(start...)); trace(d.setter(args...)); then the UTC getters.
struct SetterCase {
    std::vector<double> start;
    const char *setter;
    std::vector<double> args;
    // The text of what the setter returns, which is the new time and not the part that was set.
    const char *result;
    // What the eight UTC getters give afterwards, which shows that the object itself has changed.
    const char *parts;
};

// Parts that are not passed keep their values, and the day is carried over after the change. From
// 31 January 2024, setUTCMonth(13) asks for 31 February 2025; that month has 28 days, so the date
// becomes 3 March. With month 1 of 2024, a leap year, it becomes 2 March. Further arguments set
// the smaller parts: setUTCSeconds(61, 500) turns 05:00:00 into 05:01:01.500. A call without
// arguments makes the date invalid.
TEST(DateClass, UtcSettersReplaceTheirPartsAndGiveTheNewTime) {
    const SetterCase cases[] = {
        {{2024, 0, 31}, "setUTCMonth", {13}, "1740960000000", "2025 2 3 1 0 0 0 0"},
        {{2024, 0, 31}, "setUTCMonth", {1}, "1709337600000", "2024 2 2 6 0 0 0 0"},
        {{2024, 1, 29}, "setUTCFullYear", {2023}, "1677628800000", "2023 2 1 3 0 0 0 0"},
        {{2024, 1, 29}, "setUTCFullYear", {2020, 0, 15}, "1579046400000", "2020 0 15 3 0 0 0 0"},
        {{2024, 0, 1}, "setUTCDate", {0}, "1703980800000", "2023 11 31 0 0 0 0 0"},
        {{2024, 0, 1}, "setUTCHours", {25}, "1704157200000", "2024 0 2 2 1 0 0 0"},
        {{2024, 0, 1}, "setUTCHours", {1, 2, 3, 4}, "1704070923004", "2024 0 1 1 1 2 3 4"},
        {{2024, 0, 1}, "setUTCMinutes", {-1}, "1704067140000", "2023 11 31 0 23 59 0 0"},
        {{2024, 0, 1, 5}, "setUTCSeconds", {61, 500}, "1704085261500", "2024 0 1 1 5 1 1 500"},
        {{2024, 0, 1}, "setUTCMilliseconds", {-1}, "1704067199999", "2023 11 31 0 23 59 59 999"},
        {{2024, 0, 1}, "setTime", {-1}, "-1", "1969 11 31 3 23 59 59 999"},
        {{2024, 0, 1}, "setTime", {8.64e15 + 1}, "NaN", "NaN NaN NaN NaN NaN NaN NaN NaN"},
        {{2024, 0, 1}, "setUTCMonth", {}, "NaN", "NaN NaN NaN NaN NaN NaN NaN NaN"},
        {{2024, 0, 1}, "setUTCDate", {1e300}, "NaN", "NaN NaN NaN NaN NaN NaN NaN NaN"},
    };
    for (const SetterCase &c : cases) {
        ActionWriter a = setVariable("d", construct("Date", {utc(c.start)}));
        a.raw(trace(method(variable("d"), c.setter, numbers(c.args))));
        a.raw(traceGetters(UTC_GETTERS)).end();
        const Strings texts = tracesOf(a);
        // One text from the setter and eight from the getters. The check must stop the test here,
        // because the lines below index into the list.
        ASSERT_EQ(texts.size(), 9u) << c.setter;
        EXPECT_EQ(texts[0], c.result) << c.setter << " " << c.args.size();
        EXPECT_EQ(joined(Strings(texts.begin() + 1, texts.end())), c.parts) << c.setter;
    }
}

TEST_F(DateZone, InvalidDatesGiveNaNAndTheirText) {
    // setFullYear and toString work in local time, so the zone has to be fixed for the expected
    // number and the GMT+0000 text to hold on any machine.
    useZone("UTC");
    ActionWriter a = setVariable("d", construct("Date", {number(NAN)}));
    a.raw(trace(method(variable("d"), "getTime")));
    a.raw(trace(method(variable("d"), "getFullYear")));
    a.raw(trace(method(variable("d"), "getTimezoneOffset")));
    a.raw(trace(method(variable("d"), "toString")));
    // Tracing the object itself converts it to text, and this must give the same result as the
    // explicit toString.
    a.raw(trace(variable("d")));
    // Other setters leave it invalid; setFullYear starts from 1970-01-01.
    a.raw(trace(method(variable("d"), "setMonth", numbers({3}))));
    a.raw(trace(method(variable("d"), "setFullYear", numbers({2000}))));
    a.raw(trace(method(variable("d"), "toString")));
    a.raw(trace(method(construct("Date", {number(INFINITY)}), "getTime")));
    // One millisecond before the earliest valid time: the constructor already makes the date
    // invalid, so the getter has no day to give.
    a.raw(trace(method(construct("Date", {number(-8.64e15 - 1)}), "getUTCDate")));
    a.end();
    EXPECT_EQ(tracesOf(a),
              (Strings{"NaN", "NaN", "NaN", "Invalid Date", "Invalid Date", "NaN", "946684800000",
                       "Sat Jan 1 00:00:00 GMT+0000 2000", "NaN", "NaN"}));
}

// --- Local time ----------------------------------------------------------------------------------

TEST_F(DateZone, LocalConstructionAndGettersFollowTheZone) {
    struct Case {
        const char *zone;
        const char *file; // the zone file the case needs, or null
        std::vector<double> local;
        // The offset is UTC minus local time in minutes, so its sign is the reverse of the one in
        // the text: 300 goes with GMT-0500, and -330 with GMT+0530.
        const char *time, *offset, *text, *utcHours;
    };
    // The first two cases name the same wall clock time in two zones, and their times differ by
    // 18000000 ms, the 300 minutes of the offset. The July case has 240 because of daylight
    // saving. Midnight in Kolkata is 18:30 UTC of the day before, hence the UTC hour 18.
    const Case cases[] = {
        {"UTC",
         nullptr,
         {2026, 11, 21, 16, 8, 9},
         "1797869289000",
         "0",
         "Mon Dec 21 16:08:09 GMT+0000 2026",
         "16"},
        {"EST5EDT",
         nullptr,
         {2026, 11, 21, 16, 8, 9},
         "1797887289000",
         "300",
         "Mon Dec 21 16:08:09 GMT-0500 2026",
         "21"},
        {"EST5EDT",
         nullptr,
         {2026, 6, 4, 12},
         "1783180800000",
         "240",
         "Sat Jul 4 12:00:00 GMT-0400 2026",
         "16"},
        {"Asia/Kolkata",
         "Asia/Kolkata",
         {2026, 0, 1, 0, 0, 0},
         "1767205800000",
         "-330",
         "Thu Jan 1 00:00:00 GMT+0530 2026",
         "18"},
        {"UTC", nullptr, {99, 0}, "915148800000", "0", "Fri Jan 1 00:00:00 GMT+0000 1999", "0"},
    };
    for (const Case &c : cases) {
        // Without its file the zone would act as UTC and the case would fail because of the
        // machine, not the Date class. Only this case is left out; the others still run.
        if (c.file && !haveZoneFile(c.file)) {
            std::printf("skipped %s: no zone file\n", c.zone);
            continue;
        }
        useZone(c.zone);
        ActionWriter a = setVariable("d", construct("Date", numbers(c.local)));
        a.raw(trace(method(variable("d"), "getTime")));
        a.raw(trace(method(variable("d"), "getTimezoneOffset")));
        a.raw(trace(method(variable("d"), "toString")));
        a.raw(trace(method(variable("d"), "getUTCHours")));
        a.raw(traceGetters(LOCAL_GETTERS)).end();
        const Strings texts = tracesOf(a);
        // Four texts for time, offset, text and UTC hours, then the eight local getters from index
        // 4 on.
        ASSERT_EQ(texts.size(), 12u) << c.zone;
        EXPECT_EQ((Strings(texts.begin(), texts.begin() + 4)),
                  (Strings{c.time, c.offset, c.text, c.utcHours}))
            << c.zone;
        // The local getters give back the parts the date was made of.
        std::string parts;
        // The constructor counts years below 100 from 1900, so the getter gives 1999 for 99.
        const double year = c.local[0] < 100 ? 1900 + c.local[0] : c.local[0];
        // Parts left out of the constructor default to day 1 and to zero for the time of day.
        const std::vector<double> want = {year,
                                          c.local[1],
                                          c.local.size() > 2 ? c.local[2] : 1,
                                          c.local.size() > 3 ? c.local[3] : 0,
                                          c.local.size() > 4 ? c.local[4] : 0,
                                          c.local.size() > 5 ? c.local[5] : 0};
        // The cast to int matters: std::to_string of a double would add six decimals and not match
        // the traced text.
        EXPECT_EQ(texts[4], std::to_string(static_cast<int>(want[0]))) << c.zone;
        EXPECT_EQ(texts[5], std::to_string(static_cast<int>(want[1]))) << c.zone;
        EXPECT_EQ(texts[6], std::to_string(static_cast<int>(want[2]))) << c.zone;
        // Index 7 is passed over because it holds the weekday, which is not among the
        // constructor's parts. Its name is covered by the toString text above.
        EXPECT_EQ(texts[8], std::to_string(static_cast<int>(want[3]))) << c.zone;
        EXPECT_EQ(texts[9], std::to_string(static_cast<int>(want[4]))) << c.zone;
        EXPECT_EQ(texts[10], std::to_string(static_cast<int>(want[5]))) << c.zone;
    }
}

// Each setter splits the date into local parts, replaces some and converts back with the offset of
// the new date. Thus 10:30 stays 10:30 in July while the offset falls from 300 to 240. Day 32 of
// July becomes 1 August. setYear(5) means 1905, and getYear gives the year less 1900. The expected
// time for August 1905 is 04:59 UTC on the following day, so there the offset is five hours even
// in summer.
TEST_F(DateZone, LocalSettersKeepTheWallClockAcrossAChangeOfOffset) {
    useZone("EST5EDT");
    // 15 January 2026 10:30 EST; moved to July it is 10:30 EDT (one hour less from UTC).
    ActionWriter a = setVariable("d", construct("Date", numbers({2026, 0, 15, 10, 30})));
    a.raw(trace(method(variable("d"), "setMonth", numbers({6}))));
    a.raw(trace(method(variable("d"), "getHours")));
    a.raw(trace(method(variable("d"), "getTimezoneOffset")));
    a.raw(trace(method(variable("d"), "setHours", numbers({23, 59}))));
    a.raw(trace(method(variable("d"), "setDate", numbers({32}))));
    a.raw(trace(method(variable("d"), "toString")));
    a.raw(trace(method(variable("d"), "setYear", numbers({5}))));
    a.raw(trace(method(variable("d"), "getYear")));
    a.raw(trace(method(variable("d"), "getFullYear")));
    a.end();
    EXPECT_EQ(tracesOf(a),
              (Strings{"1784125800000", "10", "240", "1784174340000", "1785643140000",
                       "Sat Aug 1 23:59:00 GMT-0400 2026", "-2032801260000", "5", "1905"}));
}

// The skipped 02:30 is converted with the offset in force before the change: 02:30 plus five hours
// is 07:30 UTC, which reads as 03:30 once the clocks have moved. The repeated 01:30 gives 05:30
// UTC with offset 240; the second one would be an hour, or 3600000 ms, later.
TEST_F(DateZone, LocalTimesTheClocksSkipOrRepeatNameOneMoment) {
    useZone("EST5EDT");
    // 8 March 2026 02:30 does not exist (02:00 EST went to 03:00 EDT): it reads as 03:30 EDT.
    // 1 November 2026 01:30 happens twice: the first, in EDT, is taken.
    ActionWriter a = setVariable("d", construct("Date", numbers({2026, 2, 8, 2, 30})));
    a.raw(trace(method(variable("d"), "getTime")));
    a.raw(trace(method(variable("d"), "getHours")));
    a.raw(setVariable("d", construct("Date", numbers({2026, 10, 1, 1, 30}))));
    a.raw(trace(method(variable("d"), "getTime")));
    a.raw(trace(method(variable("d"), "getTimezoneOffset")));
    a.end();
    EXPECT_EQ(tracesOf(a), (Strings{"1772955000000", "3", "1793511000000", "240"}));
}

// --- Now and Date() ------------------------------------------------------------------------------

double wallMillis() {
    using namespace std::chrono;
    // Cut to whole milliseconds like the times of Date. With a finer reading, a Date made within
    // the same millisecond could appear to lie before it.
    return static_cast<double>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// The exact time cannot be known, so it is enclosed between two readings of the same clock. Both
// comparisons allow equality, as the whole run may fit into one millisecond.
TEST(DateClass, NowIsTheWallClockWithoutTheVirtualClock) {
    const double before = wallMillis();
    const Strings texts = tracesOf(trace(method(construct("Date"), "getTime")).end());
    const double after = wallMillis();
    ASSERT_EQ(texts.size(), 1u);
    const double now = std::stod(texts[0]);
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST(DateClass, NowOnTheVirtualClockAdvancesByTheFrameLength) {
    // Frame 1: t0 = new Date().getTime(); trace(t0 - new Date().getTime()); trace(t0);
    // Frames 2 and 3: trace(new Date().getTime() - t0). The movie plays at 12 frames a second.
    const ActionWriter nowTime = method(construct("Date"), "getTime");
    // t0 is set in frame 1 and stays readable in the scripts of frames 2 and 3, which measure from
    // it.
    ActionWriter first = setVariable("t0", nowTime);
    // Two Date objects made one after the other in a script must show the same time. On the wall
    // clock this difference could be other than 0.
    first.raw(trace(ActionWriter().raw(variable("t0")).raw(nowTime).op(ACTION_SUBTRACT)));
    first.raw(trace(variable("t0"))).end();
    ActionWriter later = trace(ActionWriter().raw(nowTime).raw(variable("t0")).op(ACTION_SUBTRACT));
    later.end();
    SwfWriter blocks;
    blocks.raw(doActionBlock(first)).raw(showFrameBlock());
    blocks.raw(doActionBlock(later)).raw(showFrameBlock());
    blocks.raw(doActionBlock(later)).raw(showFrameBlock());
    const double before = wallMillis();
    ScriptPlayer p(scriptMovie(3, blocks));
    const double after = wallMillis();
    ASSERT_TRUE(p.prepared());
    // Switched on before the first cycle, so that the script of frame 1 already reads the virtual
    // clock.
    yxPlayer_useVirtualClock(p.player(), true);
    p.cycle(3);
    ASSERT_EQ(p.traces().size(), 4u);
    // A frame lasts 1000 / 12 = 83.33 ms, so the differences are 83 and, after two frames, 166.67
    // cut down to 166. The text at index 1 is t0 itself, which varies from run to run and is
    // checked against a range instead.
    EXPECT_EQ((Strings{p.traces()[0], p.traces()[2], p.traces()[3]}), (Strings{"0", "83", "166"}));
    // The start is the wall clock taken when the scripts were set up.
    const double start = std::stod(p.traces()[1]);
    EXPECT_GE(start, before);
    EXPECT_LE(start, after);
}

TEST_F(DateZone, DateCalledAsAFunctionGivesTheTextOfNow) {
    useZone("UTC");
    // trace(typeof Date(2000, 1)); trace(Date()); trace(new Date().toString());
    ActionWriter a = trace(ActionWriter().raw(call("Date", numbers({2000, 1}))).op(ACTION_TYPEOF));
    a.raw(trace(call("Date", numbers({2000, 1}))));
    a.raw(trace(method(construct("Date"), "toString"))).end();
    const Strings texts = tracesOf(a);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "string");
    // Now, not the year 2000 the arguments name (the two texts may straddle a second).
    EXPECT_EQ(texts[1].size(), texts[2].size());
    // Ten characters cover the weekday, the month and the day, and stop before the time of day,
    // which may differ by a second between the two calls.
    EXPECT_EQ(texts[1].substr(0, 10), texts[2].substr(0, 10));
    EXPECT_NE(texts[1].find(" GMT+0000 "), std::string::npos) << texts[1];
    EXPECT_EQ(texts[1].find("2000"), std::string::npos) << texts[1];
}

// The time belongs to the Date object and not to its prototype, so getTime called on the prototype
// gives undefined. setTime copied to a plain object finds no date in that object and gives
// undefined as well, even with a valid argument. A Date passed to the constructor is read as its
// time, here 77.
TEST(DateClass, MethodsNeedADate) {
    // trace(typeof new Date().getTime); trace(Date.prototype.getTime());
    // o = new Object(); o.f = Date.prototype.setTime; trace(o.f(5));
    // trace(new Date(new Date(77)).getTime()); trace(new Date(5).valueOf());
    ActionWriter a = trace(ActionWriter()
                               .raw(construct("Date"))
                               .pushString("getTime")
                               .op(ACTION_GETMEMBER)
                               .op(ACTION_TYPEOF));
    // Kept as an expression because the script needs the prototype twice: as the object of a call,
    // and as the place to fetch setTime from.
    const ActionWriter proto =
        ActionWriter().raw(variable("Date")).pushString("prototype").op(ACTION_GETMEMBER);
    a.raw(trace(method(proto, "getTime")));
    a.raw(setVariable("o", construct("Object")));
    a.raw(variable("o")).pushString("f");
    a.raw(proto).pushString("setTime").op(ACTION_GETMEMBER).op(ACTION_SETMEMBER);
    a.raw(trace(method(variable("o"), "f", numbers({5}))));
    a.raw(trace(method(construct("Date", {construct("Date", numbers({77}))}), "getTime")));
    a.raw(trace(method(construct("Date", numbers({5})), "valueOf")));
    a.end();
    EXPECT_EQ(tracesOf(a), (Strings{"function", "undefined", "undefined", "77", "5"}));
}

} // namespace
