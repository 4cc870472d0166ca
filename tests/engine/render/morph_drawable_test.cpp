// The morph drawable: yxMorph_setRatio's 10-bit weights on coordinates, line widths and colours
// and fills, one tessellation per ratio, no bounds and no drawing before a ratio is set, drawing
// only where the update list asks, and the old area marked when the ratio changes.
#include "render_test_support.h"

#include "yx_morph_drawable.h"
#include "yx_shape.h"
#include "yx_shape_instance.h"
#include "yx_update_list.h"

#include <gtest/gtest.h>

namespace {

// Checks the drawable that blends two shapes of equal structure by a ratio from 0 to 65535.
// Setting a ratio fills a working shape with mixed vertices, line styles and fills and makes an
// instance from it; updating then records the matrix and marks areas in an update list, and
// rendering draws where such a list touches the drawable. The tests therefore call set ratio,
// update and render in that order, and look into the working shape and the instance between the
// steps. Before the first ratio there is no instance.
constexpr uint32_t RED = 0xFF0000FF;
constexpr uint32_t BLUE = 0x0000FFFF;
// Render units in one pixel; shifting a coordinate right by 10 gives its pixel.
constexpr int32_t PX = 1024;

// The deleters hand each object back to its own library function, so a failed ASSERT, which
// returns from the test early, still releases everything.
struct ShapeDeleter {
    void operator()(yxShape *shape) const { yxShape_destroy(shape); }
};
using ShapePtr = std::unique_ptr<yxShape, ShapeDeleter>;
struct DrawableDeleter {
    void operator()(yxDrawable *drawable) const { yxDrawable_destroy(drawable); }
};
using DrawablePtr = std::unique_ptr<yxDrawable, DrawableDeleter>;
struct ListDeleter {
    void operator()(yxUpdateList *list) const { yxUpdateList_free(list); }
};
using ListPtr = std::unique_ptr<yxUpdateList, ListDeleter>;

// A filled rectangle (render units) with a line style, as the morph reader builds either shape.
ShapePtr rectShape(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t fill, int lineWidth,
                   uint32_t lineColour) {
    ShapePtr shape(yxShape_new());
    yxFill style{};
    yxFill_initSolid(&style, fill);
    yxShape_addFill(shape.get(), &style);
    // The order of these calls fixes the vertex numbers the tests use: the move is vertex 0, the
    // line style is vertex 2, and the line to (x1, y1) is vertex 4. A call added or moved here
    // shifts them.
    yxShape_moveTo(shape.get(), x0, y0);
    yxShape_setFill1(shape.get(), 0, 1);
    yxShape_setLineStyle(shape.get(), lineWidth, lineColour);
    yxShape_lineTo(shape.get(), x1, y0);
    yxShape_lineTo(shape.get(), x1, y1);
    yxShape_lineTo(shape.get(), x0, y1);
    yxShape_lineTo(shape.get(), x0, y0);
    yxShape_end(shape.get());
    return shape;
}

struct Morph {
    // Start: 0..8 x 0..8 pixels, red, a white line 20 twips wide; end: 24..40 x 4..12, blue,
    // a black line 60 twips wide. Vertex 0's x goes from 0 to 24 pixels.
    ShapePtr start = rectShape(0, 0, 8 * PX, 8 * PX, RED, 0, 0xFFFFFFFF);
    ShapePtr end = rectShape(24 * PX, 4 * PX, 40 * PX, 12 * PX, BLUE, 0, 0x000000FF);
    // Members are destroyed in reverse order, so the drawable goes before the two shapes it was
    // made from. Keep it declared after them.
    DrawablePtr drawable{yxMorphDrawable_new(start.get(), end.get())};
    yxMorphDrawable *morph() const { return static_cast<yxMorphDrawable *>(drawable.get()); }
    // Reads the blended working shape, not one of the two definitions.
    const yxVertex &vertex(int i) const { return morph()->shape->vertices[i]; }
};

bool isBlank(const yxImage *image) {
    // The row accessor takes a non-const image, hence the cast; nothing is written through it.
    for (int y = 0; y < image->height; y++)
        for (int x = 0; x < image->width; x++)
            if (yxImage_getRow(const_cast<yxImage *>(image), y)[x] != 0) return false;
    return true;
}

ImagePtr blankImage(int width, int height) {
    return makeImage(width, height, std::vector<uint32_t>(size_t(width) * size_t(height), 0));
}

// The rectangle's fields run xMin, xMax, yMin, yMax, not corner by corner.
yxRect whole(const yxImage *image) { return yxRect{0, image->width * PX, 0, image->height * PX}; }

} // namespace

// One ratio with its expected blend. At 32768 both weights are 512 of 1024, so vertex 0's x is 24
// * 512 / 1024 = 12 pixels. The fill's alpha comes to 0xFE there because each half of 255 is
// rounded down to 127 before the two are added.
struct RatioCase {
    int ratio;
    int32_t x0, x1, y1;  // vertex 0's x, vertex 3's x and y (units)
    uint32_t fillColour; // the working fill
};

class MorphRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(MorphRatio, CoordinatesAndFillsFollowTheTenBitWeights) {
    const RatioCase &c = GetParam();
    Morph m;
    yxMorph_setRatio(m.drawable.get(), c.ratio);
    EXPECT_EQ(m.morph()->ratio, c.ratio);
    EXPECT_EQ(m.vertex(0).type, VERTEX_MOVE);
    EXPECT_EQ(m.vertex(0).x, c.x0);
    EXPECT_EQ(m.vertex(4).x, c.x1);
    EXPECT_EQ(m.vertex(4).y, c.y1);
    EXPECT_EQ(m.morph()->shape->fills[0].data.colour, c.fillColour);
    // The instance holds fills of its own, so the mixed colour has to arrive there as well as in
    // the working shape. The assertion stops the test before a null instance is read.
    ASSERT_NE(m.morph()->instance, nullptr);
    EXPECT_EQ(m.morph()->instance->fills[0].data.colour, c.fillColour);
    // The definitions are untouched.
    EXPECT_EQ(m.start->vertices[0].x, 0);
    EXPECT_EQ(m.end->vertices[0].x, 24 * PX);
}

// Vertex 4 is the line to (x1, y1): (8, 8) pixels at the start, (40, 12) at the end. At 65535
// the weights are 0 and 1023: 1023/1024 of the end coordinates.
INSTANTIATE_TEST_SUITE_P(Ratios, MorphRatio,
                         ::testing::Values(RatioCase{0, 0, 8 * PX, 8 * PX, RED},
                                           RatioCase{32768, 12 * PX, 24 * PX, 10 * PX, 0x7F007FFE},
                                           RatioCase{65535, 24 * PX * 1023 / 1024,
                                                     40 * PX * 1023 / 1024, 12 * PX * 1023 / 1024,
                                                     0x0000FFFF}));

TEST(MorphDrawable, LineStylesMixWidthAndColour) {
    // These shapes are built here because both rectangles in Morph have line width 0, which would
    // not show any mixing of widths. At 65535 the width is 60 * 1023 / 1024, rounded down to 59,
    // while the colour is exactly the end colour.
    ShapePtr start = rectShape(0, 0, 2048, 2048, RED, 20, 0xFFFFFFFF);
    ShapePtr end = rectShape(0, 0, 2048, 2048, RED, 60, 0x000000FF);
    DrawablePtr d(yxMorphDrawable_new(start.get(), end.get()));
    auto *morph = static_cast<yxMorphDrawable *>(d.get());
    const struct {
        int ratio;
        int32_t width;
        uint32_t colour;
    } cases[] = {{0, 20, 0xFFFFFFFF}, {32768, 40, 0x7F7F7FFE}, {65535, 59, 0x000000FF}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ratio);
        yxMorph_setRatio(d.get(), c.ratio);
        const yxVertex &v = morph->shape->vertices[2];
        ASSERT_EQ(v.type, VERTEX_LINESTYLE);
        EXPECT_EQ(v.x, c.width);
        // A line style vertex carries its width in x and its colour in y, which is signed, so the
        // colour is cast back before comparing.
        EXPECT_EQ(static_cast<uint32_t>(v.y), c.colour);
    }
}

TEST(MorphDrawable, TheSameRatioTwiceTessellatesOnce) {
    Morph m;
    yxMorph_setRatio(m.drawable.get(), 1000);
    yxDrawable_update(m.drawable.get(), nullptr, yxMatrix_identity);
    // An instance that has been updated remembers the matrix; a new one starts from zero.
    ASSERT_EQ(m.morph()->instance->lastMatrix, yxMatrix_identity);
    yxMorph_setRatio(m.drawable.get(), 1000);
    EXPECT_EQ(m.morph()->instance->lastMatrix, yxMatrix_identity) << "kept";
    // The top ten bits of 1000 and 1001 are both 15, so the weights do not tell them apart; it is
    // the ratio itself that decides whether a new instance is made.
    yxMorph_setRatio(m.drawable.get(), 1001);
    EXPECT_EQ(m.morph()->instance->lastMatrix, (yxMatrix{0, 0, 0, 0, 0, 0})) << "made anew";
}

TEST(MorphDrawable, WithoutARatioItHasNoBoundsAndDrawsNothing) {
    Morph m;
    EXPECT_EQ(m.morph()->ratio, -1);
    EXPECT_EQ(m.morph()->instance, nullptr);
    ListPtr list(yxUpdateList_new());
    yxDrawable_markChanged(m.drawable.get());
    yxDrawable_update(m.drawable.get(), list.get(), yxMatrix_identity);
    EXPECT_TRUE(yxRect_isEmpty(yxDrawable_getBounds(m.drawable.get())));
    ImagePtr image = blankImage(48, 16);
    // The whole image is put on the list so that the blank result comes from the missing ratio and
    // not from an empty list.
    yxUpdateList_add(list.get(), whole(image.get()));
    yxDrawable_render(m.drawable.get(), image.get(), list.get(), yxMatrix_identity,
                      yxCXform_identity, whole(image.get()));
    EXPECT_TRUE(isBlank(image.get()));
}

TEST(MorphDrawable, DrawsOnlyWhereTheUpdateListTouchesIt) {
    Morph m;
    yxMorph_setRatio(m.drawable.get(), 0);
    // Without a list the update still works out the bounds, which is all the render call needs
    // here.
    yxDrawable_update(m.drawable.get(), nullptr, yxMatrix_identity);
    EXPECT_EQ(yxDrawable_getBounds(m.drawable.get()).xMax >> 10, 8);
    ImagePtr image = blankImage(48, 16);
    ListPtr elsewhere(yxUpdateList_new());
    // Columns 20 to 30 lie well clear of the start rectangle in columns 0 to 8. The clip passed to
    // the render call covers the whole image, so the list alone holds the drawing back.
    yxUpdateList_add(elsewhere.get(), yxRect{20 * PX, 30 * PX, 0, 16 * PX});
    yxDrawable_render(m.drawable.get(), image.get(), elsewhere.get(), yxMatrix_identity,
                      yxCXform_identity, whole(image.get()));
    EXPECT_TRUE(isBlank(image.get()));
    ListPtr over(yxUpdateList_new());
    yxUpdateList_add(over.get(), yxRect{4 * PX, 6 * PX, 4 * PX, 6 * PX});
    yxDrawable_render(m.drawable.get(), image.get(), over.get(), yxMatrix_identity,
                      yxCXform_identity, whole(image.get()));
    EXPECT_EQ(yxImage_getRow(image.get(), 4)[4], RED);
}

TEST(MorphDrawable, ANewRatioMarksTheOldAndTheNewArea) {
    Morph m;
    yxMorph_setRatio(m.drawable.get(), 0);
    ListPtr list(yxUpdateList_new());
    yxDrawable_update(m.drawable.get(), list.get(), yxMatrix_identity);
    // Drops the marks of the first update, so what the list holds below comes from the change of
    // ratio.
    yxUpdateList_clear(list.get());
    yxMorph_setRatio(m.drawable.get(), 65535);
    yxDrawable_update(m.drawable.get(), list.get(), yxMatrix_identity);
    EXPECT_TRUE(yxUpdateList_intersects(list.get(), yxRect{2 * PX, 3 * PX, 2 * PX, 3 * PX}))
        << "the start rectangle's area";
    EXPECT_TRUE(yxUpdateList_intersects(list.get(), yxRect{30 * PX, 31 * PX, 8 * PX, 9 * PX}))
        << "the end rectangle's area";
    // Rows 14 to 15 are below both rectangles, so marking the entire image would fail here.
    EXPECT_FALSE(yxUpdateList_intersects(list.get(), yxRect{2 * PX, 3 * PX, 14 * PX, 15 * PX}));
}

TEST(MorphDrawable, RatiosOutsideTheRangeAreHeldToIt) {
    Morph m;
    yxMorph_setRatio(m.drawable.get(), 70000);
    EXPECT_EQ(m.morph()->ratio, 65535);
    // -1 is what a drawable without a ratio holds, so a negative input must not be stored as it
    // is.
    yxMorph_setRatio(m.drawable.get(), -5);
    EXPECT_EQ(m.morph()->ratio, 0);
    EXPECT_EQ(m.vertex(0).x, 0);
}
