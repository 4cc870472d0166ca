// Dirty-rectangle list with merging on insertion.
#include "yx_update_list.h"

#include <cstddef>

yxUpdateList *yxUpdateList_new() { return new yxUpdateList{0, 0, {}}; }

void yxUpdateList_free(yxUpdateList *list) { delete list; }

// Only the count is reset; the storage stays for reuse, so entries from nRects on are stale.
void yxUpdateList_clear(yxUpdateList *list) { list->nRects = 0; }

void yxUpdateList_add(yxUpdateList *list, yxRect rect) {
    if (yxRect_isEmpty(rect)) return;
    for (int32_t i = 0; i < list->nRects; i++) {
        if (!yxRect_intersects(list->rects[i], rect)) continue;
        // With 0..10 and 20..30 listed on one axis, adding 5..25 gives 0..25 here, then 0..30 once
        // the second entry is absorbed.
        yxRect merged = yxRect_union(list->rects[i], rect);
        for (int32_t j = i + 1; j < list->nRects; j++) {
            if (!yxRect_intersects(merged, list->rects[j])) continue;
            merged = yxRect_union(merged, list->rects[j]);
            // Emptied rather than removed, so nRects does not drop and readers must expect empty
            // entries.
            list->rects[j] = yxRect_empty();
        }
        list->rects[i] = merged;
        return;
    }
    // capacity equals the vector's size, so a slot below it can be written directly.
    if (list->nRects == list->capacity) {
        list->capacity += UPDATE_LIST_GROWTH;
        list->rects.resize(static_cast<std::size_t>(list->capacity));
    }
    list->rects[list->nRects++] = rect;
}

void yxUpdateList_clip(yxUpdateList *list, yxRect stage) {
    int32_t kept = 0;
    for (int32_t i = 0; i < list->nRects; i++) {
        if (!yxRect_intersects(list->rects[i], stage)) continue;
        // kept never passes i, so compacting in place overwrites no unread entry.
        list->rects[kept++] = yxRect_intersection(list->rects[i], stage);
    }
    list->nRects = kept;
}

void yxUpdateList_alignToPixels(yxUpdateList *list) {
    for (int32_t i = 0; i < list->nRects; i++)
        list->rects[i] = yxRect_alignToPixels(list->rects[i]);
}

bool yxUpdateList_intersects(const yxUpdateList *list, yxRect rect) {
    for (int32_t i = 0; i < list->nRects; i++)
        if (yxRect_intersects(rect, list->rects[i])) return true;
    return false;
}

void yxUpdateList_getRects(yxUpdateList *list, yxRect **rects, int *count) {
    // The pointer is invalidated when a later add grows the storage. Read only count entries:
    // after a clear it can be non-null with a count of 0.
    if (rects) *rects = list->rects.empty() ? nullptr : list->rects.data();
    if (count) *count = list->nRects;
}
