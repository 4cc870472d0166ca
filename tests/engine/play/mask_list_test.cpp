// Masks in the display list: clip depths given on insertion in either order, the range ending
// below the clip depth, the mask never drawn, kinds that cannot mask or be masked reported, and
// masks and masked drawables removed, replaced, swapped and destroyed in every order without a
// link left behind (the sanitizer tree checks the last).
#include "raster_test_support.h"
#include "yx_display_list.h"
#include "yx_drawable.h"
#include "yx_shape_character.h"
#include "yx_update_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t GREEN = 0x00ff00ff;

struct ListDeleter {
    void operator()(yxDisplayList *list) const { yxDisplayList_free(list); }
};
using ListPtr = std::unique_ptr<yxDisplayList, ListDeleter>;

struct CharacterDeleter {
    void operator()(yxShapeCharacter *c) const { c->destroy(c); }
};
using CharacterPtr = std::unique_ptr<yxShapeCharacter, CharacterDeleter>;

CharacterPtr square(uint32_t colour, double x0, double y0, double x1, double y1) {
    ShapePtr shape = shapeWithFills({colour});
    addPolygon(shape.get(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 0, -1);
    yxShape_end(shape.get());
    return CharacterPtr(yxShapeCharacter_new(shape.release()));
}

yxDrawable *put(yxDisplayList *list, yxShapeCharacter *character, int depth, int clipDepth = -1) {
    yxDrawable *d = yxDisplayList_place(nullptr, list, character, depth, clipDepth);
    EXPECT_NE(d, nullptr);
    return d;
}

// An update pass, then the whole image drawn afresh.
ImagePtr draw(yxDisplayList *list, int width, int height) {
    yxUpdateList *updates = yxUpdateList_new();
    yxDisplayList_update(list, updates, yxMatrix_identity);
    ImagePtr image = blankImage(width, height);
    yxDisplayList_render(list, image.get(), updates, yxMatrix_identity, yxCXform_identity,
                         wholeImage(image.get()));
    yxUpdateList_free(updates);
    return image;
}

uint32_t pixel(const ImagePtr &image, int x, int y) { return yxImage_getRow(image.get(), y)[x]; }

// A drawable of any kind that draws a solid square 0..4 x 0..4 pixels with the renderer, so that
// what it draws shows whether a mask reached it; it takes no mask of its own.
struct Stand : yxDrawable {
    CharacterPtr character = square(BLUE, 0, 0, 4, 4);
    yxDrawable *shape = nullptr;
};

Stand *newStand(int type) {
    auto *s = new Stand{};
    s->type = type;
    s->shape = yxShapeDrawable_new(s->character->shape);
    s->updateBounds = [](yxDrawable *d, yxUpdateList *list, yxMatrix m) {
        yxDrawable *shape = static_cast<Stand *>(d)->shape;
        shape->updateBounds(shape, list, m);
        d->bounds = shape->bounds;
    };
    s->render = [](yxDrawable *d, yxImage *image, yxUpdateList *list, yxMatrix m, yxCXform c,
                   yxRect clip) {
        yxDrawable *shape = static_cast<Stand *>(d)->shape;
        shape->render(shape, image, list, m, c, clip);
    };
    s->destroy = [](yxDrawable *d) {
        auto *stand = static_cast<Stand *>(d);
        yxDrawable_destroy(stand->shape);
        delete stand;
    };
    return s;
}

class Masks : public ::testing::Test {
protected:
    // 12 x 12: the mask (green, never seen) covers columns 2..6 of rows 0..10; the shape at
    // depth 2 (red) rows 0..6 of every column; the one at depth 3 (blue) rows 6..9.
    CharacterPtr mask = square(GREEN, 2, 0, 6, 10);
    CharacterPtr red = square(RED, 0, 0, 12, 6);
    CharacterPtr blue = square(BLUE, 0, 6, 12, 9);
    CapturedMessages messages;
};

TEST_F(Masks, ShapeBelowTheClipDepthShowsOnlyInsideTheMaskInEveryOrderOfPlacing) {
    // Mask at depth 1 with clip depth 3: depth 2 is masked, depth 3 is not (the range ends
    // below the clip depth); the mask itself is never drawn.
    const std::vector<std::vector<int>> orders = {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}, {2, 1, 3}};
    for (const std::vector<int> &order : orders) {
        SCOPED_TRACE(testing::Message() << "placed " << order[0] << order[1] << order[2]);
        ListPtr list(yxDisplayList_new());
        for (int depth : order) {
            if (depth == 1) put(list.get(), mask.get(), 1, 3);
            if (depth == 2) put(list.get(), red.get(), 2);
            if (depth == 3) put(list.get(), blue.get(), 3);
        }
        ImagePtr image = draw(list.get(), 12, 12);
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 12; x++) {
                const bool inMask = x >= 2 && x < 6 && y < 10;
                uint32_t expected = 0;
                if (y >= 6 && y < 9) expected = BLUE;
                if (y < 6 && inMask) expected = RED;
                ASSERT_EQ(pixel(image, x, y), expected) << x << ", " << y;
            }
    }
    EXPECT_TRUE(messages.warnings().empty());
}

TEST_F(Masks, RemovingTheMaskShowsItsContentWhole) {
    ListPtr list(yxDisplayList_new());
    put(list.get(), mask.get(), 1, 3);
    put(list.get(), red.get(), 2);
    EXPECT_EQ(pixel(draw(list.get(), 12, 12), 8, 2), 0u);
    yxDisplayList_removeDepth(list.get(), 1);
    EXPECT_EQ(pixel(draw(list.get(), 12, 12), 8, 2), RED);
}

TEST_F(Masks, HitTestOfMaskedContentNeedsTheMask) {
    ListPtr list(yxDisplayList_new());
    yxDrawable *content = put(list.get(), red.get(), 2);
    put(list.get(), mask.get(), 1, 3);
    draw(list.get(), 12, 12);
    EXPECT_EQ(yxDrawable_hitTest(content, px(3), px(3)), 1);
    EXPECT_EQ(yxDrawable_hitTest(content, px(8), px(3)), 0);
}

TEST_F(Masks, KindsThatCannotBeMaskedAreReportedAndDrawnWhole) {
    struct Case {
        int type;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {DRAWABLE_TEXT, {"Unsupported mask target: 4"}},
        {DRAWABLE_BUTTON, {"Unsupported mask target: 3"}},
        {DRAWABLE_EDITTEXT, {"Unsupported mask target: 7"}},
        {DRAWABLE_MORPHSHAPE, {}}, // left as it is, without a word
    };
    CharacterPtr corner = square(GREEN, 0, 0, 1, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        messages.warnings().clear();
        ListPtr list(yxDisplayList_new());
        put(list.get(), corner.get(), 1, 3);
        yxDisplayList_insert(list.get(), newStand(c.type), 2, -1);
        EXPECT_EQ(messages.warnings(), c.warnings);
        ImagePtr image = draw(list.get(), 6, 6);
        EXPECT_EQ(pixel(image, 3, 3), BLUE) << "drawn unmasked";
        EXPECT_EQ(pixel(image, 0, 0), BLUE);
        // Unmasking a kind that was never masked says nothing.
        messages.warnings().clear();
        yxDisplayList_removeDepth(list.get(), 1);
        EXPECT_TRUE(messages.warnings().empty());
    }
}

TEST_F(Masks, OnlyShapesMaskOtherMasksAreReportedAndMaskNothing) {
    ListPtr list(yxDisplayList_new());
    yxDisplayList_insert(list.get(), newStand(DRAWABLE_EDITTEXT), 1, 3);
    put(list.get(), red.get(), 2);
    EXPECT_EQ(messages.warnings(), std::vector<std::string>{"Unsupported mask type: 7"});
    ImagePtr image = draw(list.get(), 12, 12);
    EXPECT_EQ(pixel(image, 8, 2), RED) << "content unmasked";
    EXPECT_EQ(pixel(image, 1, 1), RED) << "the mask is not drawn";
}

// Depths 1 (mask, clip depth 4), 2 and 3 (masked), 5 (after the range), with update and render
// passes between the steps of each sequence: the sanitizers see any link to a destroyed mask.
enum Step { REMOVE_MASK, REMOVE_2, REMOVE_3, REPLACE_MASK, REPLACE_2, SWAP_1_5, SWAP_2_5 };

TEST_F(Masks, RemovalReplacementAndSwapsInAnyOrderLeaveNoLinkBehind) {
    std::vector<std::vector<Step>> sequences;
    std::vector<Step> removals = {REMOVE_MASK, REMOVE_2, REMOVE_3};
    std::sort(removals.begin(), removals.end());
    do
        sequences.push_back(removals);
    while (std::next_permutation(removals.begin(), removals.end()));
    sequences.push_back({REPLACE_MASK, REMOVE_2, REMOVE_MASK});
    sequences.push_back({REPLACE_2, REMOVE_MASK, REPLACE_MASK});
    sequences.push_back({SWAP_1_5, REMOVE_MASK, REPLACE_2});
    sequences.push_back({SWAP_2_5, REMOVE_MASK});
    sequences.push_back({SWAP_2_5, REPLACE_MASK, SWAP_2_5, REMOVE_3});
    sequences.push_back({SWAP_1_5, SWAP_2_5}); // the list freed with its links in place
    sequences.push_back({REPLACE_MASK, REPLACE_MASK, REPLACE_2});
    for (const std::vector<Step> &steps : sequences) {
        ListPtr list(yxDisplayList_new());
        put(list.get(), mask.get(), 1, 4);
        put(list.get(), red.get(), 2);
        put(list.get(), blue.get(), 3);
        put(list.get(), red.get(), 5);
        draw(list.get(), 12, 12);
        bool masked = true;
        for (Step step : steps) {
            switch (step) {
            case REMOVE_MASK:
                yxDisplayList_removeDepth(list.get(), 1);
                masked = false;
                break;
            case REMOVE_2:
                yxDisplayList_removeDepth(list.get(), 2);
                break;
            case REMOVE_3:
                yxDisplayList_removeDepth(list.get(), 3);
                break;
            case REPLACE_MASK:
                put(list.get(), mask.get(), 1, 4);
                masked = true;
                break;
            case REPLACE_2:
                put(list.get(), red.get(), 2);
                break;
            case SWAP_1_5:
                yxDisplayList_swapDepths(list.get(), 1, 5);
                break;
            case SWAP_2_5:
                yxDisplayList_swapDepths(list.get(), 2, 5);
                break;
            }
            ImagePtr image = draw(list.get(), 12, 12);
            yxDisplayList_hitTest(list.get(), px(8), px(2));
            if (!masked && yxDisplayList_find(list.get(), 3)) {
                EXPECT_EQ(pixel(image, 8, 7), BLUE) << "unmasked once the mask is gone";
            }
        }
    }
}

} // namespace
