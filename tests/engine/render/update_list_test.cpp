// Update lists: merging on insertion (touching counts, one forward pass), growth by 4, clipping
// to the stage and pixel alignment.
#include "render_test_support.h"
#include "yx_update_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The marker in xMin alone makes a rectangle empty. The zeros matter to these tests because
// comparison goes field by field, and this is the exact form a merge leaves in a vacated slot.
const yxRect EMPTY = {YX_RECT_EMPTY, 0, 0, 0};

struct ListDeleter {
    void operator()(yxUpdateList *list) const { yxUpdateList_free(list); }
};
using ListPtr = std::unique_ptr<yxUpdateList, ListDeleter>;

// The entries in use, as handed out by yxUpdateList_getRects.
std::vector<yxRect> entries(yxUpdateList *list) {
    // The entries are copied, so the result stays valid when the list changes later. For an empty
    // list the pointer is null and the count 0, which gives an empty vector.
    yxRect *rects = nullptr;
    int count = -1;
    yxUpdateList_getRects(list, &rects, &count);
    return std::vector<yxRect>(rects, rects + count);
}

// Order matters: each rectangle is merged against what the earlier ones left behind.
ListPtr listOf(const std::vector<yxRect> &added) {
    ListPtr list(yxUpdateList_new());
    for (const yxRect &r : added)
        yxUpdateList_add(list.get(), r);
    return list;
}

// expected lists the slots as stored, including those emptied by merges, since these still count
// as entries until the list is clipped.
struct MergeCase {
    const char *name;
    std::vector<yxRect> added;
    std::vector<yxRect> expected;
};

TEST(UpdateListTest, MergingOnAdd) {
    const yxRect A = {0, 10, 0, 10};
    const yxRect B = {100, 110, 0, 10};
    // In the bridge case, {5, 105, 5, 6} meets A and slot 0 becomes {0, 105, 0, 10}. That now
    // reaches B at 100, so slot 0 grows to {0, 110, 0, 10} and B's slot is emptied. The result
    // stays in the first slot that was met.
    const MergeCase cases[] = {
        {"touching corners merge", {{0, 10, 0, 10}, {10, 20, 10, 20}}, {{0, 20, 0, 20}}},
        {"disjoint stay apart", {A, B}, {A, B}},
        {"a bridge merges both into the first", {A, B, {5, 105, 5, 6}}, {{0, 110, 0, 10}, EMPTY}},
        {"empty rectangles are not added", {A, EMPTY, {YX_RECT_EMPTY, 1, 2, 3}}, {A}},
        // C meets only B; the grown entry now covers A, which is not looked at again.
        {"one forward pass", {A, {100, 110, 0, 100}, {0, 105, 50, 60}}, {A, {0, 110, 0, 100}}},
        // The merged rectangle grows as it walks: D takes B, and then C touches the result.
        {"chain",
         {A, {20, 30, 0, 10}, {30, 40, 20, 30}, {5, 25, 0, 10}},
         {{0, 30, 0, 10}, EMPTY, {30, 40, 20, 30}}},
        // C touches neither A, B nor D, only the bounds they grew into.
        {"chain through grown bounds",
         {A, {20, 30, 0, 10}, {12, 18, 10, 20}, {5, 25, 0, 5}},
         {{0, 30, 0, 20}, EMPTY, EMPTY}},
        // An empty slot left by a merge is not reused.
        {"appends after empties",
         {A, B, {5, 105, 5, 6}, {500, 510, 0, 1}},
         {{0, 110, 0, 10}, EMPTY, {500, 510, 0, 1}}},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.name);
        ListPtr list = listOf(c.added);
        EXPECT_EQ(entries(list.get()), c.expected);
    }
}

TEST(UpdateListTest, GrowsByFour) {
    ListPtr list(yxUpdateList_new());
    EXPECT_EQ(list->capacity, 0);
    EXPECT_EQ(entries(list.get()).size(), 0u);
    // A non-null marker that is never dereferenced: finding null afterwards proves the call wrote
    // the pointer. Passing null for the count shows that either output may be left out.
    yxRect *rects = reinterpret_cast<yxRect *>(1);
    yxUpdateList_getRects(list.get(), &rects, nullptr);
    EXPECT_EQ(rects, nullptr);

    // Nothing is allocated up front. The first add makes room for 4, the fifth for 8 and the ninth
    // for 12.
    const int expectedCapacity[] = {4, 4, 4, 4, 8, 8, 8, 8, 12};
    for (int i = 0; i < 9; i++) {
        // The rectangles lie 90 units apart, so none merge and each add takes a new slot.
        yxUpdateList_add(list.get(), {i * 100, i * 100 + 10, 0, 10});
        EXPECT_EQ(list->capacity, expectedCapacity[i]) << "after " << i + 1;
        EXPECT_EQ(list->nRects, i + 1);
    }
    const std::vector<yxRect> all = entries(list.get());
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(all[static_cast<size_t>(i)], (yxRect{i * 100, i * 100 + 10, 0, 10}));

    // Clearing keeps the array.
    yxUpdateList_clear(list.get());
    EXPECT_EQ(list->nRects, 0);
    EXPECT_EQ(list->capacity, 12);
    int count = -1;
    yxUpdateList_getRects(list.get(), nullptr, &count);
    EXPECT_EQ(count, 0);
}

// Unlike in MergeCase, expected holds no empty slots, because clipping closes the gaps.
struct ClipCase {
    const char *name;
    std::vector<yxRect> added;
    std::vector<yxRect> expected;
};

TEST(UpdateListTest, ClipToStage) {
    // A stage of 240 by 320 pixels in render units.
    const yxRect stage = {0, 240 * 1024, 0, 320 * 1024};
    // Touching counts as overlapping here as well, so a rectangle starting exactly at the right
    // side survives with zero width. In the last case the bridge leaves an empty slot and another
    // entry lies left of the stage; both go, and the two that remain keep their order.
    const ClipCase cases[] = {
        {"inside stays", {{10, 20, 30, 40}}, {{10, 20, 30, 40}}},
        {"cut to the stage",
         {{-500, 1000, 300 * 1024, 400 * 1024}},
         {{0, 1000, 300 * 1024, 320 * 1024}}},
        {"all outside leaves nothing",
         {{-100, -1, 0, 10}, {0, 10, 400 * 1024, 500 * 1024}, {300 * 1024, 310 * 1024, 0, 10}},
         {}},
        {"touching the stage edge stays with zero width",
         {{240 * 1024, 250 * 1024, 0, 10}},
         {{240 * 1024, 240 * 1024, 0, 10}}},
        {"merge empties are dropped and order is kept",
         {{0, 10, 0, 10}, {100, 110, 0, 10}, {5, 105, 5, 6}, {-50, -40, 0, 1}, {500, 510, 0, 1}},
         {{0, 110, 0, 10}, {500, 510, 0, 1}}},
    };
    for (const ClipCase &c : cases) {
        SCOPED_TRACE(c.name);
        ListPtr list = listOf(c.added);
        // Entries are dropped within the existing array, so the capacity must not change, even
        // when nothing is left.
        const int capacity = list->capacity;
        yxUpdateList_clip(list.get(), stage);
        EXPECT_EQ(entries(list.get()), c.expected);
        EXPECT_EQ(list->capacity, capacity);
    }
}

TEST(UpdateListTest, AlignAndIntersects) {
    // Minimums round down and maximums up to multiples of 1024: 1 becomes 0, 1023 becomes 1024,
    // 5000 becomes 4096 and 6000 becomes 6144. 2048 is already a multiple and stays.
    ListPtr list = listOf({{1, 1023, 1025, 2048}, {5000, 6000, 5000, 6000}});
    yxUpdateList_alignToPixels(list.get());
    EXPECT_EQ(entries(list.get()),
              (std::vector<yxRect>{{0, 1024, 1024, 2048}, {4096, 6144, 4096, 6144}}));

    // These queries run against the aligned rectangles. The first is a zero-width strip that
    // shares just the corner of an entry at (1024, 1024).
    EXPECT_TRUE(yxUpdateList_intersects(list.get(), {1024, 1024, 0, 1024})); // touching
    EXPECT_TRUE(yxUpdateList_intersects(list.get(), {6000, 7000, 6000, 7000}));
    // Columns 2000 to 3000 fall in the gap between the aligned entries, which end at 1024 and
    // begin again at 4096. An empty rectangle meets nothing, and a list without entries is met by
    // nothing.
    EXPECT_FALSE(yxUpdateList_intersects(list.get(), {2000, 3000, 0, 3000}));
    EXPECT_FALSE(yxUpdateList_intersects(list.get(), EMPTY));
    ListPtr none(yxUpdateList_new());
    EXPECT_FALSE(yxUpdateList_intersects(none.get(), {0, 1, 0, 1}));
}

} // namespace
