// Glyph runs and the static-text drawable.
#include "yx_text_drawable.h"

#include "yx_shape_instance.h"

bool yxGlyphRun_add(yxGlyphRun &run, const yxShape *shape, uint32_t colour, int height, int32_t x,
                    int32_t y) {
    // Checked before anything is allocated, so a rejected glyph leaves nothing to free.
    if (!shape) return false;
    yxGlyphInstance glyph;
    glyph.instance = yxShapeInstance_new(shape);
    yxShapeInstance_setGlyphFill(glyph.instance, colour);
    glyph.height = height;
    glyph.x = x;
    glyph.y = y;
    // The run now holds the only lasting pointer to the instance. yxGlyphInstance has no
    // destructor, so entries must leave through yxGlyphRun_clear or their instances leak.
    run.push_back(glyph);
    return true;
}

void yxGlyphRun_clear(yxGlyphRun &run) {
    for (yxGlyphInstance &glyph : run)
        yxShapeInstance_free(glyph.instance);
    run.clear();
}

yxMatrix yxGlyphRun_matrix(yxMatrix m, const yxGlyphInstance &glyph) {
    // Height goes in as both scale factors: 512 draws the glyph at half size, 1024 at its own
    // size. x and y are the translation, so the height does not scale them.
    return yxMatrix_multiply(m, yxMatrix_init(glyph.height, 0, 0, glyph.height, glyph.x, glyph.y));
}

yxRect yxGlyphRun_update(yxGlyphRun &run, yxUpdateList *list, yxMatrix m) {
    yxRect bounds = yxRect_empty();
    for (yxGlyphInstance &glyph : run) {
        yxShapeInstance_update(glyph.instance, list, yxGlyphRun_matrix(m, glyph));
        // Read after the update, because the bounds depend on the matrix just given. An empty run
        // returns the empty rectangle.
        bounds = yxRect_union(bounds, yxShapeInstance_getBounds(glyph.instance));
    }
    return bounds;
}

void yxGlyphRun_render(yxGlyphRun &run, yxImage *image, yxMatrix m, yxCXform cxform, yxRect clip) {
    for (yxGlyphInstance &glyph : run) {
        // Rendering outside an update pass still draws the glyph where the matrices put it.
        yxShapeInstance_update(glyph.instance, nullptr, yxGlyphRun_matrix(m, glyph));
        // The test has to follow the update above, or it would use bounds from an earlier matrix.
        if (!yxRect_intersects(yxShapeInstance_getBounds(glyph.instance), clip)) continue;
        yxShapeInstance_render(glyph.instance, image, cxform, clip);
    }
}

// Takes no matrix: the answer rests on where the last update or render placed the glyphs.
int yxGlyphRun_hitTest(const yxGlyphRun &run, int32_t x, int32_t y) {
    for (const yxGlyphInstance &glyph : run)
        if (yxShapeInstance_hitTest(glyph.instance, x, y)) return 1;
    return 0;
}

namespace {

void textUpdateBounds(yxDrawable *drawable, yxUpdateList *list, yxMatrix parent) {
    auto *text = static_cast<yxTextDrawable *>(drawable);
    // The same matrix product as in textRender; the two must agree, or the stored bounds would not
    // match what is drawn.
    text->bounds = yxGlyphRun_update(text->glyphs, list, yxMatrix_multiply(parent, text->matrix));
}

void textRender(yxDrawable *drawable, yxImage *image, yxUpdateList *list, yxMatrix parent,
                yxCXform cxform, yxRect clip) {
    (void)list;
    auto *text = static_cast<yxTextDrawable *>(drawable);
    yxGlyphRun_render(text->glyphs, image, yxMatrix_multiply(parent, text->matrix),
                      yxCXform_concat(cxform, text->cxform), clip);
}

void textDestroy(yxDrawable *drawable) {
    auto *text = static_cast<yxTextDrawable *>(drawable);
    // Deleting the text destroys only the vector of raw pointers, so the instances are freed
    // first.
    yxGlyphRun_clear(text->glyphs);
    delete text;
}

int textHitTest(const yxDrawable *drawable, int32_t x, int32_t y) {
    return yxGlyphRun_hitTest(static_cast<const yxTextDrawable *>(drawable)->glyphs, x, y);
}

} // namespace

yxDrawable *yxTextDrawable_new() {
    auto *text = new yxTextDrawable{};
    text->type = DRAWABLE_TEXT;
    text->updateBounds = textUpdateBounds;
    text->render = textRender;
    // This pointer also serves as the identity check in yxTextDrawable_addGlyph and
    // yxTextDrawable_glyphs, so replacing it makes both refuse the drawable.
    text->destroy = textDestroy;
    text->hitTest = textHitTest;
    return text;
}

void yxTextDrawable_addGlyph(yxDrawable *drawable, const yxShape *shape, uint32_t colour,
                             int height, int32_t x, int32_t y) {
    // textDestroy is local to these functions and set only by yxTextDrawable_new, so a match makes
    // the downcast below valid.
    if (!drawable || drawable->destroy != textDestroy) return;
    auto *text = static_cast<yxTextDrawable *>(drawable);
    if (yxGlyphRun_add(text->glyphs, shape, colour, height, x, y))
        text->nGlyphs = static_cast<int>(text->glyphs.size());
}

const yxGlyphRun *yxTextDrawable_glyphs(const yxDrawable *drawable) {
    if (!drawable || drawable->destroy != textDestroy) return nullptr;
    // Points into the drawable and ends with it; adding glyphs may move the elements, but not the
    // run itself.
    return &static_cast<const yxTextDrawable *>(drawable)->glyphs;
}
