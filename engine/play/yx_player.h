// The player: the one object a host creates to play an SWF file into a pixel buffer. It ties
// together the stream and parsed movie, the root clip, the render target and its dirty
// rectangles, and the lists of the frame cycle (active clips, the action queue, clips to
// unload, clip event handlers). The host drives it once per frame: advance, run the actions
// until the queue is empty, render the changed areas. The player keeps no timer of its own.
#pragma once

#include "yx_action_ref.h"
#include "yx_geometry.h"
#include "yx_movie_loads.h"
#include "yx_quality.h"
#include "yx_units.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct yxAction;
struct yxActionObject;
struct yxActionState;
struct yxDrawable;
struct yxImage;
struct yxInputStream;
struct yxMovie;
struct yxMovieClip;
struct yxScriptHost;
struct yxSoundMixer;
struct yxUpdateList;

// The widest image the rasteriser's row buffers can draw.
constexpr int PLAYER_MAX_WIDTH = YX_MAX_COLUMNS;

// Clip event handler lists.
enum {
    CLIPHANDLER_MOUSEMOVE = 0,
    CLIPHANDLER_MOUSEDOWN = 1,
    CLIPHANDLER_MOUSEUP = 2,
    CLIPHANDLER_KEYDOWN = 3,
    CLIPHANDLER_KEYUP = 4,
    CLIPHANDLER_ENTERFRAME = 5,
    CLIPHANDLER_LISTS = 6,
};

// One action block waiting to run, and the object it runs on.
struct yxQueuedAction {
    yxActionRef block;
    yxActionObject *target;
};

// A clip's handler for one event: queued on the clip's object when the event happens.
struct yxClipHandler {
    yxMovieClip *clip;
    std::vector<yxActionRef> actions;
};

struct yxPlayer {
    const yxScriptHost *scripts = nullptr;    // the script side, or null for none
    yxMovie *movie = nullptr;                 // the parsed file, owned by the stream
    yxMovieClip *root = nullptr;              // the root clip of level 0, owned
    yxSoundMixer *sounds = nullptr;           // event sounds and queued stream blocks, owned
    yxRect bounds = {YX_RECT_EMPTY, 0, 0, 0}; // the stage in render units
    yxMatrix fitMatrix = {0, 0, 0, 0, 0, 0};  // uniform scale fitting the movie into the image
    yxUpdateList *updates = nullptr;          // dirty rectangles of the current frame, owned
    yxImage *image = nullptr;                 // render target, not owned
    yxInputStream *stream = nullptr;          // owned
    int width = 0;
    int height = 0;
    float frameRate = 0;
    uint32_t backgroundColor = 0xFFFFFFFF; // 0xRRGGBBAA
    yxQuality quality = YX_QUALITY_LOW;    // the drawing of every render
    // The scripts' clock (getTimer): the wall clock, or with virtualClock the frames advanced so
    // far times the frame's length at the movie's rate (at least one frame a second).
    bool virtualClock = false;
    int64_t framesAdvanced = 0;
    yxMovieClip *dragTarget = nullptr;
    yxRect dragBounds = {YX_RECT_EMPTY, 0, 0, 0};
    std::string dropTarget; // slash path of the clip under the last dropped clip, or ""
    std::string moviePath;  // the path the movie was opened with (scripts' _url), or ""
    uint16_t lastKey = 0;
    bool keysDown[256] = {}; // by the low byte of the key code: held down
    int mouseX = 0;          // render units
    int mouseY = 0;
    yxDrawable *activeButton = nullptr;
    int mouseIsDown = 0;
    int pointerOver = 0;
    int liveClips = 0; // movie clips made and not yet destroyed
    bool clipLimitReported = false;
    // Clips that advance each frame; a null entry is a hole left by removal, dropped when the
    // list is compacted at the end of the action run.
    std::vector<yxMovieClip *> activeClips;
    std::deque<yxQueuedAction> actionQueue;
    // Removed clips, unlinked and destroyed after the actions.
    std::vector<yxMovieClip *> unloadClips;
    std::vector<yxClipHandler> clipEventHandlers[CLIPHANDLER_LISTS]; // newest first
    // The script state, owned (made by yx_initActionGlobals, freed by yx_destroyActionGlobals).
    yxActionState *script = nullptr;
    // Levels 1 and up (owned), drawn above the root in level order and stepped like it.
    std::map<int, yxMovieClip *> levels;
    // Loads scripts asked for, done before the next frame step (yx_movie_loads.h).
    std::vector<yxLoadRequest> loadRequests;
};

// A player for the open file drawing into image (not owned; the file must stay open), running
// its scripts through the script side given (null: none run). Null, with a warning, when the
// image is missing, wider than PLAYER_MAX_WIDTH or the file is missing. Hosts call yxPlayer_new
// (yx_engine.h), which gives the player the ActionScript side.
yxPlayer *yxPlayer_create(FILE *file, yxImage *image, const yxScriptHost *scripts);
// Reads the movie, makes the root clip, fits the movie into the image and fills the image with
// the background colour: 0, or -1 when the file is not a readable SWF (the image is untouched).
int yxPlayer_prepare(yxPlayer *player);
// One frame step: every active clip advances, enter-frame handlers are queued, then every active
// clip runs its frame (display changes applied, frame actions queued).
void yxPlayer_advanceFrame(yxPlayer *player);
// Runs the action queue until it is empty, then drops stopped and removed clips from the active
// list and unloads the removed ones. Returns 0; the argument has no effect.
int yxPlayer_runActions(yxPlayer *player, int unused);
// Redraws the areas that changed since the last render. The rectangles (render units, aligned to
// pixels) stay valid until the next render; either out pointer may be null.
void yxPlayer_render(yxPlayer *player, yxRect **rects, int *count);
// The folder the movie's own files are found in (imported libraries, loaded movies, variable
// files; yx_movie_files.h): set before yxPlayer_prepare, which reads the imports. Without one the
// movie brings no files.
void yxPlayer_setMovieFolder(yxPlayer *player, const char *folder);
// The path the movie was opened with, as scripts see it in _url ("file://" and the path); it is
// only stored, never looked up.
void yxPlayer_setMoviePath(yxPlayer *player, const char *path);
// Beyond the original design: a virtual clock for the scripts, advancing by one frame's length
// (1000 / frame rate ms) with each yxPlayer_advanceFrame instead of with the wall clock, so that
// a movie timing itself plays the same however fast the host plays it (the tools use it).
void yxPlayer_useVirtualClock(yxPlayer *player, bool on);
// The virtual clock in milliseconds: 0 during the first frame, then one frame's length more per
// frame; -1 when the player keeps the wall clock.
int64_t yxPlayer_virtualTime(const yxPlayer *player);
// The drawing quality of the renders from the next on (YX_QUALITY_LOW, the default, or
// YX_QUALITY_HIGH; yx_quality.h): a change redraws the whole stage at the next render.
void yxPlayer_setQuality(yxPlayer *player, yxQuality quality);
// Adopts a new image (its size may differ), refits the movie and redraws everything. Refuses an
// image wider than PLAYER_MAX_WIDTH with a warning (the old one stays).
void yxPlayer_resize(yxPlayer *player, yxImage *image);
void yxPlayer_destroy(yxPlayer *player);

// The frame cycle's lists, used by the clip runtime and the interpreter.
void yxPlayer_queueActions(yxPlayer *player, const std::vector<yxActionRef> &chain,
                           yxActionObject *target);
void yxPlayer_activateClip(yxPlayer *player, yxDrawable *clip);
void yxPlayer_deactivateClip(yxPlayer *player, yxMovieClip *clip);
void yxPlayer_unloadClip(yxPlayer *player, yxDrawable *clip);
// Takes the clip's handlers out of the six lists (at most one entry per list).
void yxPlayer_removeClipHandlers(yxPlayer *player, yxMovieClip *clip);
// Object.registerClass: the class function of the exported symbol of that name in the player's
// movie (nothing when the movie has no such export). The player keeps one reference to each
// registered class while it is registered.
void yxPlayer_registerClass(yxPlayer *player, const char *name, yxActionObject *classObject);
// Dragging, started and stopped by scripts: the clip that follows the pointer (brought under it
// first with lockCentre) and the rectangle (render units, in the parent's space; empty for
// none) that holds it. yxPlayer_mouseMove moves it.
void yxPlayer_startDrag(yxPlayer *player, yxMovieClip *clip, int lockCentre, yxRect bounds);
void yxPlayer_stopDrag(yxPlayer *player);
// A script's stopDrag: records the slash path of the clip under the pointer (not the dragged clip
// nor one inside it; "" for none) as the drop target, then stops. Clips being taken down stop
// the drag with yxPlayer_stopDrag, which looks at nothing.
void yxPlayer_dropDragged(yxPlayer *player);
// Clamps a stage point into the drag constraint, which is in the dragged clip's parent's
// coordinates (nothing without a drag or a constraint).
void yxPlayer_clampDragPoint(const yxPlayer *player, int32_t *x, int32_t *y);

// Pointer and key input from the host, positions in image pixels. Pointer events become button
// events (rollOver, press, release ...: their condition actions are queued) and run the clips'
// mouse handlers at once; key events set lastKey (16 bits) and run the key handlers. A move
// returns 1 when the pointer is over the active button afterwards.
int yxPlayer_mouseMove(yxPlayer *player, int x, int y);
void yxPlayer_mouseDown(yxPlayer *player);
void yxPlayer_mouseUp(yxPlayer *player, int x, int y);
void yxPlayer_keyDown(yxPlayer *player, int code);
void yxPlayer_keyUp(yxPlayer *player, int code);
// The front-most button whose hit area holds the point (image pixels), or null.
yxDrawable *yxPlayer_hitTest(yxPlayer *player, int x, int y);
// A button leaving the stage stops being the active one.
void yxPlayer_forgetButton(yxPlayer *player, yxDrawable *button);
// Sound output for a host: mixes the player's sounds into frames 0 to *count - 1 of buffer (two
// 32-bit accumulators a frame, added to; up to SOUND_MIX_ROOM frames more may be written) and
// sets *count to the furthest frame written. Returns 1.
int yxPlayer_mixSound(yxPlayer *player, int32_t *buffer, int *count);
// The frame counter of the log's frame lines (process-wide).
int yx_getFrameCounter();
