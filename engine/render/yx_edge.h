// Device-space edges of a shape instance, grouped in layers, and the scanline rasteriser that
// turns them into filled rows and one-pixel strokes.
//
// Every edge runs downward (y0 < y1); a path segment that ran upward is stored with its end
// points swapped and reversed set. Positions are render units (1/1024 pixel). The rasteriser
// state (active list, x and cover of each edge, nextEdge) lives only during one render pass.
#pragma once

#include "yx_coverage_group.h"
#include "yx_fill.h"
#include "yx_geometry.h"
#include "yx_units.h"

#include <cstdint>
#include <vector>

struct yxImage;

// Width of the rasteriser's row buffers: images wider than this are drawn only this far.
constexpr int RASTER_ROW_SIZE = YX_MAX_COLUMNS;
// The coverage of one whole pixel: 1024 x 1024 render units, minus one to fit 20 bits.
constexpr int32_t COVERAGE_FULL = 0xfffff;

struct yxEdge {
    int32_t x0, y0;     // upper end point
    int32_t x1, y1;     // lower end point, y0 < y1
    int32_t dxdy;       // x advance per pixel row, 10 fraction bits
    int32_t dydx;       // y advance per pixel column, 10 fraction bits; 0 when vertical
    int32_t xRowStart;  // x where the line crosses the top of the pixel row holding y0
    int32_t coverStart; // cover term for the first row
    int32_t x;          // rasteriser: x on the current row
    int32_t cover;      // rasteriser: running cover term
    uint32_t lineColor; // 0xRRGGBBAA, not premultiplied
    int16_t lineWidth;  // 0: not stroked
    uint8_t reversed;   // 1 when the path ran upward
    yxFill *fillA;
    yxFill *fillB;
    yxEdge *next; // active list links
    yxEdge *prev;
};

struct yxEdgeLayer {
    yxEdgeLayer *next; // the following layer, drawn in front
    yxRect bounds;     // of the edges, lines included
    std::vector<yxEdge> edges;
    int nEdges;
    std::vector<yxEdge *> sorted; // by y0, then x0, then dxdy
    int nextEdge;                 // rasteriser: next entry of sorted to activate
    yxEdge *active;               // rasteriser: head of the active list
    int swapSides;                // 0: fillB is right of an edge, 1: fillA is
    // High quality (built so when yxRender_getQuality was high): each fill style's region and
    // each line style's stroke outline as coverage groups, which the rasteriser then draws in
    // place of the edges (kept for hit testing). Fill groups are in style order, stroke groups
    // in the order their line styles first drew.
    bool highQuality = false;
    std::vector<yxCoverageGroup> fillGroups;
    std::vector<yxCoverageGroup> strokeGroups;
};

// An edge from (a, b) to (c, d) in path order, made downward (see above), with its slopes and
// first-row terms; the rasteriser fields and links start at 0.
yxEdge yxEdge_make(int32_t a, int32_t b, int32_t c, int32_t d, yxFill *fillA, yxFill *fillB,
                   bool mirrored, int16_t lineWidth, uint32_t lineColor);
// Recomputes xRowStart and coverStart from the end points and slopes.
void yxEdge_computeRowStart(yxEdge *edge);

void yxEdge_linkBefore(yxEdge *edge, yxEdge *next);
void yxEdge_linkAfter(yxEdge *last, yxEdge *edge);
void yxEdge_unlink(yxEdge *edge);

// Frees the chain from layer on.
void yxEdgeLayer_free(yxEdgeLayer *layer);
// Moves every edge and the bounds of the chain.
void yxEdgeLayer_translate(yxEdgeLayer *layer, int32_t dx, int32_t dy);
// Fills sorted from edges, sorts it and decides swapSides.
void yxEdgeLayer_finish(yxEdgeLayer *layer);
// The fill right of an edge of this layer.
yxFill *yxEdgeLayer_rightFill(const yxEdgeLayer *layer, const yxEdge *edge);

// Rasteriser.
void yxEdgeLayer_advance(yxEdgeLayer *layer, int y);
void yxEdgeLayer_retire(yxEdgeLayer *layer, int y);
void yxEdgeLayer_reset(yxEdgeLayer *layer);
// Fills of the chain for pixel row y, clipped to render units [clipX0, clipX1); maskRow (2048
// bytes, or null) scales the coverage column by column.
void yxEdgeLayer_rasterizeRow(yxEdgeLayer *layer, int y, int32_t clipX0, int32_t clipX1,
                              yxImage *image, yxCXform cxform, const uint8_t *maskRow);
// Coverage of the chain's fills for pixel row y, clipped to render units [clipX0, clipX1), added
// into maskRow (RASTER_ROW_SIZE bytes: 0 hidden, 255 shown) instead of being painted: a column
// reaches 255 as soon as its coverage passes the room left below 256, so the mask is hard-edged
// (any pixel the mask shape touches by more than 255 units of 2^-20 pixel is fully shown). Fill
// colours play no part. The fills' coverage is cleared afterwards, as after painting.
void yxEdgeLayer_rasterizeMaskRow(yxEdgeLayer *layer, int y, int32_t clipX0, int32_t clipX1,
                                  const yxImage *image, uint8_t *maskRow);
// One high-quality layer's row y in columns [clipStart, clipEnd): each stroke outline, the last
// first, painted and laid beneath the image on its own, then the fill regions together, the
// highest style first (a pixel two regions share goes to it).
void yxEdgeLayer_highRow(yxEdgeLayer *layer, int y, int clipStart, int clipEnd, yxImage *image,
                         yxCXform cxform, const uint8_t *maskRow);
// The fill regions of one high-quality layer's row y added into maskRow as alpha (0 to 255,
// held there): high-quality masks have soft edges.
void yxEdgeLayer_highMaskRow(yxEdgeLayer *layer, int y, int clipStart, int clipEnd,
                             uint8_t *maskRow);
// Strokes of the chain as one-pixel anti-aliased lines inside clip (high-quality layers draw
// their strokes with their rows instead).
void yxEdgeLayer_drawLines(yxEdgeLayer *layer, yxImage *image, yxCXform cxform, yxRect clip);

// Adds coverage to a column of the fill's row. Columns outside [clipStart, clipEnd) only widen
// the fill's span to the clip edge; a column inside the clip but outside the row buffer prints
// "bad x!" to the engine log and stores nothing.
void yxFill_addCoverage(yxFill *fill, int column, int clipStart, int clipEnd, int32_t amount);
void yxFill_fillSpan(yxEdgeLayer *layer, yxEdge *edge, yxEdge *nextEdge, int clipStart,
                     int clipEnd);
