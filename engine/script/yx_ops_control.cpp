// Frame and control ops: the frame actions on the target clip, branches, SetTarget, GetURL,
// Trace, dragging, cloning and removing sprites, the clock and random numbers. Also the shared
// helpers that resolve a clip target and go to frames by label.
#include "yx_ops.h"
#include "yx_ops_loading.h"

#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_frame_labels.h"
#include "yx_movie.h"
#include "yx_movie_clip.h"
#include "yx_movieclip_object.h"
#include "yx_player.h"
#include "yx_timeline.h"
#include "yx_units.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

int32_t intOperand(const yxActionOp &op) {
    return op.operand.type == VALUE_INTEGER ? op.operand.integer
                                            : yxActionValue_toInteger(op.operand);
}

// Moves the pc by a branch distance, held inside the block.
void branch(yxActionContext *context, const yxActionOp &op) {
    const int64_t size = context->action ? static_cast<int64_t>(context->action->ops.size()) : 0;
    int64_t pc = static_cast<int64_t>(context->pc) + intOperand(op);
    if (pc < 0) pc = 0;
    if (pc > size) pc = size;
    context->pc = static_cast<int>(pc);
}

// Points (pixels) of a drag constraint in render units: the 32-bit product, wrapped.
int32_t dragUnits(const yxActionValue &v) {
    return yx_wholePixelsToUnits(yxActionValue_toInteger(v));
}

void setTarget(yxActionContext *context, yxActionObject *object) {
    yxActionObject_retain(object);
    yxActionObject_release(context->target);
    context->target = object;
}

// SetTarget with a path: the object the path names becomes the target; anything else leaves
// the target as it is.
void setTargetPath(yxActionContext *context, const char *path) {
    yxActionValue v = getSlashPath(context, path);
    yxHeldObject object(yxActionValue_asObject(context->state, v));
    if (object.object) setTarget(context, object.object);
}

// The frame ops on the target run the clip methods with no arguments.
void runMethod(yxActionContext *context,
               yxActionValue (*method)(yxActionObject *, yxActionContext *, int)) {
    method(context->target, context, 0);
}

void opNextFrame(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    runMethod(*current, yxMovieClipObject_nextFrame);
}

void opPrevFrame(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    runMethod(*current, yxMovieClipObject_prevFrame);
}

void opPlay(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    runMethod(*current, yxMovieClipObject_play);
}

void opStop(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    runMethod(*current, yxMovieClipObject_stop);
}

// GotoFrame n: gotoAndStop(n + 1) on the target (the method counts frames from 1).
void opGotoFrame(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yxActionContext *context = *current;
    const auto frame = static_cast<int32_t>(static_cast<uint32_t>(intOperand(op)) + 1u);
    yx_push(context, yxActionValue_integer(frame));
    yxMovieClipObject_gotoAndStop(context->target, context, 1);
}

void opWaitForFrame(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yxActionContext *context = *current;
    const yxMovieClip *clip = yx_strictClip(context->target);
    if (!clip) return;
    const int loaded = clip->movie ? yxMovie_getFramesLoaded(clip->movie) : 0;
    if (loaded < intOperand(op)) context->skipCount = op.byteArg;
}

void opGotoLabel(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yxActionContext *context = *current;
    yx_gotoLabel(context, context->target, op.name.value_or(""), 0, false);
}

void opGotoFrame2(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    if (a.type == VALUE_NULL) return;
    const std::string text = yxActionValue_takeString(context, a);
    yx_gotoLabel(context, context->target, text, op.byteArg != 0, true);
}

void opCall(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    yx_callFrame(context, yxActionValue_takeString(context, a));
}

// The fused form of a pushed name followed by Call: the same frame call with the name carried.
void opCallN(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yx_callFrame(*current, op.name.value_or(""));
}

void opJump(yxPlayer *, yxActionContext **current, const yxActionOp &op) { branch(*current, op); }

void opIf(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yxActionContext *context = *current;
    const yxActionValue a = yx_pop(context);
    if (yxActionValue_toBoolean(a)) branch(context, op);
}

void opIfNot(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yxActionContext *context = *current;
    const yxActionValue a = yx_pop(context);
    if (!yxActionValue_toBoolean(a)) branch(context, op);
}

void opSetTarget(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yxActionContext *context = *current;
    const std::string name = op.name.value_or("");
    if (name.empty())
        setTarget(context, context->originalTarget);
    else
        setTargetPath(context, name.c_str());
}

// SetTarget2 always resolves its text as a path (the empty text names the current target).
void opSetTarget2(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    const std::string path = yxActionValue_takeString(context, a);
    setTargetPath(context, path.c_str());
}

void opWith(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    const yxActionValue a = yx_pop(*current);
    yx_enterWith(current, a, intOperand(op));
}

// GetURL names the URL and the target (a window, or "_levelN") in the op.
void opGetUrl(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yx_getUrl(*current, op.name.value_or(""), op.operand, 0);
}

// GetURL2 pops the target, then the URL; its byte holds the load flags (yx_ops_loading.h).
void opGetUrl2(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yxActionContext *context = *current;
    yxActionValue target = yx_pop(context);
    yxActionValue b = yx_pop(context);
    const std::string url = yxActionValue_takeString(context, b);
    yx_getUrl(context, url, std::move(target), op.byteArg);
}

void opTrace(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    const std::string text = yxActionValue_takeString(context, a);
    yxActionState *state = context->state;
    if (state && state->traceHandler) state->traceHandler(text.c_str(), state->traceData);
}

// StartDrag pops the target, the lock flag and the constrain flag, and with constrain the four
// limits y2, x2, y1, x1 (pixels).
void opStartDrag(yxPlayer *player, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxHeldObject target(yx_resolveTargetValue(context, yx_pop(context)));
    const int lock = yxActionValue_toBoolean(yx_pop(context));
    const int constrain = yxActionValue_toBoolean(yx_pop(context));
    yxRect bounds = {YX_RECT_EMPTY, 0, 0, 0};
    if (constrain) {
        const int32_t y2 = dragUnits(yx_pop(context));
        const int32_t x2 = dragUnits(yx_pop(context));
        const int32_t y1 = dragUnits(yx_pop(context));
        const int32_t x1 = dragUnits(yx_pop(context));
        bounds = yxRect{x1, x2, y1, y2};
    }
    yxMovieClip *clip = yx_strictClip(target.object);
    if (clip && player) yxPlayer_startDrag(player, clip, lock, bounds);
}

void opEndDrag(yxPlayer *player, yxActionContext **, const yxActionOp &) {
    if (player) yxPlayer_dropDragged(player);
}

void opCloneSprite(yxPlayer *player, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    const int32_t depth = yxActionValue_toInteger(yx_pop(context));
    yxActionValue b = yx_pop(context);
    const std::string name = yxActionValue_takeString(context, b);
    yxHeldObject source(yx_resolveTargetValue(context, yx_pop(context)));
    yxMovieClip *sourceClip = yx_strictClip(source.object);
    yxMovieClip *parent = yxMovieClipObject_getClip(context->target);
    if (sourceClip && parent && player)
        yxMovieClip_duplicate(player, sourceClip, parent, depth, name.c_str());
}

// RemoveSprite only takes the clip's name out of the target: the clip stays on the stage.
void opRemoveSprite(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxHeldObject clip(yx_resolveTargetValue(context, yx_pop(context)));
    if (!yx_isClipObject(clip.object) || !context->target) return;
    const auto *object = static_cast<const yxMovieClipObject *>(clip.object);
    yxPropertyTable_remove(&context->target->properties, object->name.c_str());
}

// The milliseconds since the scripts started, or the player's virtual clock when it keeps one.
void opGetTime(yxPlayer *player, yxActionContext **current, const yxActionOp &) {
    const int64_t virtualTime = yxPlayer_virtualTime(player);
    if (virtualTime >= 0) {
        yx_push(*current, yxActionValue_double(static_cast<double>(virtualTime)));
        return;
    }
    const yxActionState *state = (*current)->state;
    const uint32_t start = state ? static_cast<uint32_t>(state->startTime) : 0u;
    const uint32_t elapsed = static_cast<uint32_t>(yx_getTime()) - start;
    yx_push(*current, yxActionValue_double(static_cast<double>(elapsed)));
}

// random(n) for n <= 0 gives 0: there is no number below such a maximum to pick.
void opRandomNumber(yxPlayer *player, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    const int32_t max = yxActionValue_toInteger(yx_pop(context));
    yx_push(context, yxActionValue_integer(max > 0 ? yx_nextRandom(player) % max : 0));
}

constexpr yxOpEntry CONTROL_OPS[] = {
    {ACTION_NEXTFRAME, opNextFrame},
    {ACTION_PREVFRAME, opPrevFrame},
    {ACTION_PLAY, opPlay},
    {ACTION_STOP, opStop},
    {ACTION_GOTOFRAME, opGotoFrame},
    {ACTION_WAITFORFRAME, opWaitForFrame},
    {ACTION_GOTOLABEL, opGotoLabel},
    {ACTION_GOTOFRAME2, opGotoFrame2},
    {ACTION_CALL, opCall},
    {ACTION_CALL_N, opCallN},
    {ACTION_JUMP, opJump},
    {ACTION_IF, opIf},
    {ACTION_IFNOT, opIfNot},
    {ACTION_SETTARGET, opSetTarget},
    {ACTION_SETTARGET2, opSetTarget2},
    {ACTION_WITH, opWith},
    {ACTION_GETURL, opGetUrl},
    {ACTION_GETURL2, opGetUrl2},
    {ACTION_TRACE, opTrace},
    {ACTION_STARTDRAG, opStartDrag},
    {ACTION_ENDDRAG, opEndDrag},
    {ACTION_CLONESPRITE, opCloneSprite},
    {ACTION_REMOVESPRITE, opRemoveSprite},
    {ACTION_GETTIME, opGetTime},
    {ACTION_RANDOMNUMBER, opRandomNumber},
};

// The clip and the frame text of "path:frame" (the path from the context's target; the last
// colon splits, since a path may hold colons of its own), or of a plain frame text on object.
yxActionObject *frameOwner(yxActionContext *context, yxActionObject *object,
                           const std::string &text, std::string *frame) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        *frame = text;
        yxActionObject_retain(object);
        return object;
    }
    *frame = text.substr(colon + 1);
    yxActionValue v = getSlashPath(context, text.substr(0, colon).c_str());
    return v.isObjectLike() ? yxActionValue_asObject(context->state, v) : nullptr;
}

} // namespace

std::span<const yxOpEntry> yx_controlOps() { return CONTROL_OPS; }

yxActionObject *yx_resolveTargetValue(yxActionContext *context, yxActionValue value) {
    if (value.isObjectLike()) return yxActionValue_asObject(context->state, value);
    const std::string path = yxActionValue_takeString(context, value);
    if (path.empty()) {
        yxActionObject_retain(context->target);
        return context->target;
    }
    yxActionValue found = getSlashPath(context, path.c_str());
    return found.isObjectLike() ? yxActionValue_asObject(context->state, found) : nullptr;
}

bool yx_isClipObject(const yxActionObject *object) {
    return object && object->kind == OBJECT_MOVIECLIP && object->proto &&
           object->proto == yx_movieClipPrototype(yx_stateOf(object));
}

yxMovieClip *yx_strictClip(const yxActionObject *object) {
    return yx_isClipObject(object) ? yxMovieClipObject_getClip(object) : nullptr;
}

int yx_scriptFrameIndex(const yxMovie *movie, const std::string &frame) {
    const bool number = !frame.empty() && std::all_of(frame.begin(), frame.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
    if (!number) return movie ? yxMovie_findFrame(movie, frame.c_str()) : -1;
    // Digits beyond any frame count stay out of range instead of overflowing.
    return frame.size() > 9 ? INT32_MAX : std::atoi(frame.c_str()) - 1;
}

void yx_gotoLabel(yxActionContext *context, yxActionObject *object, const std::string &text,
                  int play, bool numbersFromOne) {
    std::string label;
    yxHeldObject owner(frameOwner(context, object, text, &label));
    yxMovieClip *clip = yxMovieClipObject_getClip(owner.object);
    if (!clip) return;
    if (numbersFromOne)
        yxMovieClip_gotoFrame(context->player, clip, yx_scriptFrameIndex(clip->movie, label));
    else
        yxMovieClip_gotoLabel(context->player, clip, label.c_str());
    if (play)
        yxMovieClip_play(context->player, clip);
    else
        yxMovieClip_stop(clip);
}

void yx_callFrame(yxActionContext *context, const std::string &text) {
    std::string frameText;
    yxHeldObject owner(frameOwner(context, context->target, text, &frameText));
    yxMovieClip *clip = yxMovieClipObject_getClip(owner.object);
    if (!clip || !clip->movie) return;
    const int frame = yx_scriptFrameIndex(clip->movie, frameText);
    if (frame < 0) {
        yx_warning("Couldn't find frame named '%s'", frameText.c_str());
        return;
    }
    const yxFrame *f =
        clip->movie->timeline ? yxTimeline_getFrame(clip->movie->timeline, frame) : nullptr;
    if (!f || f->actions.empty()) return;
    // A copy: the frame's blocks stay alive however the run changes the stage.
    const std::vector<yxActionRef> actions = f->actions;
    yx_runActions(context->player, actions, owner.object);
}
