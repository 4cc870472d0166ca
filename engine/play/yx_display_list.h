// The display list of a movie clip (or of a button state): drawables ordered by depth, at most
// one per depth. Removed drawables wait on the removed chain until the next update pass has added
// their area to the update list; only then are they destroyed.
#pragma once

#include "yx_geometry.h"

struct yxCharacter;
struct yxDrawable;
struct yxImage;
struct yxPlayer;
struct yxUpdateList;

struct yxDisplayList {
    yxRect bounds = {YX_RECT_EMPTY, 0, 0, 0}; // union of the drawables' bounds after the last pass
    yxDrawable *first = nullptr;              // lowest depth
    yxDrawable *last = nullptr;               // highest depth
    yxDrawable *removed = nullptr;            // waiting for the next update pass, linked by next
};

yxDisplayList *yxDisplayList_new();
// Destroys every drawable still in the list and those waiting on the removed chain, then the
// record.
void yxDisplayList_free(yxDisplayList *list);
// Instantiates the character (the operation of its type) and inserts the drawable at depth: the new
// drawable, or null when the character cannot be placed.
yxDrawable *yxDisplayList_place(yxPlayer *player, yxDisplayList *list, yxCharacter *character,
                                int depth, int clipDepth);
// Links the drawable in at depth; a drawable already at that depth is removed. Masks: a drawable
// without a clip depth (-1) is masked by the first mask below it whose clip depth lies above its
// depth; a mask masks the drawables after it whose depths lie below its clip depth.
void yxDisplayList_insert(yxDisplayList *list, yxDrawable *drawable, int depth, int clipDepth);
// For a drawable that got its content after insertion (a new movie clip whose first frame has
// just run): the mask in force at its depth is given to it again, so that the shapes of that
// first frame are masked. Content placed later by the clip's own timeline is not.
void yxDisplayList_maskContent(yxDrawable *drawable);
// yxDrawable_setMask (drawable, mask) for every drawable of the list, in order (mask null:
// unmasks them).
void yxDisplayList_setMask(yxDisplayList *list, yxDrawable *mask);
// The drawable at depth, or null.
yxDrawable *yxDisplayList_find(const yxDisplayList *list, int depth);
void yxDisplayList_removeDepth(yxDisplayList *list, int depth);
// Unlinks the drawable and puts it on the removed chain; a movie clip is flagged removed and
// goes to its player's unload list instead. A removed mask unmasks the drawables after it whose
// depths lie below its clip depth.
void yxDisplayList_remove(yxDisplayList *list, yxDrawable *drawable);
// After a frame has been applied: clears the kept flag where set and removes every other drawable.
void yxDisplayList_removeUnkept(yxDisplayList *list);
// Adds the removed drawables' areas to list and destroys them, then updates every drawable under
// matrix and recomputes the list bounds (drawables under a mask clipped to the mask's bounds).
void yxDisplayList_update(yxDisplayList *list, yxUpdateList *updates, yxMatrix matrix);
// Draws from the highest depth down (front first; each drawable goes beneath what is there),
// skipping masks and drawables whose bounds miss clip.
void yxDisplayList_render(yxDisplayList *list, yxImage *image, yxUpdateList *updates,
                          yxMatrix matrix, yxCXform cxform, yxRect clip);
// 1 when any drawable, masks included, is hit at the device point (render units).
int yxDisplayList_hitTest(const yxDisplayList *list, int32_t x, int32_t y);
// Exchanges the places in the chain of the drawables at depths a and b (nothing when either is
// missing); both keep their depth numbers and get the changed flag.
void yxDisplayList_swapDepths(yxDisplayList *list, int a, int b);
// For a list leaving the stage: nested movie clips are unlinked by the clip runtime, every other
// drawable has its area added to updates.
void yxDisplayList_unlinkAll(yxDisplayList *list, yxUpdateList *updates);
