// The script interpreter on small programs, next to the same programs in Lua 5.4 in the same run:
// a counting loop with arithmetic on locals, string concatenation, member reads and writes on an
// object, and function calls. Each program is a function run once per benchmark iteration with
// a loop of 10,000 iterations, so one run stays well inside the interpreter's op budget.
//
// Engine programs are action byte code made with the test action writer, decoded once and run
// with yx_runActions on the root clip's object of a player over an empty movie. Each run checks
// its result and that no warning came (a run cut short by the budget would warn), so a figure
// always stands for the whole program.
//
// Time per operation:
// - engine: per op executed. The ops of one loop iteration are counted from the decoded code
//   (the distance of the loop's backward jump, plus the ops of a called function's body), times
//   the iterations; the few ops before and after the loop are left out (under 0.1 %).
// - Lua: per source-level operation of the same program: each operator, assignment, member
//   read or write, call, return and loop test counts one; reading a variable counts none.
// The ratio compares the time of the whole program, engine over Lua. A program that has one
// figure without the other (Lua not built, a case that failed) cannot be compared: the program
// says so and exits with status 1.
#include "bench_reporter.h"
#include "bench_rows.h"
#include "paired_ratio.h"

#include "action_writer.h"
#include "swf_writer.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_action_runtime.h"
#include "yx_diagnostics.h"
#include "yx_engine.h"
#include "yx_image.h"
#include "yx_interpreter.h"
#include "yx_movie_clip.h"
#include "yx_player.h"

#include <benchmark/benchmark.h>

#ifdef TANSY_BENCH_LUA
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#endif

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const int LOOP_ITERATIONS = 10000;
const int BRANCH_BYTES = 5; // code, 16-bit length, 16-bit offset

// --- Programs as action byte code --------------------------------------------------------

using W = ActionWriter;
using namespace actions;

W var(const std::string &name) { return seq({str(name), op(ACTION_GETVARIABLE)}); }
W setVar(const std::string &name, const W &value) {
    return seq({str(name), value, op(ACTION_SETVARIABLE)});
}
W local(const std::string &name, const W &value) {
    return seq({str(name), value, op(ACTION_DEFINELOCAL)});
}
W binary(const W &b, uint8_t code, const W &a) { return seq({b, a, op(code)}); }
// while (cond) { body }
W whileLoop(const W &cond, const W &body) {
    W w;
    w.raw(cond).op(ACTION_NOT).ifTrue(static_cast<int16_t>(body.size() + BRANCH_BYTES));
    w.raw(body);
    w.jump(static_cast<int16_t>(-(cond.size() + 1 + BRANCH_BYTES + body.size() + BRANCH_BYTES)));
    return w;
}
// var i = 0; while (i < LOOP_ITERATIONS) { body; i = i + 1; }
W countingLoop(const W &body) {
    return seq({local("i", num(0)),
                whileLoop(binary(var("i"), ACTION_LESS2, num(LOOP_ITERATIONS)),
                          seq({body, setVar("i", binary(var("i"), ACTION_ADD2, num(1)))}))});
}
// function f() { body } result = f();
W programOf(const W &body, const W &before = W()) {
    W w = before;
    w.defineFunction("f", {}, body);
    w.raw(setVar("result", seq({num(0), str("f"), op(ACTION_CALLFUNCTION)}))).end();
    return w;
}

struct Program {
    const char *name;
    std::vector<uint8_t> bytes;
    std::string expected; // the text of `result` after a run
    int luaOpsPerIteration;
    const char *lua; // the same program; returns its result
};

std::vector<Program> programs() {
    const int n = LOOP_ITERATIONS;
    std::vector<Program> all;
    // function f() { var x = 0; var i = 0;
    //     while (i < 10000) { x = x + i * 2; i = i + 1; } return x; }
    all.push_back(
        {"loop_arithmetic",
         programOf(
             seq({local("x", num(0)),
                  countingLoop(setVar("x", binary(var("x"), ACTION_ADD2,
                                                  binary(var("i"), ACTION_MULTIPLY, num(2))))),
                  var("x"), op(ACTION_RETURN)}))
             .bytes(),
         std::to_string(static_cast<long long>(n) * (n - 1)), 6,
         "local x = 0 local i = 0 "
         "while i < 10000 do x = x + i * 2 i = i + 1 end return x"});
    // function f() { var s = ""; var i = 0;
    //     while (i < 10000) { s = "<" + i + ">"; i = i + 1; } return s; }
    all.push_back(
        {"string_concat",
         programOf(seq({local("s", str("")),
                        countingLoop(setVar("s", binary(binary(str("<"), ACTION_ADD2, var("i")),
                                                        ACTION_ADD2, str(">")))),
                        var("s"), op(ACTION_RETURN)}))
             .bytes(),
         "<" + std::to_string(n - 1) + ">", 6,
         "local s = '' local i = 0 "
         "while i < 10000 do s = '<' .. i .. '>' i = i + 1 end return s"});
    // function f() { var o = new Object(); o.count = 0; o.step = 2; var i = 0;
    //     while (i < 10000) { o.count = o.count + o.step; i = i + 1; } return o.count; }
    const W o = var("o");
    const W count = seq({o, str("count"), op(ACTION_GETMEMBER)});
    const W step = seq({o, str("step"), op(ACTION_GETMEMBER)});
    all.push_back(
        {"object_members",
         programOf(seq({local("o", seq({num(0), str("Object"), op(ACTION_NEWOBJECT)})),
                        seq({o, str("count"), num(0), op(ACTION_SETMEMBER)}),
                        seq({o, str("step"), num(2), op(ACTION_SETMEMBER)}),
                        countingLoop(seq({o, str("count"), binary(count, ACTION_ADD2, step),
                                          op(ACTION_SETMEMBER)})),
                        count, op(ACTION_RETURN)}))
             .bytes(),
         std::to_string(2 * n), 7,
         "local o = {count = 0, step = 2} local i = 0 "
         "while i < 10000 do o.count = o.count + o.step i = i + 1 end return o.count"});
    // function add(a, b) { return a + b; }
    // function f() { var x = 0; var i = 0; while (i < 10000) { x = add(x, i); i = i + 1; }
    //     return x; }
    W add;
    add.defineFunction("add", {"a", "b"},
                       seq({binary(var("a"), ACTION_ADD2, var("b")), op(ACTION_RETURN)}));
    all.push_back(
        {"function_calls",
         programOf(seq({local("x", num(0)),
                        countingLoop(setVar("x", seq({var("i"), var("x"), num(2), str("add"),
                                                      op(ACTION_CALLFUNCTION)}))),
                        var("x"), op(ACTION_RETURN)}),
                   add)
             .bytes(),
         std::to_string(static_cast<long long>(n) * (n - 1) / 2), 7,
         "local function add(a, b) return a + b end local x = 0 local i = 0 "
         "while i < 10000 do x = add(x, i) i = i + 1 end return x"});
    return all;
}

// --- The engine side ---------------------------------------------------------------------

std::string firstWarning;
void keepWarning(const char *text) {
    if (firstWarning.empty()) firstWarning = text;
}

// A player over an empty one-frame movie: the script globals and a root clip object to run on.
class ScriptHost {
public:
    ScriptHost() {
        yx_setWarningHandler(keepWarning);
        SwfWriter blocks;
        blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
        movie_ = swfMovie(SwfHeader{}, blocks);
        file_ = fmemopen(movie_.data(), movie_.size(), "rb");
        image_ = yxImage_new(16, 16);
        player_ = yxPlayer_new(file_, image_);
        if (player_ && yxPlayer_prepare(player_) != 0) {
            yxPlayer_destroy(player_);
            player_ = nullptr;
        }
    }
    ~ScriptHost() {
        if (player_) yxPlayer_destroy(player_);
        yxImage_free(image_);
        if (file_) fclose(file_);
    }
    ScriptHost(const ScriptHost &) = delete;
    ScriptHost &operator=(const ScriptHost &) = delete;

    yxPlayer *player() const { return player_; }
    yxActionObject *root() const { return player_ ? player_->root->object : nullptr; }

private:
    std::vector<uint8_t> movie_;
    FILE *file_ = nullptr;
    yxImage *image_ = nullptr;
    yxPlayer *player_ = nullptr;
};

// The body of the named function that the block defines, or null.
yxActionRef functionBody(const yxAction &action, const char *name) {
    for (const yxActionOp &op : action.ops)
        if (op.code == ACTION_DEFINEFUNCTION && op.name && *op.name == name &&
            op.operand.isObjectLike())
            return yxActionObject_scriptBody(op.operand.object);
    return nullptr;
}

// Ops of one iteration of the loop closed by the block's backward jump.
int loopOps(const yxAction &body) {
    for (const yxActionOp &op : body.ops)
        if (op.code == ACTION_JUMP && op.operand.type == VALUE_INTEGER && op.operand.integer < 0)
            return -op.operand.integer;
    return 0;
}

int opsPerIteration(const yxAction &program) {
    const yxActionRef f = functionBody(program, "f");
    if (!f) return 0;
    int ops = loopOps(*f);
    if (const yxActionRef add = functionBody(program, "add"))
        ops += static_cast<int>(add->ops.size()); // every op of the body runs, ending in Return
    return ops;
}

// Ops of one program run, by benchmark name (the reporter keeps the times).
std::map<std::string, double> opsPerRun;

void engineProgram(benchmark::State &state, const Program &program) {
    ScriptHost host;
    if (!host.root()) {
        state.SkipWithError("no player");
        return;
    }
    yxActionRef action = decodeAction(host.player()->script, nullptr, program.bytes.data(),
                                      static_cast<int64_t>(program.bytes.size()));
    const int perIteration = opsPerIteration(*action);
    if (perIteration <= 0) {
        state.SkipWithError("the program's loop was not found in the decoded code");
        return;
    }
    const std::vector<yxActionRef> chain = {action};
    firstWarning.clear();
    for (auto _ : state) {
        // Each run is a frame's action run of its own: a fresh op allowance.
        yx_startFrameBudget(host.player());
        yx_runActions(host.player(), chain, host.root());
    }
    const yxActionValue result = yxActionObject_getMember(nullptr, host.root(), "result");
    const std::string text = yxActionValue_toString(nullptr, result);
    if (!firstWarning.empty())
        state.SkipWithError(("warning: " + firstWarning).c_str());
    else if (text != program.expected)
        state.SkipWithError(("result " + text + ", expected " + program.expected).c_str());
    const double ops = static_cast<double>(perIteration) * LOOP_ITERATIONS;
    opsPerRun[std::string("engine/") + program.name] = ops;
    state.counters["ops/iter"] = perIteration;
    state.counters["time/op"] = benchmark::Counter(
        ops, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    action.reset(); // its function objects go before the player's heap
}

// --- The Lua side ------------------------------------------------------------------------

#ifdef TANSY_BENCH_LUA
void luaProgram(benchmark::State &state, const Program &program) {
    lua_State *lua = luaL_newstate();
    luaL_openlibs(lua);
    if (luaL_loadstring(lua, program.lua) != LUA_OK) {
        state.SkipWithError(lua_tostring(lua, -1));
        lua_close(lua);
        return;
    }
    bool failed = false;
    for (auto _ : state) {
        lua_pushvalue(lua, -1);
        if (lua_pcall(lua, 0, 1, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(lua, -1));
            failed = true;
            break;
        }
        lua_pop(lua, 1);
    }
    lua_pushvalue(lua, -1);
    if (!failed && lua_pcall(lua, 0, 1, 0) == LUA_OK) {
        std::string text;
        // Integers print without a fraction, as the engine prints whole numbers.
        text = lua_isinteger(lua, -1) ? std::to_string(lua_tointeger(lua, -1))
                                      : std::string(lua_tostring(lua, -1));
        if (text != program.expected)
            state.SkipWithError(("result " + text + ", expected " + program.expected).c_str());
    }
    lua_close(lua);
    const double ops = static_cast<double>(program.luaOpsPerIteration) * LOOP_ITERATIONS;
    opsPerRun[std::string("lua/") + program.name] = ops;
    state.counters["ops/iter"] = program.luaOpsPerIteration;
    state.counters["time/op"] = benchmark::Counter(
        ops, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
#endif

#ifdef TANSY_BENCH_LUA
// Each program run by the engine and by Lua alternately in one process, engine / Lua per pair;
// a row of the table for each. Both results are checked after the pairs, as the cases check them.
void pairedRows(const std::vector<Program> &all, CheckedReporter &reporter) {
    for (const Program &program : all) {
        ScriptHost host;
        if (!host.root()) {
            reporter.fail(std::string(program.name) + " paired: no player");
            continue;
        }
        yxActionRef action = decodeAction(host.player()->script, nullptr, program.bytes.data(),
                                          static_cast<int64_t>(program.bytes.size()));
        const std::vector<yxActionRef> chain = {action};
        lua_State *lua = luaL_newstate();
        luaL_openlibs(lua);
        if (luaL_loadstring(lua, program.lua) != LUA_OK) {
            reporter.fail(std::string(program.name) + " paired: " + lua_tostring(lua, -1));
            lua_close(lua);
            continue;
        }
        bool luaFailed = false;
        firstWarning.clear();
        const PairedRatio r = pairedRatio(
            [&] {
                yx_startFrameBudget(host.player());
                yx_runActions(host.player(), chain, host.root());
            },
            [&] {
                lua_pushvalue(lua, -1);
                if (lua_pcall(lua, 0, 1, 0) != LUA_OK) luaFailed = true;
                lua_pop(lua, 1);
            },
            15);
        const yxActionValue result = yxActionObject_getMember(nullptr, host.root(), "result");
        const std::string text = yxActionValue_toString(nullptr, result);
        lua_close(lua);
        action.reset();
        if (!firstWarning.empty() || text != program.expected || luaFailed) {
            reporter.fail(std::string(program.name) + " paired: wrong result or a warning (" +
                          text + ", " + firstWarning + ")");
            continue;
        }
        printf("%-16s paired: engine %.1f us, Lua %.1f us, engine/Lua %s\n", program.name,
               r.medianAMs * 1e3, r.medianBMs * 1e3, describeRatio(r).c_str());
        benchRow(std::string("interpreter ") + program.name + ", engine / Lua 5.4", r.median, "x",
                 "<= 5", describeRatio(r));
    }
}
#endif

// One line per program with both times and their ratio. A program with one half and not the
// other (Lua not built, a case that failed) cannot be compared: that fails the run.
void printSummary(const std::vector<Program> &all, CheckedReporter &reporter) {
    const std::map<std::string, double> &ns = reporter.nanoseconds();
    printf("\nPer program (%d loop iterations a run):\n", LOOP_ITERATIONS);
    for (const Program &program : all) {
        const std::string engine = std::string("engine/") + program.name;
        const std::string lua = std::string("lua/") + program.name;
        const bool haveEngine = ns.count(engine) > 0;
        const bool haveLua = ns.count(lua) > 0;
        if (!haveEngine && !haveLua) continue; // not selected, or both failed (said already)
        if (!haveEngine || !haveLua) {
            printf("%-16s cannot compare: no %s figure\n", program.name,
                   haveEngine ? "Lua" : "engine");
            reporter.fail(std::string(program.name) + ": cannot compare, no " +
                          (haveEngine ? "Lua" : "engine") + " figure");
            continue;
        }
        const double engineNs = ns.at(engine);
        const double luaNs = ns.at(lua);
        printf("%-16s engine %8.1f us, %6.2f ns per op (%5.0f ops/iteration); Lua %7.1f us, "
               "%5.2f ns per source op; engine/Lua %.1fx\n",
               program.name, engineNs / 1e3, engineNs / opsPerRun[engine],
               opsPerRun[engine] / LOOP_ITERATIONS, luaNs / 1e3, luaNs / opsPerRun[lua],
               engineNs / luaNs);
    }
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<Program> all = programs();
    for (const Program &program : all) {
        benchmark::RegisterBenchmark((std::string("engine/") + program.name).c_str(), engineProgram,
                                     program)
            ->Unit(benchmark::kMicrosecond);
#ifdef TANSY_BENCH_LUA
        benchmark::RegisterBenchmark((std::string("lua/") + program.name).c_str(), luaProgram,
                                     program)
            ->Unit(benchmark::kMicrosecond);
#endif
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CheckedReporter reporter;
#ifndef TANSY_BENCH_LUA
    reporter.fail("cannot compare with Lua 5.4: built without it (install liblua5.4-dev, then "
                  "configure the build again)");
#endif
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printSummary(all, reporter);
#ifdef TANSY_BENCH_LUA
    pairedRows(all, reporter);
#endif
    return reporter.finish("script_bench");
}
