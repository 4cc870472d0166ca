// The display list and its drawables: depth order, replacing and removing at a depth, deferred
// destruction, the update pass and its dirty areas, rendering front to back inside the update
// rectangles, and hit testing.
#include "raster_test_support.h"
#include "yx_display_list.h"
#include "yx_drawable.h"
#include "yx_instantiate.h"
#include "yx_shape_character.h"
#include "yx_update_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A drawable that records what is done to it and takes the bounds it is given.
std::vector<std::string> &events() {
    // The probes' operations are plain function pointers without captures, so all probes write to
    // this one log. The fixture empties it before each test, which also drops what freeing the
    // previous list recorded.
    static std::vector<std::string> log;
    return log;
}

struct Probe : yxDrawable {
    // The bounds the probe takes on in the next update pass. Until then its real bounds stay as
    // they were created, as with a placed shape.
    yxRect nextBounds = {YX_RECT_EMPTY, 0, 0, 0};
};

Probe *newProbe(yxRect bounds = yxRect_set(0, 1024, 0, 1024)) {
    // The braces set the members without a default to zero, so links, flags and operations not
    // assigned below start out null.
    auto *p = new Probe{};
    p->type = DRAWABLE_SHAPE + 100; // a kind of its own: no hit test
    p->nextBounds = bounds;
    // Ignores the update list and the matrix. A rectangle that turns up in a test with probes
    // therefore comes from the display list's own work, not from the drawable.
    p->updateBounds = [](yxDrawable *d, yxUpdateList *, yxMatrix) {
        d->bounds = static_cast<Probe *>(d)->nextBounds;
    };
    p->render = [](yxDrawable *d, yxImage *, yxUpdateList *, yxMatrix, yxCXform, yxRect) {
        events().push_back("render " + std::to_string(d->depth));
    };
    // The list owns a drawable once it is inserted and calls this exactly when it lets go of it,
    // so the event marks the moment of destruction. The depth is read before the delete.
    p->destroy = [](yxDrawable *d) {
        events().push_back("destroy " + std::to_string(d->depth));
        delete static_cast<Probe *>(d);
    };
    return p;
}

struct ListDeleter {
    void operator()(yxDisplayList *list) const { yxDisplayList_free(list); }
};
using ListPtr = std::unique_ptr<yxDisplayList, ListDeleter>;

struct UpdatesDeleter {
    void operator()(yxUpdateList *list) const { yxUpdateList_free(list); }
};
using UpdatesPtr = std::unique_ptr<yxUpdateList, UpdatesDeleter>;

struct CharacterDeleter {
    void operator()(yxShapeCharacter *c) const { c->destroy(c); }
};
using CharacterPtr = std::unique_ptr<yxShapeCharacter, CharacterDeleter>;

// The fixture's list outlives the characters a test body creates, because locals go first.
// Destroying a drawable must therefore not touch its character.
class DisplayList : public ::testing::Test {
protected:
    void SetUp() override { events().clear(); }
    ListPtr list{yxDisplayList_new()};
    UpdatesPtr updates{yxUpdateList_new()};
};

// The array belongs to the update list, so the rectangles are copied out and nothing is freed
// here. Empty ones are dropped, which lets tests compare only areas that cover something.
std::vector<yxRect> rectsOf(yxUpdateList *updates) {
    yxRect *rects = nullptr;
    int count = 0;
    yxUpdateList_getRects(updates, &rects, &count);
    std::vector<yxRect> kept;
    for (int i = 0; i < count; i++)
        if (!yxRect_isEmpty(rects[i])) kept.push_back(rects[i]);
    return kept;
}

// Depths from first to last, checked against the walk from last to first.
std::vector<int> depthsOf(const yxDisplayList *list) {
    std::vector<int> forward;
    std::vector<int> backward;
    const yxDrawable *prev = nullptr;
    for (const yxDrawable *d = list->first; d; prev = d, d = d->next) {
        // Each back link must name the node just visited, null for the first one. This catches an
        // insertion or removal that repairs only one direction of the chain.
        EXPECT_EQ(d->prev, prev);
        forward.push_back(d->depth);
    }
    EXPECT_EQ(list->last, prev);
    // Adding at the front turns the walk from the end round, so both vectors read in the same
    // direction and must be equal.
    for (const yxDrawable *d = list->last; d; d = d->prev)
        backward.insert(backward.begin(), d->depth);
    EXPECT_EQ(forward, backward);
    return forward;
}

// A shape character holding one solid square from (x0, y0) to (x1, y1) in pixels.
CharacterPtr squareCharacter(uint32_t colour, double x0, double y0, double x1, double y1) {
    ShapePtr shape = shapeWithFills({colour});
    addPolygon(shape.get(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 0, -1);
    yxShape_end(shape.get());
    // The release hands the shape to the character, which frees it in its destroy; keeping it in
    // the smart pointer as well would free it twice.
    return CharacterPtr(yxShapeCharacter_new(shape.release()));
}

yxDrawable *placeSquare(yxDisplayList *list, yxShapeCharacter *character, int depth,
                        int clipDepth = -1) {
    // A clip depth of -1 places an ordinary drawable, any depth number makes it a mask. The list
    // owns the result, and callers only borrow the pointer.
    yxDrawable *d = yxDisplayList_place(nullptr, list, character, depth, clipDepth);
    EXPECT_NE(d, nullptr);
    return d;
}

// Clips the update rectangles to the image, aligns them to pixels, clears and redraws each.
void redraw(yxDisplayList *list, yxUpdateList *updates, yxImage *image) {
    // Alignment can widen a rectangle past the image edge again, so the clip is repeated after it.
    // Clearing and drawing then stay inside the image.
    yxUpdateList_clip(updates, wholeImage(image));
    yxUpdateList_alignToPixels(updates);
    yxUpdateList_clip(updates, wholeImage(image));
    // Works on a copy of the rectangles, as the list itself is passed on to the renderer. Each
    // area is cleared first, so that places a shape has left do not keep its old pixels.
    for (const yxRect &rect : rectsOf(updates)) {
        yxImage_clearRect(image, rect);
        yxDisplayList_render(list, image, updates, yxMatrix_identity, yxCXform_identity, rect);
    }
}

uint32_t pixel(const yxImage *image, int x, int y) { return yxImage_getRow(image, y)[x]; }

TEST_F(DisplayList, InsertionKeepsDepthsInOrderWhateverTheOrderOfArrival) {
    const std::vector<std::vector<int>> arrivals = {
        {5, 1, 3}, {1, 3, 5}, {5, 3, 1}, {3, 5, 1}, {2, 9, 4, 7, 1, 8}};
    for (const std::vector<int> &depths : arrivals) {
        // A fresh list for each order of arrival. The orders cover insertion at the front, at the
        // back and between two neighbours.
        ListPtr l(yxDisplayList_new());
        for (int depth : depths)
            yxDisplayList_insert(l.get(), newProbe(), depth, -1);
        std::vector<int> sorted = depths;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(depthsOf(l.get()), sorted);
        for (int depth : depths) {
            ASSERT_NE(yxDisplayList_find(l.get(), depth), nullptr);
            EXPECT_EQ(yxDisplayList_find(l.get(), depth)->depth, depth);
        }
        // None of the cases uses 6, 0 or 10: they stand for a gap or the end, a place before the
        // first drawable and one past the last.
        EXPECT_EQ(yxDisplayList_find(l.get(), 6), nullptr);
        EXPECT_EQ(yxDisplayList_find(l.get(), 0), nullptr);
        EXPECT_EQ(yxDisplayList_find(l.get(), 10), nullptr);
    }
}

TEST_F(DisplayList, InsertingAtAnOccupiedDepthReplacesTheDrawableInItsPlace) {
    // Replacing at the low end, in the middle and at the high end of the chain.
    for (int depth : {1, 3, 5}) {
        events().clear();
        ListPtr l(yxDisplayList_new());
        UpdatesPtr u(yxUpdateList_new());
        // The depth also sets the place, so each area can be told apart: depth 3 covers x from
        // 12288 to 13312.
        for (int d : {1, 3, 5})
            yxDisplayList_insert(l.get(), newProbe(yxRect_set(d * 4096, d * 4096 + 1024, 0, 1024)),
                                 d, -1);
        // This pass gives the probes their bounds. The old one's area can be reported later only
        // if it has bounds by then; no update list is given, since these areas are of no interest.
        yxDisplayList_update(l.get(), nullptr, yxMatrix_identity);
        yxDrawable *old = yxDisplayList_find(l.get(), depth);
        Probe *fresh = newProbe();
        yxDisplayList_insert(l.get(), fresh, depth, -1);
        EXPECT_EQ(depthsOf(l.get()), (std::vector<int>{1, 3, 5}));
        EXPECT_EQ(yxDisplayList_find(l.get(), depth), fresh);
        EXPECT_EQ(l->removed, old);
        EXPECT_TRUE(events().empty()); // the old one waits for the update pass
        yxDisplayList_update(l.get(), u.get(), yxMatrix_identity);
        EXPECT_EQ(events(), std::vector<std::string>{"destroy " + std::to_string(depth)});
        // Only the area of the replaced drawable appears, once. The new one lies elsewhere, but a
        // probe reports no area of its own.
        EXPECT_EQ(rectsOf(u.get()),
                  std::vector<yxRect>{yxRect_set(depth * 4096, depth * 4096 + 1024, 0, 1024)});
    }
}

TEST_F(DisplayList, PlacingACharacterThatCannotBePlacedInsertsNothing) {
    // A type without an instantiate operation, and a shape character without a shape.
    yxCharacter sound;
    sound.type = CHARACTER_SOUND;
    EXPECT_EQ(yxDisplayList_place(nullptr, list.get(), &sound, 1, -1), nullptr);
    EXPECT_EQ(list->first, nullptr);
    CharacterPtr noShape(yxShapeCharacter_new(nullptr));
    EXPECT_EQ(yxDisplayList_place(nullptr, list.get(), noShape.get(), 1, -1), nullptr);
    // A refused placement must leave the list as it was, with no empty entry at the depth.
    EXPECT_EQ(list->first, nullptr);
    // The shape operation refuses what is not a shape.
    yxCharacter notAShape;
    notAShape.type = CHARACTER_SOUND;
    EXPECT_EQ(yxShapeDrawable_instantiate(nullptr, &notAShape), nullptr);
}

TEST_F(DisplayList, PlacedShapeKnowsItsCharacterDepthAndIdentityPlacement) {
    CharacterPtr character = squareCharacter(RED, 0, 0, 4, 4);
    yxDrawable *d = placeSquare(list.get(), character.get(), 7, 9);
    EXPECT_EQ(d->type, DRAWABLE_SHAPE);
    EXPECT_EQ(d->character, character.get());
    EXPECT_EQ(yxDrawable_getDepth(d), 7);
    EXPECT_EQ(d->clipDepth, 9);
    EXPECT_EQ(yxDrawable_getMatrix(d), yxMatrix_identity);
    EXPECT_EQ(yxDrawable_getCXform(d), yxCXform_identity);
    // Placing does not work out any bounds; they stay empty until the first update pass. Hit tests
    // and rendering therefore need that pass before them.
    EXPECT_TRUE(yxRect_isEmpty(yxDrawable_getBounds(d)));
    EXPECT_EQ(d->reserved, nullptr);
}

TEST_F(DisplayList, RemovedDrawableIsDestroyedInTheNextPassAndItsAreaAddedOnce) {
    yxDisplayList_insert(list.get(), newProbe(yxRect_set(0, 2048, 0, 2048)), 1, -1);
    yxDisplayList_insert(list.get(), newProbe(yxRect_set(8192, 9216, 0, 1024)), 2, -1);
    yxDisplayList_update(list.get(), updates.get(), yxMatrix_identity);
    EXPECT_TRUE(rectsOf(updates.get()).empty()); // probes report no areas of their own

    yxDisplayList_removeDepth(list.get(), 2);
    yxDisplayList_removeDepth(list.get(), 4); // nothing there
    EXPECT_EQ(depthsOf(list.get()), std::vector<int>{1});
    // Removal only takes the drawable off the chain. It has to live until the next pass, which
    // still reads its bounds to know what area to redraw.
    EXPECT_TRUE(events().empty());

    yxDisplayList_update(list.get(), updates.get(), yxMatrix_identity);
    EXPECT_EQ(events(), std::vector<std::string>{"destroy 2"});
    EXPECT_EQ(rectsOf(updates.get()), std::vector<yxRect>{yxRect_set(8192, 9216, 0, 1024)});
    EXPECT_EQ(list->removed, nullptr);
    // The list's bounds are gathered anew in each pass, so they shrink back to the drawable that
    // is left.
    EXPECT_EQ(list->bounds, yxRect_set(0, 2048, 0, 2048));

    // Rectangles pile up in the update list until it is cleared. Without this line the area from
    // the previous pass would hide whether the next one adds anything.
    yxUpdateList_clear(updates.get());
    yxDisplayList_update(list.get(), updates.get(), yxMatrix_identity);
    EXPECT_EQ(events().size(), 1u);
    EXPECT_TRUE(rectsOf(updates.get()).empty());
}

TEST_F(DisplayList, FreeDestroysListedAndRemovedDrawables) {
    yxDisplayList *l = yxDisplayList_new();
    for (int depth : {1, 2, 3})
        yxDisplayList_insert(l, newProbe(), depth, -1);
    // Depth 2 is now waiting among the removed drawables. Freeing the list has to walk both
    // chains, or this one would never be destroyed.
    yxDisplayList_removeDepth(l, 2);
    yxDisplayList_free(l);
    std::vector<std::string> destroyed = events();
    // Sorted because the order in which the two chains are freed does not matter here.
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(destroyed, (std::vector<std::string>{"destroy 1", "destroy 2", "destroy 3"}));
}

TEST_F(DisplayList, RemoveUnkeptRemovesWhatTheFrameDidNotKeep) {
    for (int depth : {1, 2, 3, 4})
        yxDisplayList_insert(list.get(), newProbe(), depth, -1);
    yxDrawable_markKept(yxDisplayList_find(list.get(), 2));
    yxDrawable_markKept(yxDisplayList_find(list.get(), 4));
    yxDisplayList_removeUnkept(list.get());
    EXPECT_EQ(depthsOf(list.get()), (std::vector<int>{2, 4}));
    // Sweeping also takes the mark off the survivors, so a mark lasts for one frame only and has
    // to be set again to keep the drawable.
    EXPECT_EQ(yxDisplayList_find(list.get(), 2)->flags, 0);
    // The next frame that keeps nothing removes the rest.
    yxDisplayList_removeUnkept(list.get());
    EXPECT_EQ(list->first, nullptr);
    EXPECT_EQ(list->last, nullptr);
    yxDisplayList_update(list.get(), updates.get(), yxMatrix_identity);
    // Depths 1 and 3 come from the first sweep, 2 and 4 from the second. All four waited for this
    // one pass.
    EXPECT_EQ(events().size(), 4u);
}

TEST_F(DisplayList, UpdatePassAddsOnlyTheOldAndNewAreasOfAMovedShape) {
    CharacterPtr a = squareCharacter(RED, 0, 0, 2, 2);
    CharacterPtr b = squareCharacter(BLUE, 20, 0, 22, 2);
    yxDrawable *da = placeSquare(list.get(), a.get(), 1);
    yxDrawable *db = placeSquare(list.get(), b.get(), 2);

    // First pass: both shapes appear.
    yxDisplayList_update(list.get(), updates.get(), yxMatrix_identity);
    const yxRect boundsA = yxDrawable_getBounds(da);
    const yxRect boundsB = yxDrawable_getBounds(db);
    EXPECT_FALSE(yxRect_isEmpty(boundsA));
    EXPECT_EQ(rectsOf(updates.get()), (std::vector<yxRect>{boundsA, boundsB}));
    EXPECT_EQ(list->bounds, yxRect_union(boundsA, boundsB));

    // Nothing changed: no rectangles.
    yxUpdateList_clear(updates.get());
    yxDisplayList_update(list.get(), updates.get(), yxMatrix_identity);
    EXPECT_TRUE(rectsOf(updates.get()).empty());

    // Shape a moves 10 pixels right: its old and its new area, nothing of b.
    yxDrawable_setMatrix(da, yxMatrix_init(1024, 0, 0, 1024, px(10), 0));
    EXPECT_EQ(da->flags, 0); // a matrix change alone does not set the changed flag
    yxUpdateList_clear(updates.get());
    yxDisplayList_update(list.get(), updates.get(), yxMatrix_identity);
    const yxRect movedA = yxRect_offset(boundsA, px(10), 0);
    EXPECT_EQ(yxDrawable_getBounds(da), movedA);
    // The old area comes before the new one. Both are needed: the first to show what was behind
    // the shape, the second to draw it in its new place.
    EXPECT_EQ(rectsOf(updates.get()), (std::vector<yxRect>{boundsA, movedA}));
    EXPECT_EQ(list->bounds, yxRect_union(movedA, boundsB));

    // The parent matrix reaches every drawable.
    yxUpdateList_clear(updates.get());
    // A change of the parent matrix moves drawables whose own matrix stayed the same, so the pass
    // has to compare resulting bounds and not just look for changed flags.
    yxDisplayList_update(list.get(), updates.get(), yxMatrix_init(1024, 0, 0, 1024, 0, px(5)));
    EXPECT_EQ(yxDrawable_getBounds(db), yxRect_offset(boundsB, 0, px(5)));
    // The drawables report in depth order, each with its old area and then its new one. Shape a
    // starts from where the earlier move had left it.
    EXPECT_EQ(rectsOf(updates.get()),
              (std::vector<yxRect>{movedA, yxRect_offset(movedA, 0, px(5)), boundsB,
                                   yxRect_offset(boundsB, 0, px(5))}));
}

TEST_F(DisplayList, ColourTransformChangeMarksTheAreaOnceAndAnEqualOneNothing) {
    CharacterPtr a = squareCharacter(RED, 0, 0, 2, 2);
    yxDrawable *d = placeSquare(list.get(), a.get(), 1);
    // A first pass without an update list settles the shape, so its appearance does not count as a
    // change below.
    yxDisplayList_update(list.get(), nullptr, yxMatrix_identity);

    yxDrawable_setCXform(d, yxCXform_identity, 1);
    // Setting an equal transform must not raise the flag, or a script repeating the same colour
    // each frame would cause a redraw each time.
    EXPECT_EQ(d->flags & DRAWABLE_CHANGED, 0);
    yxDisplayList_update(list.get(), updates.get(), yxMatrix_identity);
    EXPECT_TRUE(rectsOf(updates.get()).empty());

    // A factor of 256 leaves a channel as it is, so 128 halves the first one, red. The bounds do
    // not change, and only the flag can tell the pass to redraw the area.
    const yxCXform half = yxCXform_init(128, 256, 256, 256, 0, 0, 0, 0);
    yxDrawable_setCXform(d, half, 1);
    EXPECT_EQ(yxDrawable_getCXform(d), half);
    EXPECT_NE(d->flags & DRAWABLE_CHANGED, 0);
    yxDisplayList_update(list.get(), updates.get(), yxMatrix_identity);
    EXPECT_EQ(rectsOf(updates.get()), std::vector<yxRect>{yxDrawable_getBounds(d)});
    // The pass takes the flag off once the area is added; left on, it would add the same area in
    // every later pass.
    EXPECT_EQ(d->flags, 0);

    yxUpdateList_clear(updates.get());
    yxDisplayList_update(list.get(), updates.get(), yxMatrix_identity);
    EXPECT_TRUE(rectsOf(updates.get()).empty());
}

TEST_F(DisplayList, RenderDrawsFromTheHighestDepthDownSkippingMasksAndMissedDrawables) {
    yxDisplayList_insert(list.get(), newProbe(), 1, -1);
    yxDisplayList_insert(list.get(), newProbe(), 3, -1);
    yxDisplayList_insert(list.get(), newProbe(), 2, -1);
    yxDisplayList_insert(list.get(), newProbe(), 4, 5);                                 // a mask
    // The image ends at 4 * 1024 = 4096 and this probe starts at 8192, so it lies outside the area
    // being drawn.
    yxDisplayList_insert(list.get(), newProbe(yxRect_set(8192, 9216, 0, 1024)), 6, -1); // missed
    // Needed before rendering: it gives the probes the bounds by which the renderer decides which
    // of them are missed.
    yxDisplayList_update(list.get(), nullptr, yxMatrix_identity);
    ImagePtr image = blankImage(4, 4);
    yxDisplayList_render(list.get(), image.get(), updates.get(), yxMatrix_identity,
                         yxCXform_identity, wholeImage(image.get()));
    EXPECT_EQ(events(), (std::vector<std::string>{"render 3", "render 2", "render 1"}));
}

TEST_F(DisplayList, FrontShapeCoversTheOneBehindIt) {
    CharacterPtr back = squareCharacter(RED, 0, 0, 6, 6);
    CharacterPtr front = squareCharacter(BLUE, 3, 3, 8, 8);
    // The front square is placed first on purpose of the check: depth decides what covers what,
    // not the order of placing.
    placeSquare(list.get(), front.get(), 2);
    placeSquare(list.get(), back.get(), 1);
    yxDisplayList_update(list.get(), nullptr, yxMatrix_identity);
    ImagePtr image = blankImage(8, 8);
    yxDisplayList_render(list.get(), image.get(), updates.get(), yxMatrix_identity,
                         yxCXform_identity, wholeImage(image.get()));
    EXPECT_EQ(pixel(image.get(), 1, 1), RED);
    EXPECT_EQ(pixel(image.get(), 4, 4), BLUE); // both cover it: depth 2 wins
    EXPECT_EQ(pixel(image.get(), 7, 7), BLUE);
    // This corner lies in neither square and must keep the blank image's value.
    EXPECT_EQ(pixel(image.get(), 7, 0), 0u);
}

TEST_F(DisplayList, ColourTransformsOfParentAndDrawableBothApply) {
    CharacterPtr square = squareCharacter(0xffffffff, 0, 0, 4, 4);
    yxDrawable *d = placeSquare(list.get(), square.get(), 1);
    // White loses red here and green through the parent's transform below, which leaves pure blue.
    // With only one of the two applied the pixel would be cyan or magenta.
    yxDrawable_setCXform(d, yxCXform_init(0, 256, 256, 256, 0, 0, 0, 0), 1); // no red
    yxDisplayList_update(list.get(), nullptr, yxMatrix_identity);
    ImagePtr image = blankImage(4, 4);
    yxDisplayList_render(list.get(), image.get(), updates.get(), yxMatrix_identity,
                         yxCXform_init(256, 0, 256, 256, 0, 0, 0, 0), // no green
                         wholeImage(image.get()));
    EXPECT_EQ(pixel(image.get(), 2, 2), BLUE);
}

TEST_F(DisplayList, RedrawingOnlyTheUpdateRectanglesGivesTheFullPicture) {
    CharacterPtr still = squareCharacter(RED, 0, 0, 4, 4);
    CharacterPtr moving = squareCharacter(BLUE, 8, 0, 12, 4);
    CharacterPtr gone = squareCharacter(RED, 0, 10, 4, 14);
    placeSquare(list.get(), still.get(), 1);
    yxDrawable *mover = placeSquare(list.get(), moving.get(), 2);
    placeSquare(list.get(), gone.get(), 3);
    ImagePtr image = blankImage(16, 16);
    yxDisplayList_update(list.get(), updates.get(), yxMatrix_identity);
    redraw(list.get(), updates.get(), image.get());

    // Mark a pixel no update rectangle of the next frame touches.
    yxImage_getRow(image.get(), 15)[15] = 0x12345678;
    // The square moves 6 pixels down, from rows 0 to 3 to rows 6 to 9. Its old and new areas do
    // not overlap, so the cleared and the redrawn part can be checked separately.
    yxDrawable_setMatrix(mover, yxMatrix_init(1024, 0, 0, 1024, 0, px(6)));
    yxDisplayList_removeDepth(list.get(), 3);
    yxUpdateList_clear(updates.get());
    yxDisplayList_update(list.get(), updates.get(), yxMatrix_identity);
    redraw(list.get(), updates.get(), image.get());

    ImagePtr full = blankImage(16, 16);
    // The reference picture: everything drawn at once on a blank image. A missing or too small
    // update rectangle shows up as a difference from it.
    yxDisplayList_render(list.get(), full.get(), updates.get(), yxMatrix_identity,
                         yxCXform_identity, wholeImage(full.get()));
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // The marked pixel differs from the reference by design and gets a check of its own
            // below.
            if (x == 15 && y == 15) continue;
            EXPECT_EQ(pixel(image.get(), x, y), pixel(full.get(), x, y)) << x << ", " << y;
        }
    EXPECT_EQ(pixel(image.get(), 15, 15), 0x12345678u); // outside every rectangle: untouched
    EXPECT_EQ(pixel(image.get(), 9, 1), 0u);            // where the mover was
    EXPECT_EQ(pixel(image.get(), 9, 7), BLUE);          // where it is
    EXPECT_EQ(pixel(image.get(), 1, 11), 0u);           // the removed square is gone
    EXPECT_EQ(pixel(image.get(), 1, 1), RED);
}

TEST_F(DisplayList, RenderStaysInsideTheClipRectangle) {
    CharacterPtr square = squareCharacter(RED, 0, 0, 8, 8);
    placeSquare(list.get(), square.get(), 1);
    yxDisplayList_update(list.get(), nullptr, yxMatrix_identity);
    ImagePtr image = blankImage(8, 8);
    // Left and top edges belong to the rectangle, right and bottom ones do not: columns 2 and 3 in
    // rows 3 and 4, four pixels in all, turn red.
    yxDisplayList_render(list.get(), image.get(), updates.get(), yxMatrix_identity,
                         yxCXform_identity, yxRect_set(px(2), px(4), px(3), px(5)));
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            const bool inside = x >= 2 && x < 4 && y >= 3 && y < 5;
            EXPECT_EQ(pixel(image.get(), x, y), inside ? RED : 0u) << x << ", " << y;
        }
}

TEST_F(DisplayList, HitTestFindsAnyDrawableMasksIncludedAndNoRemovedOne) {
    CharacterPtr left = squareCharacter(RED, 0, 0, 4, 4);
    CharacterPtr right = squareCharacter(BLUE, 10, 0, 14, 4);
    CharacterPtr mask = squareCharacter(RED, 0, 10, 4, 14);
    placeSquare(list.get(), left.get(), 1);
    placeSquare(list.get(), right.get(), 5);
    // A mask at depth 3. It is never drawn itself, but the hit test still counts it, as the point
    // (2, 12) shows.
    placeSquare(list.get(), mask.get(), 3, 4);
    yxDisplayList_update(list.get(), nullptr, yxMatrix_identity);
    struct Case {
        double x, y;
        int hit;
    };
    const std::vector<Case> cases = {{2, 2, 1}, {12, 2, 1},  {2, 12, 1},
                                     {7, 2, 0}, {12, 12, 0}, {-1, -1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(yxDisplayList_hitTest(list.get(), px(c.x), px(c.y)), c.hit) << c.x << ", " << c.y;
    yxDisplayList_removeDepth(list.get(), 5);
    // No update pass has run since the removal, so the drawable still exists. The hit test must
    // look at the listed chain only and not at those waiting to be destroyed.
    EXPECT_EQ(yxDisplayList_hitTest(list.get(), px(12), px(2)), 0);
    EXPECT_EQ(yxDisplayList_hitTest(list.get(), px(2), px(2)), 1);
}

TEST_F(DisplayList, MaskClipsTheListBoundsOfWhatItMasks) {
    yxDisplayList_insert(list.get(), newProbe(yxRect_set(0, 1000, 0, 1000)), 1, 3); // mask
    yxDisplayList_insert(list.get(), newProbe(yxRect_set(500, 5000, 500, 5000)), 2, -1);
    yxDisplayList_insert(list.get(), newProbe(yxRect_set(6000, 7000, 0, 100)), 3, -1);
    yxDisplayList_update(list.get(), nullptr, yxMatrix_identity);
    // Depth 2 is cut to 500..1000 by the mask. Depth 3 equals the clip depth and stays whole,
    // otherwise 7000 could not be the right edge. The mask's own bounds count as well, which puts
    // the left edge at 0.
    EXPECT_EQ(list->bounds, yxRect_set(0, 7000, 0, 1000));
}

TEST_F(DisplayList, SwappingDepthsExchangesPlacesButNotDepthNumbers) {
    struct Case {
        int a, b;
        std::vector<int> order; // depth numbers from first to last afterwards
    };
    const std::vector<Case> cases = {
        {2, 3, {1, 3, 2, 4}},                       // neighbours
        {3, 2, {1, 3, 2, 4}},                       // neighbours, given the other way round
        {1, 4, {4, 2, 3, 1}},                       // both ends
        {1, 3, {3, 2, 1, 4}}, {1, 2, {2, 1, 3, 4}}, // neighbours at the front
        {3, 4, {1, 2, 4, 3}},                       // neighbours at the back
        {2, 7, {1, 2, 3, 4}},                       // one missing: nothing happens
    };
    for (const Case &c : cases) {
        ListPtr l(yxDisplayList_new());
        for (int depth : {1, 2, 3, 4})
            yxDisplayList_insert(l.get(), newProbe(), depth, -1);
        yxDrawable *da = yxDisplayList_find(l.get(), c.a);
        // The two drawables trade places in the chain while their depth fields stay, so the chain
        // is no longer sorted by depth number. Neighbours are the delicate case, as each one's
        // links point at the other.
        yxDisplayList_swapDepths(l.get(), c.a, c.b);
        EXPECT_EQ(depthsOf(l.get()), c.order) << c.a << " <-> " << c.b;
        // Skips the case where one depth is missing, since nothing is swapped there and no flag is
        // expected.
        if (da && yxDisplayList_find(l.get(), c.b)) {
            EXPECT_EQ(yxDrawable_getDepth(da), c.a);
            // The bounds stay the same after a swap, so the flag is what makes the next pass
            // redraw the area in the new order.
            EXPECT_NE(da->flags & DRAWABLE_CHANGED, 0);
        }
    }
}

TEST_F(DisplayList, UnlinkAllAddsTheAreaOfEveryDrawable) {
    yxDisplayList_insert(list.get(), newProbe(yxRect_set(0, 1024, 0, 1024)), 1, -1);
    yxDisplayList_insert(list.get(), newProbe(yxRect_set(8192, 9216, 0, 1024)), 2, -1);
    yxDisplayList_update(list.get(), nullptr, yxMatrix_identity);
    // The areas go into the update list at once, with no pass afterwards. The update before it is
    // needed, as the probes have no bounds to report until then.
    yxDisplayList_unlinkAll(list.get(), updates.get());
    EXPECT_EQ(rectsOf(updates.get()),
              (std::vector<yxRect>{yxRect_set(0, 1024, 0, 1024), yxRect_set(8192, 9216, 0, 1024)}));
}

} // namespace
