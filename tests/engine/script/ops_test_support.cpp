/*
 * Runs one script operation at a time and builds small movies for the tests that need clips. runOp
 * puts a marker and the operands on a fresh context, dispatches the op and turns what remains into
 * text through describe, so that test tables compare strings. The block builders each return a
 * framed SWF record; menuMovie nests them, with definitions ahead of the placements that use them.
 * childObject and rootClip then reach into a loaded player, and give null when there is no root to
 * look in.
 */
#include "ops_test_support.h"

#include "script_state.h"
#include "yx_action_object.h"
#include "yx_interpreter.h"
#include "yx_movie_clip.h"
#include "yx_player.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Recognised by its text, so no test operand or result may spell the same words.
constexpr const char *MARKER = "<marker beneath the operands>";

// 20 twips to the pixel.
int32_t twips(int pixels) { return pixels * 20; }

} // namespace

yxActionValue I(int32_t i) { return yxActionValue_integer(i); }
yxActionValue D(double d) { return yxActionValue_double(d); }
yxActionValue S(const char *text) { return yxActionValue_string(text); }
yxActionValue B(bool b) { return yxActionValue_boolean(b); }
yxActionValue N() { return yxActionValue_null(); }
yxActionValue U() { return yxActionValue_undefined(); }

std::string describe(const yxActionValue &v) {
    char buffer[64];
    switch (v.type) {
    case VALUE_NULL:
        return "null";
    case VALUE_UNDEFINED:
        return "undefined";
    case VALUE_INTEGER:
        return "int " + std::to_string(v.integer);
    case VALUE_DOUBLE:
        // C libraries print NaN in different ways, so it gets one fixed spelling.
        if (std::isnan(v.number)) return "double NaN";
        // Seventeen significant digits tell any two doubles apart: 0.1 shows as
        // 0.10000000000000001.
        snprintf(buffer, sizeof buffer, "double %.17g", v.number);
        return buffer;
    case VALUE_BOOLEAN:
        return v.boolean ? "bool true" : "bool false";
    case VALUE_STRING:
        return std::string("string \"") + (v.string ? v.string : "") + "\"";
    case VALUE_OBJECT:
        return "object";
    case VALUE_FUNCTION:
        return "function";
    default:
        return "kind " + std::to_string(v.type);
    }
}

yxActionOp makeOp(int code, const char *name, yxActionValue operand, uint8_t byteArg) {
    yxActionOp op;
    op.code = code;
    if (name) op.name = name;
    op.operand = std::move(operand);
    op.byteArg = byteArg;
    return op;
}

OpResult runOp(yxPlayer *player, const std::vector<yxActionValue> &before, const yxActionOp &op,
               yxActionObject *target) {
    OpResult result;
    yxActionObject *own = target ? nullptr : yxActionObject_new(player ? player->script : nullptr);
    yxActionContext *context = yxActionContext_new(player, target ? target : own);
    yxActionObject_release(own); // the context holds it
    yx_push(context, S(MARKER));
    for (const yxActionValue &v : before)
        yx_push(context, v);
    {
        WarningLog log;
        yxActionContext *current = context;
        yx_dispatchAction(player, &current, op);
        // An op that enters a body leaves current on a newer context; those are popped until the
        // context made above is current again, since its stack is the one reported.
        while (current && current != context)
            yxActionContext_pop(&current);
        result.warnings = log.texts();
    }
    size_t first = 0;
    // An op that took one operand too many has consumed the marker. markerKept then stays false
    // and whatever lies at index 0 is reported as a result.
    if (!context->stack.empty() && context->stack[0].type == VALUE_STRING &&
        std::strcmp(context->stack[0].string, MARKER) == 0) {
        result.markerKept = true;
        first = 1;
    }
    for (size_t i = first; i < context->stack.size(); i++)
        result.stack.push_back(describe(context->stack[i]));
    context->stack.clear();
    yxActionContext_destroy(context);
    return result;
}

SwfWriter rectShapeBlock(int id, int width, int height) {
    const int32_t w = twips(width);
    const int32_t h = twips(height);
    SwfWriter body;
    body.u16(id).rect(0, w, 0, h);
    body.styleCount(1).solidFill(0x336699FF, false).styleCount(0);
    // Index widths for the edges: one bit is enough for the single fill, and none are needed
    // without line styles.
    body.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = 0;
    start.moveY = 0;
    start.fill1 = 1;
    body.styleChange(start, 1, 0);
    // Each edge is relative to the end of the last, so the four must sum to zero to close the
    // outline. A 20 x 10 shape steps by 400 and 200 twips.
    body.straightEdge(w, 0).straightEdge(0, h).straightEdge(-w, 0).straightEdge(0, -h).endShape();
    return SwfWriter().block(SWF_DEFINESHAPE, body);
}

SwfWriter placeAtBlock(int id, int depth, const std::string &name, int x, int y) {
    SwfMatrix m;
    m.translateX = twips(x);
    m.translateY = twips(y);
    SwfWriter body;
    body.u8(0x02 | 0x04 | 0x20).u16(depth).u16(id).matrix(m).str(name);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

SwfWriter frameLabelBlock(const std::string &label) {
    return SwfWriter().block(SWF_FRAMELABEL, SwfWriter().str(label));
}

SwfWriter removeDepthBlock(int depth) { return SwfWriter().block(28, SwfWriter().u16(depth)); }

std::vector<uint8_t> menuMovie(const ActionWriter &script, int frames) {
    SwfWriter menuFrames;
    menuFrames.raw(placeAtBlock(1, 1, "box", 0, 0)).raw(showFrameBlock());
    menuFrames.raw(showFrameBlock()).raw(showFrameBlock());
    SwfWriter blocks;
    // The shape precedes the sprite that places it, and the sprite precedes its own placement on
    // the root.
    blocks.raw(rectShapeBlock(1, 20, 10)).raw(spriteBlock(2, 3, menuFrames));
    blocks.raw(placeAtBlock(2, 1, "menu", 5, 5)).raw(doActionBlock(script)).raw(showFrameBlock());
    // Starts at 1 because the first frame is already written: frames = 3 adds two empty ones.
    for (int i = 1; i < frames; i++)
        blocks.raw(showFrameBlock());
    return scriptMovie(frames, blocks);
}

yxActionObject *childObject(const ScriptPlayer &p, const char *name) {
    yxActionObject *root = p.rootObject();
    if (!root) return nullptr;
    yxActionValue v = yxActionObject_getMember(nullptr, root, name);
    return v.type == VALUE_OBJECT ? v.object : nullptr; // the root's table keeps it alive
}

yxMovieClip *rootClip(const ScriptPlayer &p) { return p.player() ? p.player()->root : nullptr; }
