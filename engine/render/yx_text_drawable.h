// Glyph runs and the static-text drawable. A run is a list of glyph instances, each a shape
// instance of a font glyph with one solid fill of the text colour, drawn under the matrix
// (height, 0, 0, height, x, y): the height in twips serves directly as the fixed-point scale
// (1024 = 1.0), which maps a glyph's em square onto a line of that height. Static texts are a
// run made once from their records; text fields (in play) keep a run they lay out again when
// their text changes.
#pragma once

#include "yx_drawable.h"

#include <vector>

struct yxGlyphInstance {
    yxShapeInstance *instance = nullptr; // owned
    int height = 0;                      // twips, the glyph's scale (1024 = 1.0)
    int32_t x = 0, y = 0;                // pen position under the drawable's matrix
};

using yxGlyphRun = std::vector<yxGlyphInstance>;

// Appends a glyph of the shape (not owned: it must outlive the run) filled with the colour; a
// null shape adds nothing (false).
bool yxGlyphRun_add(yxGlyphRun &run, const yxShape *shape, uint32_t colour, int height, int32_t x,
                    int32_t y);
// Frees every glyph instance and empties the run.
void yxGlyphRun_clear(yxGlyphRun &run);
// The glyph's own matrix under the drawable's combined matrix m.
yxMatrix yxGlyphRun_matrix(yxMatrix m, const yxGlyphInstance &glyph);
// Brings every glyph up to date with m (dirty areas into list, when given) and returns the union
// of their bounds.
yxRect yxGlyphRun_update(yxGlyphRun &run, yxUpdateList *list, yxMatrix m);
// Draws every glyph whose bounds meet clip.
void yxGlyphRun_render(yxGlyphRun &run, yxImage *image, yxMatrix m, yxCXform cxform, yxRect clip);
// 1 when the device point hits any glyph.
int yxGlyphRun_hitTest(const yxGlyphRun &run, int32_t x, int32_t y);

// The static text drawable (type 4): a run built at construction.
struct yxTextDrawable : yxDrawable {
    int nGlyphs = 0;
    yxGlyphRun glyphs;
};

// An empty static text; the text character's instantiate operation (in play) adds its glyphs.
yxDrawable *yxTextDrawable_new();
// Appends a glyph to a static text made by yxTextDrawable_new (nothing for any other drawable or
// a null shape).
void yxTextDrawable_addGlyph(yxDrawable *text, const yxShape *shape, uint32_t colour, int height,
                             int32_t x, int32_t y);
// The static text's run, or null for any other drawable.
const yxGlyphRun *yxTextDrawable_glyphs(const yxDrawable *text);
