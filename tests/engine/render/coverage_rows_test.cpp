// The coverage rows instance fills borrow for a row pass: in both qualities, with and without a
// mask, every pass gives its rows back cleared, instance fills are back on the empty row, the
// rows made do not grow with the number of instances drawn, and what one render leaves behind
// (rows, row buffer) never shows in the next.
#include "raster_test_support.h"
#include "yx_coverage_rows.h"
#include "yx_quality.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two overlapping quads sharing nothing, a triangle over both: three fills meet in many rows.
ShapePtr threeFillShape() {
    ShapePtr shape = shapeWithFills({RED, BLUE, 0x00ff0080});
    addPolygon(shape.get(), {{2.3, 1.5}, {20.6, 3.2}, {18.1, 17.9}, {1.2, 15.4}}, 0, -1);
    addPolygon(shape.get(), {{9.7, 6.1}, {27.4, 8.8}, {25.2, 24.6}, {8.5, 22.3}}, 1, -1);
    addPolygon(shape.get(), {{4.1, 20.2}, {15.5, 0.7}, {29.3, 19.9}}, 2, -1);
    yxShape_end(shape.get());
    return shape;
}

ShapePtr maskShape() {
    ShapePtr shape = shapeWithFills({RED});
    addPolygon(shape.get(), {{0.5, 0.5}, {24.5, 4.25}, {20.75, 27.5}, {3.5, 25.5}}, 0, -1);
    yxShape_end(shape.get());
    return shape;
}

bool allZero(const int32_t *row) {
    for (int x = 0; x < FILL_COVERAGE_SIZE; x++)
        if (row[x] != 0) return false;
    return true;
}

// Every idle row of the pool is zero (each is borrowed, looked at, and given back).
bool idleRowsClear() {
    std::vector<int32_t *> rows;
    const size_t n = yxCoverageRows_idle();
    bool clear = true;
    for (size_t i = 0; i < n; i++) {
        rows.push_back(yxCoverageRows_borrow());
        clear = clear && allZero(rows.back());
    }
    for (int32_t *row : rows)
        yxCoverageRows_giveBack(row);
    return clear;
}

// The instance drawn into the whole image, through its mask when masked.
void draw(yxShapeInstance *instance, yxImage *image, bool masked) {
    if (masked)
        yxShapeInstance_renderMasked(instance, image, yxCXform_identity, wholeImage(image));
    else
        yxShapeInstance_render(instance, image, yxCXform_identity, wholeImage(image));
}

void expectOnTheEmptyRow(const yxShapeInstance *instance) {
    for (const yxFill &fill : instance->fills) {
        EXPECT_EQ(fill.lent, 0);
        EXPECT_EQ(fill.coverage, yxCoverageRows_empty());
        EXPECT_EQ(fill.touched, 0);
    }
}

TEST(CoverageRows, RowPassesGiveTheirRowsBackClearAndShareThemAcrossInstances) {
    const ShapePtr shape = threeFillShape();
    const ShapePtr maskOutline = maskShape();
    for (yxQuality quality : {YX_QUALITY_LOW, YX_QUALITY_HIGH}) {
        for (bool masked : {false, true}) {
            SCOPED_TRACE(testing::Message() << yxQuality_name(quality) << " masked " << masked);
            const yxQualityScope scope(quality);
            InstancePtr mask = instanceFor(maskOutline.get());
            InstancePtr first = instanceFor(shape.get());
            if (masked) yxShapeInstance_setMask(first.get(), mask.get());
            ImagePtr before = blankImage(32, 32);
            draw(first.get(), before.get(), masked);
            expectOnTheEmptyRow(first.get());
            const size_t rows = yxCoverageRows_idle();
            EXPECT_GE(rows, 1u);

            // Forty more instances, each moved: no more rows than one instance needed.
            std::vector<InstancePtr> others;
            ImagePtr crowd = blankImage(64, 64);
            for (int i = 0; i < 40; i++) {
                others.push_back(instanceFor(
                    shape.get(), yxMatrix_init(1024, 0, 0, 1024, px(i * 0.7), px(i * 0.55))));
                if (masked) yxShapeInstance_setMask(others.back().get(), mask.get());
                draw(others.back().get(), crowd.get(), masked);
                expectOnTheEmptyRow(others.back().get());
            }
            EXPECT_EQ(yxCoverageRows_idle(), rows);
            EXPECT_TRUE(idleRowsClear());
            EXPECT_TRUE(allZero(yxCoverageRows_empty()));

            // The same instance drawn again after all that draws the same pixels.
            ImagePtr after = blankImage(32, 32);
            draw(first.get(), after.get(), masked);
            EXPECT_EQ(pixelsOf(after.get()), pixelsOf(before.get()));
            EXPECT_NE(alphaAt(before.get(), 12, 12), 0u);
            others.clear();
            first.reset();
        }
    }
}

TEST(CoverageRows, DestroyingALentFillGivesItsRowBackCleared) {
    yxFill style{};
    yxFill_initSolid(&style, RED);
    yxFill fill;
    yxFill_initLent(&fill, &style);
    EXPECT_EQ(fill.coverage, yxCoverageRows_empty());
    const size_t idle = yxCoverageRows_idle();
    yxFill_addCoverage(&fill, 7, 0, 100, 1234);
    EXPECT_EQ(fill.lent, 1);
    EXPECT_NE(fill.coverage, yxCoverageRows_empty());
    EXPECT_EQ(fill.coverage[7], 1234);
    EXPECT_TRUE(allZero(yxCoverageRows_empty()));
    // Destroyed mid-pass (the column still set): the row goes back zeroed.
    yxFill_destroy(&fill);
    EXPECT_EQ(fill.coverage, nullptr);
    EXPECT_EQ(yxCoverageRows_idle(), idle == 0 ? 1u : idle);
    EXPECT_TRUE(idleRowsClear());
}

} // namespace
