// Per-frame display records of a movie or sprite. Each frame is a full snapshot: a new frame
// starts as a copy of the previous frame's place records, and the blocks of the frame change
// the copy, so any frame can be shown from its own records alone.
#pragma once

#include "yx_geometry.h"

#include <optional>
#include <string>
#include <vector>

struct yxAction;
struct yxCharacter;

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

// One placed character of a frame.
struct yxPlaceRecord {
    yxPlaceRecord *next = nullptr; // next record of the frame (higher or equal depth)
    int depth = -1;
    int ratio = -1;     // morph ratio 0..65535, or -1 for none
    int clipDepth = -1; // mask depth, or -1 for none
    std::optional<std::string> name;
    yxCharacter *character = nullptr;
    yxMatrix matrix = {1024, 0, 0, 1024, 0, 0};
    yxCXform cxform = {256, 256, 256, 256, 0, 0, 0, 0};
    // Clip event handlers by slot; shared by the copies of the record in later frames.
    yxAction *events[CLIPEVENT_SLOTS] = {};
};

struct yxFrame {
    yxPlaceRecord *records = nullptr; // ascending depth, owned
};

struct yxTimeline {
    std::vector<yxFrame> frames; // index 0 is the first frame; never empty
};

// A timeline with one empty frame.
yxTimeline *yxTimeline_new();
void yxTimeline_destroy(yxTimeline *timeline);
int yxTimeline_getFrameCount(const yxTimeline *timeline);
// Appends a frame whose place records are a copy of the last frame's.
void yxTimeline_addFrame(yxTimeline *timeline);
// The first record of the frame, or null (index out of range gives null).
const yxPlaceRecord *yxTimeline_getRecords(const yxTimeline *timeline, int frame);
