// The Date class: objects holding a time (milliseconds since 1970 UTC, NaN when invalid) with
// the get and set methods in local time and in UTC, getTime and setTime, getTimezoneOffset,
// valueOf and toString; Date.UTC; Date() called as a function gives the text of now. "Now" is
// the wall clock, or, while the player keeps its virtual clock, the wall clock taken when the
// scripts were set up plus the virtual time, so a movie timing itself with Date behaves the
// same however fast its host plays it. Every method works in constant time.
#include "yx_global_classes.h"

#include "yx_action_state.h"
#include "yx_date_time.h"
#include "yx_interpreter.h"
#include "yx_player.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct yxDateObject : yxActionObject {
    double time = NAN;
};

yxDateObject *dateOf(yxActionObject *object) {
    return object && object->kind == OBJECT_DATE ? dynamic_cast<yxDateObject *>(object) : nullptr;
}

double wallClock() {
    using namespace std::chrono;
    return static_cast<double>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

double now(const yxActionContext *context) {
    const yxActionState *state = context->state;
    const int64_t virtualTime = state ? yxPlayer_virtualTime(state->player) : -1;
    if (virtualTime >= 0) return state->dateClockStart + static_cast<double>(virtualTime);
    return wallClock();
}

// A number result: an integer value when it is a whole number that fits, else a double.
yxActionValue numberValue(double d) {
    if (d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d) && !std::signbit(d))
        return yxActionValue_integer(static_cast<int32_t>(d));
    if (d == 0) return yxActionValue_integer(0);
    return yxActionValue_double(d);
}

// The arguments in order (the first is on top of the stack).
std::vector<double> popNumbers(yxActionContext *context, int nargs) {
    std::vector<double> out;
    for (int i = 0; i < nargs; i++) {
        yxActionValue v = yx_pop(context);
        if (yxDateObject *date = v.isObjectLike() ? dateOf(v.object) : nullptr)
            out.push_back(date->time);
        else
            out.push_back(yxActionValue_toNumber(v));
    }
    return out;
}

double argOr(const std::vector<double> &args, size_t i, double fallback) {
    return i < args.size() ? args[i] : fallback;
}

// The time of year, month[, day, hours, minutes, seconds, ms] read as a calendar date (years
// 0-99 mean 1900-1999), before any zone is applied.
double timeFromParts(const std::vector<double> &args) {
    double year = argOr(args, 0, NAN);
    if (std::isfinite(year) && std::trunc(year) >= 0 && std::trunc(year) <= 99)
        year = 1900 + std::trunc(year);
    const double day = yxDate_makeDay(year, argOr(args, 1, 0), argOr(args, 2, 1));
    const double time =
        yxDate_makeTime(argOr(args, 3, 0), argOr(args, 4, 0), argOr(args, 5, 0), argOr(args, 6, 0));
    return yxDate_makeDate(day, time);
}

yxActionValue newDate(yxActionObject *thisObject, yxActionContext *context, double time) {
    auto *date = new yxDateObject;
    date->kind = OBJECT_DATE;
    date->time = yxDate_clip(time);
    yxActionObject *proto = thisObject ? thisObject->proto : nullptr;
    if (!proto) proto = yx_rootPrototype(context->state);
    yxActionObject_init(context->state, date, proto, proto);
    return yxActionValue_adoptObject(date);
}

// new Date(): now; new Date(ms) (or a Date): that time; new Date(year, month, ...): the local
// date. Date(...) without new: the text of now, whatever the arguments.
yxActionValue dateConstructor(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    const bool constructing = context->state && context->state->constructingNative;
    const std::vector<double> args = popNumbers(context, nargs);
    if (!constructing) return yxActionValue_string(yxDate_format(yxDate_clip(now(context))));
    if (args.empty()) return newDate(thisObject, context, now(context));
    if (args.size() == 1) return newDate(thisObject, context, args[0]);
    return newDate(thisObject, context, yxDate_fromLocal(timeFromParts(args)));
}

// Date.UTC(year, month[, day, hours, minutes, seconds, ms]): the time, as a number.
yxActionValue dateUTC(yxActionObject *, yxActionContext *context, int nargs) {
    return numberValue(yxDate_clip(timeFromParts(popNumbers(context, nargs))));
}

// Getters: the part of the time in local time or UTC; NaN for an invalid date, undefined when
// `this` is not a Date.
enum Part { YEAR, MONTH, DAY, WEEKDAY, HOURS, MINUTES, SECONDS, MILLIS, SHORT_YEAR };

template <Part part, bool utc>
yxActionValue getPart(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    for (int i = 0; i < nargs; i++)
        yx_pop(context);
    const yxDateObject *date = dateOf(thisObject);
    if (!date) return yxActionValue_undefined();
    if (std::isnan(date->time)) return yxActionValue_double(NAN);
    const yxDateParts p = yxDate_split(utc ? date->time : yxDate_toLocal(date->time));
    switch (part) {
    case YEAR:
        return numberValue(p.year);
    case SHORT_YEAR:
        return numberValue(p.year - 1900);
    case MONTH:
        return numberValue(p.month);
    case DAY:
        return numberValue(p.day);
    case WEEKDAY:
        return numberValue(p.weekDay);
    case HOURS:
        return numberValue(p.hours);
    case MINUTES:
        return numberValue(p.minutes);
    case SECONDS:
        return numberValue(p.seconds);
    case MILLIS:
        return numberValue(p.millis);
    }
    return yxActionValue_undefined();
}

// getTime and valueOf: the time itself.
yxActionValue getTime(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    for (int i = 0; i < nargs; i++)
        yx_pop(context);
    const yxDateObject *date = dateOf(thisObject);
    if (!date) return yxActionValue_undefined();
    return numberValue(date->time);
}

// Minutes local time is behind UTC (west of Greenwich positive).
yxActionValue getTimezoneOffset(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    for (int i = 0; i < nargs; i++)
        yx_pop(context);
    const yxDateObject *date = dateOf(thisObject);
    if (!date) return yxActionValue_undefined();
    if (std::isnan(date->time)) return yxActionValue_double(NAN);
    return numberValue(-yxDate_localOffsetMinutes(date->time) + 0.0);
}

yxActionValue toString(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    for (int i = 0; i < nargs; i++)
        yx_pop(context);
    const yxDateObject *date = dateOf(thisObject);
    if (!date) return yxActionValue_undefined();
    return yxActionValue_string(yxDate_format(date->time));
}

yxActionValue setTime(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    const std::vector<double> args = popNumbers(context, nargs);
    yxDateObject *date = dateOf(thisObject);
    if (!date) return yxActionValue_undefined();
    date->time = yxDate_clip(argOr(args, 0, NAN));
    return numberValue(date->time);
}

// Setters: the first part given and the parts after it that are given replace those of the
// time (in local time or UTC), the others are kept, and the new time is the result. A part
// missing altogether makes the date invalid. setFullYear and setYear start an invalid date
// from 1970-01-01 00:00 (of the zone); the others leave it invalid.
template <Part first, bool utc>
yxActionValue setParts(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    const std::vector<double> args = popNumbers(context, nargs);
    yxDateObject *date = dateOf(thisObject);
    if (!date) return yxActionValue_undefined();
    double t = date->time;
    const bool yearSetter = first == YEAR || first == SHORT_YEAR;
    if (std::isnan(t) && !yearSetter) return yxActionValue_double(NAN);
    if (std::isnan(t)) t = utc ? 0 : yxDate_fromLocal(0);
    const yxDateParts p = yxDate_split(utc ? t : yxDate_toLocal(t));
    double parts[7] = {p.year,
                       static_cast<double>(p.month),
                       static_cast<double>(p.day),
                       static_cast<double>(p.hours),
                       static_cast<double>(p.minutes),
                       static_cast<double>(p.seconds),
                       static_cast<double>(p.millis)};
    // Where the first argument goes, and how many parts the setter may take.
    int at = 0, count = 0;
    switch (first) {
    case YEAR:
        at = 0, count = 3;
        break;
    case SHORT_YEAR:
        at = 0, count = 1;
        break;
    case MONTH:
        at = 1, count = 2;
        break;
    case DAY:
        at = 2, count = 1;
        break;
    case HOURS:
        at = 3, count = 4;
        break;
    case MINUTES:
        at = 4, count = 3;
        break;
    case SECONDS:
        at = 5, count = 2;
        break;
    case MILLIS:
        at = 6, count = 1;
        break;
    case WEEKDAY:
        return yxActionValue_undefined();
    }
    for (int i = 0; i < count; i++)
        if (i == 0 || static_cast<size_t>(i) < args.size()) parts[at + i] = argOr(args, i, NAN);
    if (first == SHORT_YEAR && std::isfinite(parts[0]) && std::trunc(parts[0]) >= 0 &&
        std::trunc(parts[0]) <= 99)
        parts[0] = 1900 + std::trunc(parts[0]);
    const double local = yxDate_makeDate(yxDate_makeDay(parts[0], parts[1], parts[2]),
                                         yxDate_makeTime(parts[3], parts[4], parts[5], parts[6]));
    date->time = yxDate_clip(utc ? local : yxDate_fromLocal(local));
    return numberValue(date->time);
}

struct Method {
    const char *name;
    yxNativeEntry entry;
};

const Method METHODS[] = {
    {"getFullYear", getPart<YEAR, false>},
    {"getYear", getPart<SHORT_YEAR, false>},
    {"getMonth", getPart<MONTH, false>},
    {"getDate", getPart<DAY, false>},
    {"getDay", getPart<WEEKDAY, false>},
    {"getHours", getPart<HOURS, false>},
    {"getMinutes", getPart<MINUTES, false>},
    {"getSeconds", getPart<SECONDS, false>},
    {"getMilliseconds", getPart<MILLIS, false>},
    {"getUTCFullYear", getPart<YEAR, true>},
    {"getUTCMonth", getPart<MONTH, true>},
    {"getUTCDate", getPart<DAY, true>},
    {"getUTCDay", getPart<WEEKDAY, true>},
    {"getUTCHours", getPart<HOURS, true>},
    {"getUTCMinutes", getPart<MINUTES, true>},
    {"getUTCSeconds", getPart<SECONDS, true>},
    {"getUTCMilliseconds", getPart<MILLIS, true>},
    {"getTime", getTime},
    {"valueOf", getTime},
    {"getTimezoneOffset", getTimezoneOffset},
    {"toString", toString},
    {"setTime", setTime},
    {"setFullYear", setParts<YEAR, false>},
    {"setYear", setParts<SHORT_YEAR, false>},
    {"setMonth", setParts<MONTH, false>},
    {"setDate", setParts<DAY, false>},
    {"setHours", setParts<HOURS, false>},
    {"setMinutes", setParts<MINUTES, false>},
    {"setSeconds", setParts<SECONDS, false>},
    {"setMilliseconds", setParts<MILLIS, false>},
    {"setUTCFullYear", setParts<YEAR, true>},
    {"setUTCMonth", setParts<MONTH, true>},
    {"setUTCDate", setParts<DAY, true>},
    {"setUTCHours", setParts<HOURS, true>},
    {"setUTCMinutes", setParts<MINUTES, true>},
    {"setUTCSeconds", setParts<SECONDS, true>},
    {"setUTCMilliseconds", setParts<MILLIS, true>},
};

} // namespace

yxFunctionObject *yx_initDateClass(yxActionState *state) {
    if (state) state->dateClockStart = wallClock();
    yxClassObject *proto = yxActionObject_newClass(state);
    for (const Method &m : METHODS)
        yxActionObject_addNative(proto, m.name, m.entry, -1);
    yxFunctionObject *constructor = yxActionObject_newNativeFunction(state, dateConstructor, -1);
    yxActionObject_addNative(constructor, "UTC", dateUTC, -1);
    yxActionObject_setPrototype(constructor, proto);
    return constructor;
}
