// The rasteriser benchmark's scene: a few hundred overlapping blobs, each a closed loop of
// quadratic curves with one solid colour (some semi-transparent), placed by a rotating,
// stretching matrix. The same scene is handed to the engine as shape definitions and, flattened
// into polygons the way the engine's tessellation flattens curves, to a reference rasteriser.
#pragma once

#include "yx_geometry.h"

#include <cstdint>
#include <vector>

struct yxShape;

struct ScenePoint {
    int32_t x;
    int32_t y;
};

// One quadratic curve from the previous anchor through control to anchor (shape space, render
// units).
struct SceneCurve {
    ScenePoint control;
    ScenePoint anchor;
};

struct SceneBlob {
    uint32_t colour; // 0xRRGGBBAA, not premultiplied
    yxMatrix matrix; // shape space to the image, render units
    ScenePoint start;
    std::vector<SceneCurve> curves; // closed: the last anchor is start
};

// count blobs spread over a width x height image, bottom first. The same start value gives the same
// blobs (scaled with the image) at every size. Blobs run over the top, right and bottom edges;
// each is kept right of the left edge.
std::vector<SceneBlob> makeScene(int width, int height, int count, uint32_t start = 1);

// The blob's outline in image render units: its curves transformed by its matrix and halved
// until each piece's control polygon is at most one pixel long (or 12 levels deep; pieces wholly
// outside what the engine can draw are not halved), exactly as the engine tessellates. Starts at
// the transformed start point; the polygon is closed by its last point, which equals the first.
std::vector<ScenePoint> flattenBlob(const SceneBlob &blob);

// The blob as an engine shape definition: its colour as fill 0, the curves with fill 0 on one
// side. The caller destroys it with yxShape_destroy.
yxShape *makeBlobShape(const SceneBlob &blob);
