// The dirty rectangles of a frame, in render units. Adding a rectangle merges it into the first
// entry it touches or overlaps, and that grown entry swallows the later entries it then meets
// (one forward pass: entries before it are not looked at again). Swallowed entries stay in the
// array as empty rectangles until the next clip pass drops them.
#pragma once

#include "yx_geometry.h"

#include <cstdint>
#include <vector>

constexpr int32_t UPDATE_LIST_GROWTH = 4; // the array grows by this many entries at a time

struct yxUpdateList {
    int32_t capacity;          // entries the array holds; grows by 4, never shrinks
    int32_t nRects;            // entries in use
    std::vector<yxRect> rects; // capacity entries, the first nRects in use
};

yxUpdateList *yxUpdateList_new();
void yxUpdateList_free(yxUpdateList *list);
// Forgets every entry; the array is kept.
void yxUpdateList_clear(yxUpdateList *list);
void yxUpdateList_add(yxUpdateList *list, yxRect rect);
// Keeps, in order, the intersection with stage of every entry that intersects it; drops the rest
// (the empty entries among them) and compacts the array.
void yxUpdateList_clip(yxUpdateList *list, yxRect stage);
void yxUpdateList_alignToPixels(yxUpdateList *list);
bool yxUpdateList_intersects(const yxUpdateList *list, yxRect rect);
// Hands out the array (null before the first add) and the count; either pointer may be null.
void yxUpdateList_getRects(yxUpdateList *list, yxRect **rects, int *count);
