// Fill records: definition-side set-up and copies, the render-side coverage state, the paint
// matrix, the choice of paint operation and the morph interpolation of fills.
#include "render_test_support.h"
#include "yx_fill.h"
#include "yx_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests drive fill records through two life cycles. A definition-side fill is set up by one of
// the type-specific init functions, owns its gradient but not its image, and is released with
// yxFill_free. A render-side fill is made from such a style by yxFill_init, borrows the gradient,
// owns a coverage buffer and is released with yxFill_destroy, so the style has to outlive it. The
// remaining tests cover what is derived from a fill: its paint matrix, its paint function and the
// in-place blend of two fills into a target, with logged messages captured where a type is
// rejected.
const yxMatrix ZERO = {0, 0, 0, 0, 0, 0};

// Ratios are scaled by 256 to positions, so ratio 255 lands at 65280. The caller hands the result
// to yxFill_initGradient, after which yxFill_free on that fill releases it.
yxGradient *twoStops(uint32_t first, int firstRatio, uint32_t last, int lastRatio) {
    yxGradient *gradient = yxGradient_new();
    yxGradient_addStop(gradient, first, firstRatio);
    yxGradient_addStop(gradient, last, lastRatio);
    return gradient;
}

TEST(FillTest, DefinitionSideInit) {
    yxFill solid;
    yxFill_initSolid(&solid, 0x11223344);
    EXPECT_EQ(solid.type, FILL_SOLID);
    EXPECT_EQ(solid.data.colour, 0x11223344u);
    EXPECT_EQ(solid.styleMatrix, ZERO);
    EXPECT_EQ(solid.paintMatrix, ZERO);
    EXPECT_EQ(solid.coverage, nullptr);
    EXPECT_EQ(solid.nextTouched, nullptr);
    EXPECT_EQ(solid.touched, 0);

    // Six different values, so a swapped or dropped matrix field would show up in the comparison.
    const yxMatrix m = {1, 2, 3, 4, 5, 6};
    yxFill linear;
    yxGradient *gradient = twoStops(0x000000ff, 0, 0xffffffff, 255);
    yxFill_initGradient(&linear, FILL_LINEAR, gradient, m);
    EXPECT_EQ(linear.type, FILL_LINEAR);
    EXPECT_EQ(linear.data.gradient, gradient);
    EXPECT_EQ(linear.styleMatrix, m);
    yxFill_free(&linear); // frees the gradient
    EXPECT_EQ(linear.data.gradient, nullptr);

    ImagePtr image = makeImage(1, 1, {0xff});
    yxFill bitmap;
    yxFill_initBitmap(&bitmap, FILL_BITMAP_REPEAT, image.get(), m);
    EXPECT_EQ(bitmap.type, FILL_BITMAP_REPEAT);
    EXPECT_EQ(bitmap.data.image, image.get());
    yxFill_free(&bitmap); // owns nothing
    EXPECT_EQ(bitmap.data.image, image.get());
}

TEST(FillTest, CopyDuplicatesGradientsAndSharesBitmaps) {
    yxFill radial;
    yxFill_initGradient(&radial, FILL_RADIAL, twoStops(0x000000ff, 0, 0xffffffff, 255),
                        {7, 0, 0, 7, 1, 1});
    // Position 70000 lies beyond the last stop at 65280 and moves the cursor off 0. Without this
    // the check that the copy starts with cursor 0 would pass even if the cursor were simply
    // carried over.
    yxGradient_lookup(radial.data.gradient, 70000);
    yxFill copy = yxFill_copy(&radial);
    EXPECT_EQ(copy.type, FILL_RADIAL);
    EXPECT_EQ(copy.styleMatrix, radial.styleMatrix);
    ASSERT_NE(copy.data.gradient, nullptr);
    EXPECT_NE(copy.data.gradient, radial.data.gradient);
    EXPECT_EQ(copy.data.gradient->nStops, 2);
    EXPECT_EQ(copy.data.gradient->cursor, 0);
    EXPECT_EQ(copy.data.gradient->stops[1].position, 65280);
    EXPECT_EQ(copy.coverage, nullptr);
    // The original goes first, so the lookup that follows works only if the copy has stops of its
    // own.
    yxFill_free(&radial);
    EXPECT_EQ(yxGradient_lookup(copy.data.gradient, 65280), 0xffffffffu);
    yxFill_free(&copy);

    ImagePtr image = makeImage(1, 1, {0xff});
    yxFill bitmap;
    yxFill_initBitmap(&bitmap, FILL_BITMAP_CLIPPED, image.get(), ZERO);
    // The temporary copy needs no yxFill_free because a bitmap fill owns nothing; the image stays
    // with the ImagePtr.
    EXPECT_EQ(yxFill_copy(&bitmap).data.image, image.get());
}

TEST(FillTest, RenderSideInitAndDestroy) {
    yxFill style;
    yxFill_initGradient(&style, FILL_LINEAR, twoStops(0x000000ff, 0, 0xffffffff, 255),
                        {1024, 0, 0, 1024, 3, 4});
    yxFill fill;
    yxFill_init(&fill, &style);
    EXPECT_EQ(fill.type, FILL_LINEAR);
    EXPECT_EQ(fill.data.gradient, style.data.gradient); // shared, not copied
    EXPECT_EQ(fill.styleMatrix, style.styleMatrix);
    EXPECT_EQ(fill.paintMatrix, ZERO);
    ASSERT_NE(fill.coverage, nullptr);
    EXPECT_EQ(fill.coverageSize, 2048);
    // The touched range starts out empty and inverted, with the minimum at the buffer size and the
    // maximum at -1.
    EXPECT_EQ(fill.minX, 2048);
    EXPECT_EQ(fill.maxX, -1);
    EXPECT_EQ(fill.touched, 0);
    EXPECT_EQ(fill.nextTouched, nullptr);
    EXPECT_EQ(std::vector<int32_t>(fill.coverage, fill.coverage + 2048),
              std::vector<int32_t>(2048, 0));
    // Destroy releases the coverage but must leave the borrowed gradient alone, since yxFill_free
    // on the style frees it next.
    yxFill_destroy(&fill);
    EXPECT_EQ(fill.coverage, nullptr);
    yxFill_free(&style);
}

// 1024 stands for 1.0. The style moves x by 1024 and the world then doubles it, giving scale 2048
// and offset 2048; the inverse has scale 512 and offset -2048 * 512 / 1024 = -1024. Multiplying in
// the other order would give an offset of -512, so the expected value also pins the order.
TEST(FillTest, PaintMatrixIsTheInverseOfWorldTimesStyle) {
    const yxMatrix world = {2048, 0, 0, 2048, 0, 0};
    const yxMatrix style = {1024, 0, 0, 1024, 1024, 0};
    ImagePtr image = makeImage(1, 1, {0xff});
    for (int type : {FILL_RADIAL, FILL_LINEAR, FILL_BITMAP_CLIPPED, FILL_BITMAP_REPEAT}) {
        yxFill fill = {};
        fill.type = type;
        fill.styleMatrix = style;
        yxFill_updatePaintMatrix(&fill, world);
        EXPECT_EQ(fill.paintMatrix, (yxMatrix{512, 0, 0, 512, -1024, 0})) << type;
    }
    yxFill solid;
    // A solid fill is left out of the calculation and its matrix stays zero.
    yxFill_initSolid(&solid, 0xff);
    yxFill_updatePaintMatrix(&solid, world);
    EXPECT_EQ(solid.paintMatrix, ZERO);
}

TEST(FillTest, PaintOperationByType) {
    CapturedMessages messages;
    EXPECT_EQ(yxFill_getPaint(nullptr), nullptr);
    yxFill fill = {};
    fill.type = FILL_NONE;
    EXPECT_EQ(yxFill_getPaint(&fill), nullptr);
    std::vector<yxPaintFunc> seen;
    // Walking the types by increment relies on their constants being consecutive from FILL_SOLID
    // to FILL_BITMAP_REPEAT. Each function is compared with those before it, so no two types may
    // share one.
    for (int type = FILL_SOLID; type <= FILL_BITMAP_REPEAT; type++) {
        fill.type = type;
        yxPaintFunc paint = yxFill_getPaint(&fill);
        EXPECT_NE(paint, nullptr) << type;
        for (yxPaintFunc other : seen)
            EXPECT_NE(paint, other) << type;
        seen.push_back(paint);
    }
    // Neither the null fill nor FILL_NONE counts as an error: both give a null function without a
    // warning, unlike the unknown types below.
    EXPECT_TRUE(messages.warnings().empty());
    for (int type : {6, -1}) {
        fill.type = type;
        EXPECT_EQ(yxFill_getPaint(&fill), nullptr);
    }
    EXPECT_EQ(messages.warnings(),
              (std::vector<std::string>{"Unknown fill type: 6", "Unknown fill type: -1"}));
}

TEST(FillTest, InterpolateSolid) {
    yxFill red, blue, target;
    yxFill_initSolid(&red, 0xff0000ff);
    yxFill_initSolid(&blue, 0x0000ffff);
    target = red;
    yxFill_interpolate(&target, &red, &blue, 32768);
    // Each half of 0xff is cut down to 0x7f, so the two alphas add up to 0xfe and not 0xff.
    EXPECT_EQ(target.data.colour, 0x7f007ffeu); // both channels at about half
    yxFill_interpolate(&target, &red, &blue, 0);
    EXPECT_EQ(target.data.colour, 0xff0000ffu);
    yxFill_interpolate(&target, &red, &blue, 65535);
    EXPECT_EQ(target.data.colour, 0x0000ffffu); // weights 0 and 255 (which keeps the colour)
}

TEST(FillTest, InterpolateMismatchedTypesChangesNothing) {
    CapturedMessages messages;
    yxFill solid, target;
    yxFill_initSolid(&solid, 0xff0000ff);
    yxFill bitmap;
    yxFill_initBitmap(&bitmap, FILL_BITMAP_CLIPPED, nullptr, {1, 1, 1, 1, 1, 1});
    target = solid;
    // Start and end differ in type, so the target has to keep its old contents and one warning is
    // logged.
    yxFill_interpolate(&target, &solid, &bitmap, 32768);
    EXPECT_EQ(target.type, FILL_SOLID);
    EXPECT_EQ(target.data.colour, 0xff0000ffu);
    EXPECT_EQ(messages.warnings(),
              std::vector<std::string>{"mismatched fill types in yxFill_interpolate"});
}

TEST(FillTest, InterpolateBitmapMatrix) {
    yxFill start, end;
    yxFill_initBitmap(&start, FILL_BITMAP_REPEAT, nullptr, {1024, 0, 0, 1024, 0, 0});
    yxFill_initBitmap(&end, FILL_BITMAP_REPEAT, nullptr, {3072, 512, -512, 1024, 2048, -2048});
    yxFill target = start;
    yxFill_interpolate(&target, &start, &end, 32768);
    // Ratio 32768 is half of 65536, so each entry is the mean of the two: (1024 + 3072) / 2 =
    // 2048, and -2048 / 2 = -1024. The images are null and only the matrix is blended.
    EXPECT_EQ(target.styleMatrix, (yxMatrix{2048, 256, -256, 1024, 1024, -1024}));
}

TEST(FillTest, InterpolateGradientStopsAndMatrix) {
    yxFill start, end;
    yxFill_initGradient(&start, FILL_LINEAR, twoStops(0xff0000ff, 0, 0xff0000ff, 255),
                        {1024, 0, 0, 1024, 0, 0});
    yxFill_initGradient(&end, FILL_LINEAR, twoStops(0x0000ffff, 0, 0x0000ffff, 1),
                        {2048, 0, 0, 2048, 0, 0});
    // The target needs its own gradient, because interpolation writes into its stops. A plain
    // assignment, enough for solid and bitmap fills, would share the start's gradient and
    // overwrite the colours that the second call reads.
    yxFill target = yxFill_copy(&start);

    yxFill_interpolate(&target, &start, &end, 32768);
    // This pointer is used again after the second interpolation, which holds only because the
    // stops are rewritten in place and the gradient is not replaced.
    const yxGradient *g = target.data.gradient;
    ASSERT_EQ(g->nStops, 2);
    EXPECT_EQ(g->stops[0].position, 0);
    EXPECT_EQ(g->stops[1].position, 128 * 256); // (32768 * 65280 + 32768 * 256) >> 24 = 128
    EXPECT_EQ(g->stops[1].red, 0x7f);
    EXPECT_EQ(g->stops[1].blue, 0x7f);
    EXPECT_EQ(g->stops[1].alpha, 0xfe);
    EXPECT_EQ(target.styleMatrix, (yxMatrix{1536, 0, 0, 1536, 0, 0}));
    // The ramp's slopes follow the moved stops.
    EXPECT_EQ(yxGradient_lookup(target.data.gradient, 16384), 0x7f007ffeu);

    // Ratio 0 gives the start fill back.
    yxFill_interpolate(&target, &start, &end, 0);
    EXPECT_EQ(g->stops[1].position, 65280);
    EXPECT_EQ(g->stops[1].red, 0xff);
    EXPECT_EQ(g->stops[1].blue, 0x00);
    EXPECT_EQ(target.styleMatrix, start.styleMatrix);
    yxFill_free(&target);
    yxFill_free(&start);
    yxFill_free(&end);
}

TEST(FillTest, InterpolateUnknownTypeIsFatalAndChangesNothing) {
    CapturedMessages messages;
    yxFill odd = {};
    odd.type = 9;
    odd.data.colour = 123;
    yxFill target = odd;
    // The fatal message is captured and the call returns, so the target can still be inspected.
    yxFill_interpolate(&target, &odd, &odd, 100);
    EXPECT_EQ(target.data.colour, 123u);
    EXPECT_EQ(messages.fatals(),
              std::vector<std::string>{"unknown fill type in yxFill_interpolate: 9"});

    yxFill none = {};
    // The count stays at 1: two zero-typed fills add no further fatal message, even though the
    // target still has type 9.
    yxFill_interpolate(&target, &none, &none, 100);
    EXPECT_EQ(messages.fatals().size(), 1u);
}

} // namespace
