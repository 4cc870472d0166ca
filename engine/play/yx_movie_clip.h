// The movie clip: the drawable of a playing movie, the root movie of a level and every placed
// sprite. It owns a display list that its timeline rebuilds frame by frame, the object through
// which scripts reach it, and a transform made of the placed matrix plus script-set scale and
// rotation. The player drives its frame steps over the clips on its active list.
#pragma once

#include "yx_action_ref.h"
#include "yx_drawable.h"

#include <string>
#include <vector>

struct yxActionObject;
struct yxDisplayList;
struct yxLoadedMovie;
struct yxMovie;
struct yxPlaceRecord;
struct yxPlayer;
struct yxTimeline;

// clipFlags bits.
enum {
    CLIP_ACTIVE = 0x01,           // on the player's active list
    CLIP_STOPPED = 0x02,          // not advanced; leaves the active list at the end of the frame
    CLIP_VISIBLE = 0x04,          // drawn and counted in bounds
    CLIP_FOLLOWS_TIMELINE = 0x08, // placed matrix and colour transform still come from frames
    CLIP_LOADED = 0x10,           // its first frame has run (load handler queued)
    CLIP_FRAME_DONE = 0x20,       // its frame has run in the current frame cycle
    CLIP_REMOVED = 0x40,          // out of its parent's display list, waiting to be unloaded
};

struct yxMovieClip : yxDrawable {
    yxMovie *movie = nullptr; // the sprite or root movie definition; not owned
    int currentFrame = 0;     // 0-based
    int clipFlags = CLIP_ACTIVE | CLIP_VISIBLE | CLIP_FOLLOWS_TIMELINE;
    float xScale = 1.0f; // script scale factors
    float yScale = 1.0f;
    float rotation = 0.0f; // script rotation, radians
    yxMatrix worldMatrix = {0, 0, 0, 0, 0, 0};
    yxMatrix inverseWorldMatrix = {0, 0, 0, 0, 0, 0};
    yxDisplayList *displayList = nullptr; // owned
    yxMovieClip *parent = nullptr;        // null for a level's root clip
    yxActionObject *object = nullptr;     // its MovieClip object (the clip holds one reference)
    std::vector<yxActionRef> loadActions; // the load handler of its place record
    std::vector<yxActionRef> dataActions; // its data handler (after loadVariables)
    yxLoadedMovie *loaded = nullptr;      // the movie loaded into it, owned; null for none
    float soundTransform[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    void *soundState = nullptr;
    yxPlayer *player = nullptr; // the player it plays in (removal goes to its unload list)
    std::string name;           // instance name
};

// A clip playing the movie, with a new display list, on the player's active list.
yxMovieClip *yxMovieClip_new(yxPlayer *player, yxMovie *movie);
// Before a clip that leaves the stage is destroyed: off the active list and the event handler
// lists, and the area of everything it shows added to updates (nested clips likewise).
void yxMovieClip_unlink(yxPlayer *player, yxMovieClip *clip, yxUpdateList *updates);

// The movie character's instantiate operation: runs the sprite's init actions the first time,
// then makes a clip of it.
yxDrawable *yxMovie_instantiate(yxPlayer *player, yxCharacter *character);
// The clip that plays the movie at a level, named "_level%i", without a parent.
yxMovieClip *yxMovie_newLevelClip(yxPlayer *player, yxMovie *movie, int level);

// World transform (and its inverse) from the parent's, the placed matrix, the script scale, then
// the script rotation: the matrix the clip's children are drawn under.
void yxMovieClip_updateTransform(yxMovieClip *clip);
// Points in render units between the clip's space and device space.
void yxMovieClip_localToGlobal(const yxMovieClip *clip, int32_t *x, int32_t *y);
void yxMovieClip_globalToLocal(const yxMovieClip *clip, int32_t *x, int32_t *y);
// The player's pointer in the clip's space, in pixels.
double yxMovieClip_mouseX(const yxPlayer *player, const yxMovieClip *clip);
double yxMovieClip_mouseY(const yxPlayer *player, const yxMovieClip *clip);

// Transform properties as scripts read and write them. The setters of position, scale,
// rotation, width and height stop the timeline from moving the clip.
double yxMovieClip_getX(const yxMovieClip *clip);
double yxMovieClip_getY(const yxMovieClip *clip);
void yxMovieClip_setX(yxMovieClip *clip, int32_t x);
void yxMovieClip_setY(yxMovieClip *clip, int32_t y);
void yxMovieClip_moveBy(yxMovieClip *clip, int32_t dx, int32_t dy);
double yxMovieClip_getXScale(const yxMovieClip *clip);
double yxMovieClip_getYScale(const yxMovieClip *clip);
void yxMovieClip_setXScale(yxMovieClip *clip, double scale);
void yxMovieClip_setYScale(yxMovieClip *clip, double scale);
double yxMovieClip_getRotation(const yxMovieClip *clip); // radians
void yxMovieClip_setRotation(yxMovieClip *clip, double radians);
double yxMovieClip_getWidth(const yxMovieClip *clip); // render units
double yxMovieClip_getHeight(const yxMovieClip *clip);
void yxMovieClip_setWidth(yxMovieClip *clip, double width);
void yxMovieClip_setHeight(yxMovieClip *clip, double height);
double yxMovieClip_getAlpha(const yxMovieClip *clip); // 0..1
void yxMovieClip_setAlpha(yxMovieClip *clip, double alpha);
int yxMovieClip_getVisible(const yxMovieClip *clip);
void yxMovieClip_setVisible(yxMovieClip *clip, int visible);

// Frame steps.
void yxMovieClip_advance(yxMovieClip *clip);
void yxMovieClip_runFrame(yxPlayer *player, yxMovieClip *clip);
void yxMovieClip_gotoFrame(yxPlayer *player, yxMovieClip *clip, int frame);
void yxMovieClip_gotoLabel(yxPlayer *player, yxMovieClip *clip, const char *label);
void yxMovieClip_nextFrame(yxPlayer *player, yxMovieClip *clip);
void yxMovieClip_prevFrame(yxPlayer *player, yxMovieClip *clip);
void yxMovieClip_play(yxPlayer *player, yxMovieClip *clip);
void yxMovieClip_stop(yxMovieClip *clip);
// Queues the function member of that name of the clip's object and of every clip below it.
void yxMovieClip_sendEvent(yxPlayer *player, yxMovieClip *clip, const char *name);
// A newly placed clip takes the clip event handlers of its place record.
// Makes child (just placed in parent's display list, or in the states of a button placed there)
// parent's child: its instance name (name, or "instance<depth>" without one), its parent, its
// transform, and its object a member of the parent's under that name.
void yxMovieClip_adopt(yxPlayer *player, yxMovieClip *parent, yxMovieClip *child, const char *name);
// The front-most button under the device point (render units) in the clip's display list,
// searching clips recursively (a button found inside a clip ends the search); null for none.
yxDrawable *yxMovieClip_findButton(const yxMovieClip *clip, int32_t x, int32_t y);
void yxMovieClip_registerHandlers(yxPlayer *player, yxMovieClip *clip, const yxPlaceRecord *record);

// Children.
yxDrawable *yxMovieClip_place(yxPlayer *player, yxMovieClip *parent, yxCharacter *character,
                              int depth, const char *name, int clipDepth);
yxMovieClip *yxMovieClip_duplicate(yxPlayer *player, yxMovieClip *source, yxMovieClip *parent,
                                   int depth, const char *name);
void yxMovieClip_swapDepths(yxMovieClip *clip, int depth);

// Applying a frame of a timeline to a clip (its current frame).
// Runs the init actions still pending of the sprites the frame imported (once each: a sprite's
// init actions are gone once run, here or at its first placing).
void yxTimeline_runImportedInitActions(yxPlayer *player, yxTimeline *timeline, int frame);
void yxTimeline_applyFrame(yxPlayer *player, yxTimeline *timeline, yxMovieClip *clip);
void yxTimeline_startFrameSounds(yxPlayer *player, yxTimeline *timeline, yxMovieClip *clip);
void yxTimeline_queueFrameActions(yxPlayer *player, yxTimeline *timeline, yxMovieClip *clip,
                                  int frame);
