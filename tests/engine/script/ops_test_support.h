// Helpers for the operation and MovieClip tests: values and ops written the way the tables read,
// one op dispatched on a fresh context with the stack it leaves, and small movies whose clips
// hold a rectangle (so they have bounds) at a given place.
#pragma once

#include "script_test_support.h"
#include "yx_action.h"

#include <cstdint>
#include <string>
#include <vector>

struct yxActionObject;
struct yxMovieClip;
struct yxPlayer;

// Values.
yxActionValue I(int32_t i);
yxActionValue D(double d);
yxActionValue S(const char *text);
yxActionValue B(bool b);
yxActionValue N(); // null
yxActionValue U(); // undefined
// The value with its kind: "int 3", "double 2.5", "double NaN", "bool true", "string \"a\"",
// "null", "undefined", "object", "function".
std::string describe(const yxActionValue &v);

// A decoded op.
yxActionOp makeOp(int code, const char *name = nullptr, yxActionValue operand = {},
                  uint8_t byteArg = 0);

// What one op left: the stack above the marker pushed beneath the op's operands (described,
// bottom first), whether that marker is still there untouched, and the warnings reported.
struct OpResult {
    std::vector<std::string> stack;
    bool markerKept = false;
    std::vector<std::string> warnings;
};

// Dispatches op on a fresh top-level context of player over target (a new plain object when
// null) whose stack holds a marker and then before (bottom first). Contexts the op entered
// (a with body, a call) are left again before the stack is read.
OpResult runOp(yxPlayer *player, const std::vector<yxActionValue> &before, const yxActionOp &op,
               yxActionObject *target = nullptr);

// Blocks for movies with clips (positions and sizes in pixels).
// DefineShape of a solid rectangle from (0, 0) to (width, height).
SwfWriter rectShapeBlock(int id, int width, int height);
// PlaceObject2 of a character at a depth under a name, moved to (x, y).
SwfWriter placeAtBlock(int id, int depth, const std::string &name, int x, int y);
SwfWriter frameLabelBlock(const std::string &label);
SwfWriter removeDepthBlock(int depth); // RemoveObject2

// A movie of `frames` root frames whose first frame places sprite 2 ("menu": three frames, a
// 20 x 10 rectangle) at (5, 5) on depth 1, then runs script; later frames are empty.
std::vector<uint8_t> menuMovie(const ActionWriter &script, int frames = 1);

// The root clip's child clip of that name (via the root object), or null.
yxActionObject *childObject(const ScriptPlayer &p, const char *name);
yxMovieClip *rootClip(const ScriptPlayer &p);
