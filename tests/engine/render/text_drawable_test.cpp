// The static-text drawable: glyphs placed under (height, 0, 0, height, x, y), a missing glyph
// shape adding nothing, bounds as the union of the glyphs', hit tests on the glyphs only, and
// each glyph filled with its own colour.
#include "render_test_support.h"

#include "yx_image.h"
#include "yx_shape.h"
#include "yx_text_drawable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int32_t PX = 1024;

struct ShapeDeleter {
    void operator()(yxShape *shape) const { yxShape_destroy(shape); }
};
struct DrawableDeleter {
    void operator()(yxDrawable *drawable) const { yxDrawable_destroy(drawable); }
};

// A glyph as the font readers build one: a square with no fill styles whose edges select fill
// 0, from the baseline up; side in render units before the glyph scale.
std::unique_ptr<yxShape, ShapeDeleter> squareGlyph(int32_t side) {
    std::unique_ptr<yxShape, ShapeDeleter> shape(yxShape_new());
    yxShape_moveTo(shape.get(), 0, 0);
    yxShape_setFill1(shape.get(), 0, 1);
    yxShape_lineTo(shape.get(), 0, -side);
    yxShape_lineTo(shape.get(), side, -side);
    yxShape_lineTo(shape.get(), side, 0);
    yxShape_lineTo(shape.get(), 0, 0);
    return shape;
}

TEST(TextDrawable, GlyphsAreScaledByTheirHeightAndPlacedAtTheirPen) {
    // A 20 px square glyph drawn at heights 1024 (scale 1) and 512 (scale 1/2).
    auto glyph = squareGlyph(20 * PX);
    std::unique_ptr<yxDrawable, DrawableDeleter> text(yxTextDrawable_new());
    yxTextDrawable_addGlyph(text.get(), glyph.get(), 0xFF0000FF, 1024, 5 * PX, 30 * PX);
    yxTextDrawable_addGlyph(text.get(), nullptr, 0xFF0000FF, 1024, 0, 0); // adds nothing
    yxTextDrawable_addGlyph(text.get(), glyph.get(), 0x0000FFFF, 512, 40 * PX, 30 * PX);
    ASSERT_EQ(yxTextDrawable_glyphs(text.get())->size(), 2u);

    yxDrawable_update(text.get(), nullptr, yxMatrix_identity);
    const yxRect b = yxDrawable_getBounds(text.get());
    EXPECT_LE(b.xMin, 5 * PX);
    EXPECT_GE(b.xMax, 50 * PX);
    EXPECT_LE(b.yMin, 10 * PX);
    EXPECT_GE(b.yMax, 30 * PX);
    EXPECT_LT(b.xMax, 52 * PX);

    EXPECT_TRUE(yxDrawable_hitTest(text.get(), 15 * PX, 20 * PX));
    EXPECT_TRUE(yxDrawable_hitTest(text.get(), 45 * PX, 25 * PX));
    EXPECT_FALSE(yxDrawable_hitTest(text.get(), 30 * PX, 20 * PX)); // between the glyphs
    EXPECT_FALSE(yxDrawable_hitTest(text.get(), 45 * PX, 15 * PX)); // above the small one

    ImagePtr image = makeImage(64, 40, std::vector<uint32_t>(64 * 40, 0));
    yxDrawable_render(text.get(), image.get(), nullptr, yxMatrix_identity, yxCXform_identity,
                      yxRect_set(0, 64 * PX, 0, 40 * PX));
    const auto pixel = [&](int x, int y) { return yxImage_getRow(image.get(), y)[x]; };
    EXPECT_EQ(pixel(5, 10), 0xFF0000FFu);
    EXPECT_EQ(pixel(24, 29), 0xFF0000FFu);
    EXPECT_EQ(pixel(25, 20), 0u);
    EXPECT_EQ(pixel(40, 20), 0x0000FFFFu);
    EXPECT_EQ(pixel(49, 29), 0x0000FFFFu);
    EXPECT_EQ(pixel(45, 19), 0u);
}

TEST(TextDrawable, AddingToAnotherKindOfDrawableChangesNothing) {
    auto glyph = squareGlyph(PX);
    std::unique_ptr<yxDrawable, DrawableDeleter> shape(yxShapeDrawable_new(glyph.get()));
    yxTextDrawable_addGlyph(shape.get(), glyph.get(), 0xFF0000FF, 1024, 0, 0);
    EXPECT_EQ(yxTextDrawable_glyphs(shape.get()), nullptr);
}

} // namespace
