// setInterval and clearInterval, beyond the engine's original design: the intervals a player's
// scripts keep, and the runs of those due at the end of each frame step (yx_runTimers, called
// through the script table). Intervals run at the frame rate's granularity: one that is due
// runs once in that step, however many periods have passed, and its next due time is a period
// on (or a period from now when it fell further behind). The number of live intervals and of
// interval calls in one step are bounded (yx_limits.h); each call is a nested run charged to
// the frame's op allowance as any run is.
#include "yx_intervals.h"

#include "yx_action_object.h"
#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_function_call.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_movie_clip.h"
#include "yx_player.h"
#include "yx_script_events.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The scripts' clock in ms: the player's virtual clock when it keeps one, else the time since
// the scripts started, as getTimer gives it.
double clockOf(const yxActionState *state) {
    const int64_t virtualTime = yxPlayer_virtualTime(state->player);
    if (virtualTime >= 0) return static_cast<double>(virtualTime);
    const uint32_t start = static_cast<uint32_t>(state->startTime);
    return static_cast<double>(static_cast<uint32_t>(yx_getTime()) - start);
}

void releaseInterval(yxInterval &interval) {
    yxActionObject_release(interval.function);
    yxActionObject_release(interval.object);
    interval.function = nullptr;
    interval.object = nullptr;
    interval.args.clear();
}

// A period from a script's value: a number of ms, never negative (NaN counts as 0, so the
// interval runs at every frame step).
double periodOf(const yxActionValue &v) {
    const double d = yxActionValue_toNumber(v);
    return std::isfinite(d) && d > 0 ? d : (std::isinf(d) && d > 0 ? 1e300 : 0);
}

// setInterval(function, ms, args...) or setInterval(object, "method", ms, args...): the new
// interval's id (a number above 0), or undefined when the arguments name nothing to call or
// the bound on live intervals is reached.
yxActionValue setInterval(yxActionObject *, yxActionContext *context, int nargs) {
    std::vector<yxActionValue> given;
    given.reserve(static_cast<size_t>(nargs > 0 ? nargs : 0));
    for (int i = 0; i < nargs; i++)
        given.push_back(yx_pop(context));
    yxActionState *state = context->state;
    if (!state || given.size() < 2) return yxActionValue_undefined();
    yx_chargeWork(state, given.size());
    yxInterval interval;
    size_t first = 2; // the first argument passed on to each call
    if (given[0].type == VALUE_FUNCTION) {
        interval.function = given[0].object;
        yxActionObject_retain(interval.function);
        interval.period = periodOf(given[1]);
    } else if (given[0].isObjectLike() && given[0].object && given.size() >= 3) {
        interval.object = given[0].object;
        yxActionObject_retain(interval.object);
        interval.method = yxActionValue_toString(context, given[1]);
        interval.period = periodOf(given[2]);
        first = 3;
    } else {
        return yxActionValue_undefined();
    }
    if (state->intervals.size() >= MAX_INTERVALS) {
        if (!state->intervalLimitReported)
            yx_warning("setInterval: too many intervals (%zu), no more are made", MAX_INTERVALS);
        state->intervalLimitReported = true;
        releaseInterval(interval);
        return yxActionValue_undefined();
    }
    for (size_t i = first; i < given.size(); i++)
        interval.args.push_back(std::move(given[i]));
    // Ids only grow; past the largest integer they start again at 1 (a live id is skipped).
    auto idIsLive = [state](int id) {
        for (const yxInterval &i : state->intervals)
            if (i.id == id) return true;
        return false;
    };
    do {
        interval.id = state->nextIntervalId;
        state->nextIntervalId = state->nextIntervalId == INT32_MAX ? 1 : state->nextIntervalId + 1;
    } while (idIsLive(interval.id));
    interval.due = clockOf(state) + interval.period;
    const int id = interval.id;
    state->intervals.push_back(std::move(interval));
    return yxActionValue_integer(id);
}

// clearInterval(id): the interval ends (its function, object and arguments are let go). Safe
// from inside any interval's call, its own included.
yxActionValue clearInterval(yxActionObject *, yxActionContext *context, int nargs) {
    if (nargs < 1) return yxActionValue_undefined();
    const yxActionValue v = yx_pop(context);
    yx_dropArguments(context, nargs - 1);
    yxActionState *state = context->state;
    if (!state || !v.isNumeric()) return yxActionValue_undefined();
    const double id = yxActionValue_toNumber(v);
    for (size_t i = 0; i < state->intervals.size(); i++) {
        if (state->intervals[i].id != id) continue;
        yxInterval gone = std::move(state->intervals[i]);
        state->intervals.erase(state->intervals.begin() + static_cast<std::ptrdiff_t>(i));
        releaseInterval(gone); // after the erase: a release that runs scripts sees the list whole
        break;
    }
    return yxActionValue_undefined();
}

yxInterval *findInterval(yxActionState *state, int id) {
    for (yxInterval &i : state->intervals)
        if (i.id == id) return &i;
    return nullptr;
}

// Runs one due interval: the function with this the root clip's object, or the object's method
// with this the object. The function, object and arguments are held for the call, which may
// clear the interval.
void runInterval(yxPlayer *player, const yxInterval &interval) {
    yxActionObject *function = interval.function;
    yxActionObject *self = interval.object;
    if (function) {
        self = player->root ? player->root->object : nullptr;
        yxActionObject_retain(function);
    } else {
        function = yxActionObject_findFunction(self, interval.method.c_str());
        if (!function) return; // the object has no such method (now): nothing runs
    }
    yxActionObject_retain(self);
    const std::vector<yxActionValue> args = interval.args;
    yx_invokeFunction(player, function, self, args);
    yxActionObject_release(self);
    yxActionObject_release(function);
}

} // namespace

void yx_runTimers(yxPlayer *player) {
    if (!player || !player->script) return;
    yxActionState *state = player->script;
    if (state->intervals.empty()) return;
    yxActiveScript active(state);
    const double now = clockOf(state);
    // The intervals live at the start of the step, the longest due first (so those the bound
    // on calls left waiting go before the ones that ran), then in the order they were made; one
    // made or cleared by a call is seen by its id.
    std::vector<std::pair<double, int>> order;
    order.reserve(state->intervals.size());
    for (const yxInterval &i : state->intervals)
        order.emplace_back(i.due, i.id);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<int> ids;
    ids.reserve(order.size());
    for (const auto &o : order)
        ids.push_back(o.second);
    int calls = 0;
    for (int id : ids) {
        yxInterval *interval = findInterval(state, id);
        if (!interval || interval->due > now) continue;
        if (calls >= MAX_INTERVAL_CALLS_PER_STEP) {
            if (!state->intervalCallsReported)
                yx_warning("setInterval: more than %d interval calls in one frame, the rest wait",
                           MAX_INTERVAL_CALLS_PER_STEP);
            state->intervalCallsReported = true;
            break;
        }
        if (yx_frameAllowanceSpent(state)) break;
        interval->due += interval->period;
        if (interval->due <= now) interval->due = now + interval->period;
        calls++;
        runInterval(player, *interval);
    }
}

void yx_clearIntervals(yxActionState *state) {
    if (!state) return;
    std::vector<yxInterval> intervals = std::move(state->intervals);
    state->intervals.clear();
    for (yxInterval &i : intervals)
        releaseInterval(i);
}

void yx_addIntervalFunctions(yxActionObject *global) {
    yxActionObject_addNative(global, "setInterval", setInterval, -1);
    yxActionObject_addNative(global, "clearInterval", clearInterval, -1);
}
