// The op allowances of the players the fuzz targets make: 1,000 iterations a run and 2,500 a
// frame step or action run, against the engine's 200,000 and 1,000,000. A hostile script that
// spends a whole allowance is the common case among mutated inputs (a branch offset turned into
// an endless loop), and under the fuzz build's instrumentation the engine's allowance takes
// seconds a frame, so such inputs took nearly all of a run's time. Ending them two hundred times
// sooner keeps the paths they reach (the run's and the frame's bound included: they are met far
// more often) at a millisecond or two an input; nine in ten of the starting scripts stay below 250
// ops and run whole. The engine's own tests cover the full allowances. Kept fuzz inputs replay
// through the targets, so with these same allowances.
#pragma once

#include "yx_action_object.h"
#include "yx_player.h"

#include <cstdint>

constexpr int FUZZ_RUN_OP_LIMIT = 1000;
constexpr int64_t FUZZ_FRAME_OP_LIMIT = 2500;

inline void limitFuzzOps(yxPlayer *player) {
    yx_setOpLimits(player, FUZZ_RUN_OP_LIMIT, FUZZ_FRAME_OP_LIMIT);
}
