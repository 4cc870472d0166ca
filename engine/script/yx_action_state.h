// The script state of one player, in one structure the player owns (made by
// yx_initActionGlobals, freed by yx_destroyActionGlobals): the heap of its objects with its
// prototypes, the global and Key objects, the registers, the context running now, the run
// depth and op allowances with their counters, the trace handler, the random generator and
// the start time, the accounting of string bytes and of work charged to the running script,
// the queue of objects waiting to be destroyed and the depths of nested reads and calls.
// Nothing of a player's scripts lives outside it, so two players never share a limit, a
// counter or an object.
//
// Objects reach their state through their heap (yx_stateOf), natives through their context
// (context->state), the run loop and the entry points through the player (player->script).
//
// The active state. Values copy and free their strings in their own copy and release
// operations, which are given no state; the bytes (and the work of a long copy) are charged to
// the state whose scripts are running on this thread, set by a yxActiveScript guard and
// restored when the guard ends. Only these paths read it: the string bytes counted when a
// string value is made, copied or freed (every constructor of string values, yxActionValue's
// copy and assignment, its release), the work of those copies, and the load layer's calls of
// readAction. The guards stand at each entry from the player: every operation of the table
// through which play calls scripts (yx_engine.cpp), the set-up and tear-down
// (yx_initActionGlobals, yx_destroyActionGlobals), each decodeAction given a state (loading),
// running a block or a sprite's init actions (yx_runActionBlock, yx_runInitActions,
// yx_runActions), each run loop (yx_runContext), yxActionObject_callMethod, and releasing a
// clip's object.
// Without an active state strings are counted nowhere; a value freed after its player is gone
// (a host's copy of a result) is counted nowhere either.
#pragma once

#include "yx_action_object.h"
#include "yx_intervals.h"
#include "yx_object_methods.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

struct yxActionContext;
struct yxPlayer;

struct yxActionState {
    yxPlayer *player = nullptr; // the owner
    yxActionHeap heap;          // every object made for this state, and its prototypes
    yxActionValue registers[256];
    yxActionContext *currentContext = nullptr; // of the block yx_runActionBlock runs
    yxActionObject *globalObject = nullptr;    // held by the heap
    yxActionObject *keyObject = nullptr;       // held by the heap
    yxActionObject *stageObject = nullptr;     // held by the heap (beyond the original design)
    yxActionObject *mouseObject = nullptr;     // held by the heap (beyond the original design)
    yxTraceHandler traceHandler = nullptr;
    void *traceData = nullptr;
    // The generator for random() and Math.random: started from the time by the set-up, or
    // with yx_setRandomStart, so one movie's numbers never move another's.
    std::minstd_rand random;
    int32_t startTime = 0; // clock at the set-up (getTimer counts from it)
    int runDepth = 0;      // run loops nested inside one another
    // The wall clock at the set-up in milliseconds since 1970: on the player's virtual clock,
    // new Date() is this plus the virtual time.
    double dateClockStart = 0;
    // The op allowances: iterations one run may take (at most runOpLimit - 1 run) and all the
    // runs of one frame step or action run together. 0 (the default) is the interpreter's
    // RUN_BUDGET and FRAME_BUDGET; a host that must stay quick per movie sets smaller ones.
    int runOpLimit = 0;
    int64_t frameOpLimit = 0;
    // Run-loop iterations spent since the frame step or the action run began, and whether the
    // frame's allowance has been reported as used up.
    int64_t frameOps = 0;
    bool frameOpsReported = false;
    bool nestingReported = false; // "script calls nested too deeply" said this frame
    // Bytes held by this state's live string values (bounded by MAX_LIVE_STRING_BYTES), and
    // whether reaching the bound was reported; whether a cut string was reported this frame.
    size_t liveStringBytes = 0;
    bool stringLimitReported = false;
    bool cutReported = false;
    // Work charged inside the op being run, taken out of the run's budget after it.
    size_t chargedWork = 0;
    // Destruction in progress, and the objects waiting for it.
    bool destroying = false;
    std::vector<yxActionObject *> pendingDestruction;
    // Nesting: member reads through prototypes, callMethod calls, attachMovie constructors.
    int memberReadDepth = 0;
    int callMethodDepth = 0;
    int constructorDepth = 0;
    // _soundbuftime as scripts set it (seconds; beyond the original design, which warns).
    int32_t soundBufferTime = 5;
    // The native running now was called by new (read by natives at their start).
    bool constructingNative = false;
    // Sound objects with sounds started (one reference each), until those have ended and their
    // onSoundComplete ran (yx_sound_class.cpp).
    std::vector<yxActionObject *> playingSounds;
    // Beyond the engine's original design: the live intervals (setInterval) with the next id
    // and whether their bounds were reported; the live watches (Object.watch); whether any
    // addProperty property was made (member reads and writes look for one only then).
    std::vector<yxInterval> intervals;
    int nextIntervalId = 1;
    bool intervalLimitReported = false;
    bool intervalCallsReported = false;
    std::vector<yxWatch> watches;
    bool watchLimitReported = false;
    bool hasAccessors = false;
};

// The state whose scripts are running on this thread (see above), or null.
yxActionState *yx_activeScript();

// Makes a state active for its lifetime and restores the one before.
class yxActiveScript {
public:
    explicit yxActiveScript(yxActionState *state);
    ~yxActiveScript();
    yxActiveScript(const yxActiveScript &) = delete;
    yxActiveScript &operator=(const yxActiveScript &) = delete;

private:
    yxActionState *previous_;
};
