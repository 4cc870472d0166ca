// The rasteriser benchmark's scene: a few hundred overlapping blobs, each a closed loop of
// quadratic curves with one solid colour (some semi-transparent), placed by a rotating,
// stretching matrix. The same scene is handed to the engine as shape definitions and, flattened
// into polygons the way the engine's tessellation flattens curves, to a reference rasteriser.
#pragma once

#include "yx_geometry.h"
#include "yx_quality.h"

#include <cstdint>
#include <vector>

struct yxImage;
struct yxShape;
struct yxShapeInstance;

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
// side; with outlinePx above 0 also a line style of outlineColour (0xRRGGBBAA) whose width the
// blob's matrix makes outlinePx pixels. The caller destroys it with yxShape_destroy.
yxShape *makeBlobShape(const SceneBlob &blob, double outlinePx = 0, uint32_t outlineColour = 0);

// The outline colour the benchmarks give a blob: its fill colour at half brightness, opaque.
uint32_t blobOutlineColour(uint32_t fill);

// The scene as engine shapes and instances built in one quality for their matrices, with the
// image they are rendered into.
class SceneInstances {
public:
    SceneInstances(int width, int height, int count, double outlinePx = 0,
                   yxQuality quality = YX_QUALITY_LOW);
    ~SceneInstances();
    SceneInstances(const SceneInstances &) = delete;
    SceneInstances &operator=(const SceneInstances &) = delete;

    // Clears the image and draws every blob, the topmost first, as the engine draws.
    void render();
    // Builds every instance's edges again for its matrix, in the scene's quality.
    void tessellate();
    // The edges of every instance's layers.
    long edgeCount() const;
    const yxImage *image() const { return image_; }

private:
    int width_;
    int height_;
    yxQuality quality_;
    yxImage *image_;
    std::vector<yxShape *> shapes_;
    std::vector<yxShapeInstance *> instances_;
    std::vector<yxMatrix> matrices_;
};
