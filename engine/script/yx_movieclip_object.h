// The MovieClip object: the script face of a movie clip. Its read operation serves the clip's
// named children, the variables bound to its text fields, the parent (".." and _parent), the
// root and the underscore properties; its write operation sets them. The MovieClip class holds
// the clip methods.
#pragma once

#include "yx_action_object.h"

#include <cstdint>
#include <string>

struct yxDrawable;
struct yxMovieClip;
struct yxPlayer;

enum {
    PROPERTY_X = 0,
    PROPERTY_Y = 1,
    PROPERTY_XSCALE = 2,
    PROPERTY_YSCALE = 3,
    PROPERTY_CURRENTFRAME = 4,
    PROPERTY_TOTALFRAMES = 5,
    PROPERTY_ALPHA = 6,
    PROPERTY_VISIBLE = 7,
    PROPERTY_WIDTH = 8,
    PROPERTY_HEIGHT = 9,
    PROPERTY_ROTATION = 10,
    PROPERTY_TARGET = 11,
    PROPERTY_FRAMESLOADED = 12,
    PROPERTY_NAME = 13,
    PROPERTY_DROPTARGET = 14,
    PROPERTY_URL = 15,
    PROPERTY_HIGHQUALITY = 16,
    PROPERTY_FOCUSRECT = 17,
    PROPERTY_SOUNDBUFTIME = 18,
    PROPERTY_QUALITY = 19,
    PROPERTY_XMOUSE = 20,
    PROPERTY_YMOUSE = 21,
};

struct yxMovieClipObject : yxActionObject {
    yxMovieClip *clip = nullptr; // no reference; null for new MovieClip() and after the clip ends
    std::string name;            // instance name
    bool hasName = false;
    yxActionObject *root = nullptr; // the root clip's object of the same player (no reference)
    bool focusRect = true;          // _focusrect: only stored
};

// Installs the MovieClip class in the script state (run by the global set-up).
void yx_initMovieClipObject(yxActionState *state);
// The state's MovieClip prototype and constructor (no new reference: the state keeps them), or
// null before the class is installed (and for a null state).
yxClassObject *yx_movieClipPrototype(const yxActionState *state);
yxFunctionObject *yx_movieClipConstructor(const yxActionState *state);

// The object of a clip, in the player's script state (the clip runtime keeps the one reference
// the object starts with).
yxActionObject *yx_newActionMovieClip(yxPlayer *player, yxMovieClip *clip);
// The clip of a MovieClip object, or null (not a MovieClip object, or no clip).
yxMovieClip *yxMovieClipObject_getClip(const yxActionObject *object);
void yxMovieClipObject_setName(yxActionObject *object, const std::string &name);
// The child becomes a member of the parent under its instance name and shares its root.
void yxMovieClipObject_addChild(yxActionObject *parent, yxActionObject *child);
// Takes out the parent's member for the child (only an entry that holds this child).
void yxMovieClipObject_removeChild(yxActionObject *parent, yxActionObject *child);
// The text field (an edit text) becomes the variable of that name: an entry holding it as a
// VALUE_TEXTFIELD value, in the object, or for a path ("_root.score", "_parent.hud.lives",
// "/:score", "../hud:lives") in the object of the clip the path leads to from this one (a path
// that leads nowhere binds the whole name here). A variable that holds a plain value already
// gives the field its value as text and is taken over by the field. Returns the object that
// holds the variable (no new reference), or null when nothing was bound. Unbinding takes out
// the entry that holds this field, whatever its name, if there is one.
yxActionObject *yxMovieClipObject_bindTextField(yxActionObject *object, yxDrawable *field,
                                                const char *name);
void yxMovieClipObject_unbindTextField(yxActionObject *object, yxDrawable *field);
// A text field's current text as a string value (the empty string for none).
yxActionValue yxMovieClipObject_textFieldValue(const yxActionValue &field);
// The underscore properties by their SWF index (PROPERTY_X ...): pixels, percentages and
// degrees for scripts. An object without a clip reads undefined and ignores writes.
yxActionValue yxMovieClipObject_getProperty(yxPlayer *player, yxActionObject *object, int index);
void yxMovieClipObject_setProperty(yxActionObject *object, int index, const yxActionValue &value);

// The clip methods that the frame ops run with this = the target (native entry form: each pops
// its own arguments; the result is undefined when this is not a MovieClip instance).
yxActionValue yxMovieClipObject_gotoAndStop(yxActionObject *thisObject, yxActionContext *context,
                                            int nargs);
yxActionValue yxMovieClipObject_nextFrame(yxActionObject *thisObject, yxActionContext *context,
                                          int nargs);
yxActionValue yxMovieClipObject_prevFrame(yxActionObject *thisObject, yxActionContext *context,
                                          int nargs);
yxActionValue yxMovieClipObject_play(yxActionObject *thisObject, yxActionContext *context,
                                     int nargs);
yxActionValue yxMovieClipObject_stop(yxActionObject *thisObject, yxActionContext *context,
                                     int nargs);
