// What playback asks of the script side, and nothing more. Play sits below the script layer and
// includes none of its headers: the player is given this table of operations when it is made
// (the script layer fills it in: yx_engine.h) and calls scripts only through it. A player made
// without one plays its movie without running any script.
#pragma once

#include "yx_action_ref.h"

#include <string>

struct yxActionObject;
struct yxDrawable;
struct yxMovieClip;
struct yxPlayer;

// Input and stage events the script side's listeners hear (broadcastEvent).
enum yxScriptEvent {
    SCRIPT_EVENT_KEY_DOWN = 0,
    SCRIPT_EVENT_KEY_UP = 1,
    SCRIPT_EVENT_MOUSE_MOVE = 2,
    SCRIPT_EVENT_MOUSE_DOWN = 3,
    SCRIPT_EVENT_MOUSE_UP = 4,
    SCRIPT_EVENT_STAGE_RESIZE = 5,
};

struct yxScriptHost {
    // The player's script state: made when the player is made, after its stream; freed last
    // when it is destroyed (the clips and the movie's scripts hold script objects until then).
    void (*createState)(yxPlayer *player);
    void (*destroyState)(yxPlayer *player);
    // Decodes the movie's action code while it loads (the stream's hook; its data is the
    // player's script state).
    yxActionDecoder readAction;
    // References play holds on script objects: queued targets and registered classes.
    void (*retainObject)(yxActionObject *object);
    void (*releaseObject)(yxActionObject *object);
    // The object through which scripts reach a clip: made with the clip (one reference, kept by
    // the clip), released when the clip is destroyed (it leaves its parent's object first).
    yxActionObject *(*newClipObject)(yxPlayer *player, yxMovieClip *clip);
    void (*releaseClipObject)(yxPlayer *player, yxMovieClip *clip);
    // A placed clip's object takes its instance name and becomes a member of its parent's.
    void (*nameClipObject)(yxActionObject *object, const std::string &name);
    void (*addChildObject)(yxActionObject *parent, yxActionObject *child);
    // A level's root clip: its object is named, is its own root and carries $version.
    void (*initLevelObject)(yxActionObject *object, const std::string &name);
    // A new allowance of script iterations for the frame step or action run that begins.
    void (*startFrameBudget)(yxPlayer *player);
    // Runs one queued block (frame, event handler, button) on its target object.
    void (*runActionBlock)(yxPlayer *player, const yxActionRef &block, yxActionObject *target);
    // Runs a sprite's init actions at once, in the context of the root clip.
    void (*runInitActions)(yxPlayer *player, const yxActionRef &block);
    // Queues the object's member function of that name when it is a script function: 1, else 0.
    int (*queueMemberFunction)(yxPlayer *player, yxActionObject *object, const char *name);
    // A text field placed in a clip becomes the variable of that name of the clip's object (or,
    // for a name that is a path such as "_root.score", of the clip the path leads to). Returns
    // the object that holds the variable, with one reference for the field, or null. The field
    // stops being a variable there when it is destroyed (only the entry holding it goes).
    yxActionObject *(*bindTextField)(yxActionObject *object, yxDrawable *field, const char *name);
    void (*unbindTextField)(yxActionObject *object, yxDrawable *field);
    // A variable loaded from a file (loadVariables): set on the object as a string.
    void (*setVariable)(yxActionObject *object, const std::string &name, const std::string &value);
    // Beyond the original design, the scripts' timers and listeners. runTimers: at the end of
    // each frame step (after the clips ran their frames), the intervals that are due run.
    // broadcastEvent: after the player's own handling of an input or stage event (a
    // yxScriptEvent), the listeners of Key, Mouse and Stage hear it. Either may be null.
    void (*runTimers)(yxPlayer *player);
    void (*broadcastEvent)(yxPlayer *player, int event);
};
