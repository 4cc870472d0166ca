// A placed shape (or morph shape or glyph): its render fills and the device-space edges built
// for its current transform, kept between frames and rebuilt only when the transform changes in
// more than translation.
#pragma once

#include "yx_edge.h"
#include "yx_fill.h"
#include "yx_geometry.h"

#include <vector>

struct yxShape;
struct yxImage;
struct yxUpdateList;

struct yxShapeInstance {
    const yxShape *shape;      // not owned
    yxRect bounds;             // device bounds of the edges, lines included
    yxShapeInstance *mask;     // the instance whose coverage masks this one, or null
    std::vector<yxFill> fills; // one per fill style, owned
    int nFills;
    yxMatrix lastMatrix;      // all zero before the first build
    int quality = -1;         // the yxQuality the layers were built for; -1 before the first build
    bool outlinesCut = false; // high quality: some lines were past MAX_OUTLINE_EDGES (said once)
    yxEdgeLayer *layers;      // owned chain, or null
    // The instances this one masks, linked through maskedNext and maskedPrev, so that whichever
    // of a mask and what it masks is freed first, no link is left to freed memory.
    yxShapeInstance *maskedFirst = nullptr;
    yxShapeInstance *maskedNext = nullptr;
    yxShapeInstance *maskedPrev = nullptr;
};

yxShapeInstance *yxShapeInstance_new(const yxShape *shape);
void yxShapeInstance_free(yxShapeInstance *instance);
// Gives a glyph instance (made without fill styles) its one solid fill.
void yxShapeInstance_setGlyphFill(yxShapeInstance *instance, uint32_t colour);
// Masks the instance with the coverage of mask (null: unmasked). Freeing either instance later
// drops the link. A mask that is the instance itself or is masked, through its own masks, by the
// instance is refused (the instance is left unmasked): mask chains never loop.
void yxShapeInstance_setMask(yxShapeInstance *instance, yxShapeInstance *mask);
// Brings the edges up to date with matrix and the drawing quality in force (yx_quality.h): 1
// when anything changed (and then the old and the new bounds are added to list, when given), 0
// otherwise.
int yxShapeInstance_update(yxShapeInstance *instance, yxUpdateList *list, yxMatrix matrix);
// Draws strokes, then fills, beneath the image's pixels inside clip (render units, aligned to
// pixels, inside the image). A masked instance is drawn with yxShapeInstance_renderMasked.
void yxShapeInstance_render(yxShapeInstance *instance, yxImage *image, yxCXform cxform,
                            yxRect clip);
// Draws the instance seen through its mask: strokes unmasked, then each filled row with its
// coverage scaled by the row of the mask instance's coverage (yxEdgeLayer_rasterizeMaskRow). The
// mask's edges must be up to date (the update pass updates masks like any drawable).
void yxShapeInstance_renderMasked(yxShapeInstance *instance, yxImage *image, yxCXform cxform,
                                  yxRect clip);
// 1 when (x, y) in render units lies inside a filled area, and inside the filled area of each
// mask of the chain.
int yxShapeInstance_hitTest(const yxShapeInstance *instance, int32_t x, int32_t y);
yxRect yxShapeInstance_getBounds(const yxShapeInstance *instance);

// Builds a new layer chain for matrix and sets the instance bounds; the caller has freed the
// old chain.
yxEdgeLayer *yxTessellate(yxShapeInstance *instance, yxMatrix matrix);
// True when the curve from (a, b) over (c, d) to (e, f), in device render units, lies wholly on
// the far side of one edge of the area that can ever be drawn (columns 0..2047, rows 0..65535,
// with a margin of two pixels for anti-aliased strokes). Tessellation keeps such a curve as its
// chord, which gives exactly the same pixels.
bool yxTessellate_curveOutsideDrawnArea(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                                        int32_t f);
