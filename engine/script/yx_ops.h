// The operation set, split by family: each family file lists the codes it runs with their
// handlers, and the dispatcher builds one table from the lists. Shared here are the helpers the
// families have in common: resolving a clip target and going to frames.
#pragma once

#include "yx_interpreter.h"

#include <span>
#include <string>

struct yxMovie;
struct yxMovieClip;
struct yxPlayer;

// Runs one op on the current context (which it may change: calls, returns, with).
typedef void (*yxOpHandler)(yxPlayer *player, yxActionContext **current, const yxActionOp &op);

struct yxOpEntry {
    int code;
    yxOpHandler handler;
};

// An object reference (taken over from whoever made it) that is released when it goes.
struct yxHeldObject {
    yxActionObject *object;
    explicit yxHeldObject(yxActionObject *o) : object(o) {}
    yxHeldObject(const yxHeldObject &) = delete;
    yxHeldObject &operator=(const yxHeldObject &) = delete;
    ~yxHeldObject() { yxActionObject_release(object); }
};

// An op's name (the empty name when it has none) for the length of a handler: lookups of it
// take the hash worked out when the op was decoded.
class yxOpNameScope {
public:
    explicit yxOpNameScope(const yxActionOp &op)
        : known_(op.name ? op.name->c_str() : nullptr, op.name ? op.name.data()->hash : 0),
          text_(op.name ? op.name->c_str() : "") {}
    const char *text() const { return text_; }

private:
    yxKnownName known_;
    const char *text_;
};

// The families.
std::span<const yxOpEntry> yx_controlOps();
std::span<const yxOpEntry> yx_valueOps();
std::span<const yxOpEntry> yx_arithOps();
std::span<const yxOpEntry> yx_callOps();
std::span<const yxOpEntry> yx_exceptionOps();

// The object a clip op names, with a new reference (or null): an object value is itself; any
// other value is the text of a path from the context's target (the empty text names the target).
yxActionObject *yx_resolveTargetValue(yxActionContext *context, yxActionValue value);
// The objects clip ops accept: MovieClip objects whose __proto__ is the MovieClip prototype
// itself (an instance of a class derived from MovieClip is not one).
bool yx_isClipObject(const yxActionObject *object);
// The clip of such an object, while it has one; null otherwise.
yxMovieClip *yx_strictClip(const yxActionObject *object);

// The frame index a script's frame text names: digits are a frame number counted from 1, as in
// gotoAndPlay(5) (so "5" is index 4, "0" is -1, out of range); anything else is a label, -1
// when the movie has none of that name.
int yx_scriptFrameIndex(const yxMovie *movie, const std::string &frame);
// Goes to a frame of the object's clip by label or number; a text "path:label" names the clip
// by a path from the context's target. Then plays (play set) or stops. The number form is a
// frame number from 1 (numbersFromOne, GotoFrame2) or the movie's own frame lookup (GoToLabel:
// the label text as written, digits read as an index).
void yx_gotoLabel(yxActionContext *context, yxActionObject *object, const std::string &text,
                  int play, bool numbersFromOne);
// Runs the actions of the frame (a label or a number from 1, "path:frame" for another clip) at
// once on that clip's object.
void yx_callFrame(yxActionContext *context, const std::string &text);
