// Per-frame display records of a movie or sprite. Each frame is a full snapshot: a new frame
// starts as a copy of the previous frame's place records, and the blocks of the frame change
// the copy, so any frame can be shown from its own records alone. Records are always added to,
// changed in and removed from the last frame, the one being read.
#pragma once

#include "yx_action_ref.h"
#include "yx_geometry.h"
#include "yx_units.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct yxCharacter;
struct yxMovie;
struct yxSoundInfo;
struct yxStreamBlock;

// Clip event slots, numbered by the bit of the clip-event flags that selects them.
enum {
    CLIPEVENT_LOAD = 0,
    CLIPEVENT_ENTERFRAME = 1,
    CLIPEVENT_UNLOAD = 2,
    CLIPEVENT_MOUSEMOVE = 3,
    CLIPEVENT_MOUSEDOWN = 4,
    CLIPEVENT_MOUSEUP = 5,
    CLIPEVENT_KEYDOWN = 6,
    CLIPEVENT_KEYUP = 7,
    CLIPEVENT_DATA = 8,
    CLIPEVENT_SLOTS = 9,
};

// The clip event handlers of a place record by slot, the most recently read block first. Never
// changed once a record holds it: the copies of the record in later frames share it, and a
// record that gets more handlers gets a new set.
struct yxClipEvents {
    std::vector<yxActionRef> slots[CLIPEVENT_SLOTS];
};

// One placed character of a frame.
struct yxPlaceRecord {
    yxPlaceRecord *next = nullptr; // next record of the frame (higher or equal depth)
    int depth = -1;
    int ratio = -1;     // morph ratio 0..65535, or -1 for none
    int clipDepth = -1; // mask depth, or -1 for none
    std::optional<std::string> name;
    yxCharacter *character = nullptr;
    yxMatrix matrix = {YX_FIXED_ONE, 0, 0, YX_FIXED_ONE, 0, 0};
    yxCXform cxform = {256, 256, 256, 256, 0, 0, 0, 0};
    std::shared_ptr<const yxClipEvents> events; // clip event handlers, or null for none
};

// The handlers of one event slot of the record (empty for none or a slot out of range).
const std::vector<yxActionRef> &yxPlaceRecord_getEvents(const yxPlaceRecord *record, int slot);

struct yxFrame {
    yxPlaceRecord *records = nullptr; // ascending depth, owned
    std::vector<yxActionRef> actions; // DoAction blocks of the frame, in file order
    // The frame's SoundStreamBlock, or null; shared with the mixer while it is queued.
    std::shared_ptr<const yxStreamBlock> streamBlock;
    // StartSound records of the frame, the most recent first; shared with playing channels.
    std::vector<std::shared_ptr<yxSoundInfo>> sounds;
    // Sprites an ImportAssets block of the frame took from a library (owned there): their init
    // actions run when the frame is first entered, before its own actions.
    std::vector<yxMovie *> importedSprites;
};

struct yxTimeline {
    std::vector<yxFrame> frames; // index 0 is the first frame; never empty
    // DoInitAction code of the sprite this timeline belongs to; the last block read wins.
    yxActionRef initActions;
    // Whether a frame's StartSound records passed MAX_FRAME_SOUNDS and that was reported.
    bool soundLimitReported = false;
};

// A timeline with one empty frame.
yxTimeline *yxTimeline_new();
// Frees every frame's place records and actions, then the timeline.
void yxTimeline_destroy(yxTimeline *timeline);
int yxTimeline_getFrameCount(const yxTimeline *timeline);
// Place records of the last frame: what the next yxTimeline_addFrame copies.
int yxTimeline_lastFrameRecordCount(const yxTimeline *timeline);
// Appends a frame whose place records are a copy of the last frame's; it has no actions, no
// sounds and no stream block.
void yxTimeline_addFrame(yxTimeline *timeline);
// The frame, or null when the index is out of range.
const yxFrame *yxTimeline_getFrame(const yxTimeline *timeline, int frame);
// The first record of the frame, or null (index out of range gives null).
const yxPlaceRecord *yxTimeline_getRecords(const yxTimeline *timeline, int frame);

// The first record of the last frame with the depth, or null.
yxPlaceRecord *yxTimeline_findRecord(yxTimeline *timeline, int depth);
// A new default record with the depth, linked into the frame before the first record whose
// depth is equal or higher. Null when the frame index is out of range.
yxPlaceRecord *yxTimeline_insertRecord(yxTimeline *timeline, int depth, int frame);
// A button state's record: a new record with the character, matrix and cxform inserted at the
// depth into the frame (yxTimeline_insertRecord: a record already at that depth stays, after
// the new one). Returns the record, or null when the frame index is out of range.
yxPlaceRecord *yxTimeline_placeInFrame(yxTimeline *timeline, yxCharacter *character, int frame,
                                       int depth, yxMatrix matrix, yxCXform cxform);
// PlaceObject: finds or inserts the record at the depth in the last frame; sets the character
// only when one is given, always the matrix and cxform, the ratio and clip depth unless -1.
void yxTimeline_place(yxTimeline *timeline, yxCharacter *character, int depth, yxMatrix matrix,
                      yxCXform cxform, int ratio, int clipDepth);
// Unlinks and frees the first record of the last frame with the depth; nothing when none.
void yxTimeline_removeDepth(yxTimeline *timeline, int depth);
// The same, but only a record whose depth and character both match.
void yxTimeline_removeCharacterAtDepth(yxTimeline *timeline, const yxCharacter *character,
                                       int depth);
// Prepends a StartSound record to the last frame's sounds; past MAX_FRAME_SOUNDS records in the
// frame it is dropped (one warning a timeline).
void yxTimeline_addSound(yxTimeline *timeline, std::shared_ptr<yxSoundInfo> sound);
// Sets the last frame's stream block; one already there is replaced, with the warning
// "Timeline frame already has sound stream block".
void yxTimeline_setStreamBlock(yxTimeline *timeline, std::shared_ptr<const yxStreamBlock> block);
// Appends an action block to the last frame's actions.
void yxTimeline_addAction(yxTimeline *timeline, yxActionRef actions);
