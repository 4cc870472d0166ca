// Playback's entry points into ActionScript: queued blocks, init actions and event functions
// run through the interpreter.
#include "yx_action_runtime.h"

#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_interpreter.h"
#include "yx_movie_clip.h"
#include "yx_player.h"

void yx_startFrameBudget(yxPlayer *player) {
    yxActionState *state = player ? player->script : nullptr;
    if (!state) return;
    state->frameOps = 0;
    state->frameOpsReported = false;
    state->nestingReported = false;
    yx_resetCutWarning(state);
}

void yx_refuseNestedRun(yxPlayer *player) {
    yxActionState *state = player ? player->script : nullptr;
    if (!state) {
        yx_warning("script calls nested too deeply");
        return;
    }
    // Reported once per frame; each refusal is charged to the frame's allowance, so a script
    // that keeps hitting the bound (a toString converting itself) ends with the frame.
    if (!state->nestingReported) yx_warning("script calls nested too deeply");
    state->nestingReported = true;
    state->frameOps += NESTED_RUN_REFUSAL_COST;
}

void yx_runActionBlock(yxPlayer *player, const yxActionRef &block, yxActionObject *target) {
    if (!player || !player->script || !block) return;
    yxActionState *state = player->script;
    yxActiveScript active(state);
    // Between queue entries the player has no current context; one that is there belongs to a
    // run this one is nested in, and comes back afterwards.
    yxActionContext *outer = state->currentContext;
    state->currentContext = yxActionContext_new(player, target);
    yxActionContext_setAction(state->currentContext, block);
    yx_runContext(player, &state->currentContext);
    yxActionContext_destroy(state->currentContext);
    state->currentContext = outer;
}

void yx_runInitActions(yxPlayer *player, const yxActionRef &block) {
    if (!player || !block) return;
    yxActiveScript active(player->script ? player->script : yx_activeScript());
    yxActionObject *root = player->root ? player->root->object : nullptr;
    yx_runActions(player, {block}, root);
}

int yx_queueMemberFunction(yxPlayer *player, yxActionObject *object, const char *name) {
    if (!player || !object) return 0;
    yxFunctionObject *function = yxActionObject_findFunction(object, name);
    if (!function) return 0;
    yxActionRef body = yxActionObject_scriptBody(function);
    yxActionObject_release(function);
    if (!body) return 0;
    // The function runs as a top-level block on the object: no parameters, no arguments.
    yxPlayer_queueActions(player, {body}, object);
    return 1;
}
