// Helpers for the shape rendering tests: shapes built command by command in render units,
// instances updated for a matrix, and images they are rendered into.
#pragma once

#include "render_test_support.h"
#include "yx_fill.h"
#include "yx_image.h"
#include "yx_shape.h"
#include "yx_shape_instance.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

constexpr uint32_t RED = 0xff0000ff;
constexpr uint32_t BLUE = 0x0000ffff;

// Pixels to render units.
inline int32_t px(double pixels) { return static_cast<int32_t>(std::lround(pixels * 1024)); }

struct ShapeDeleter {
    void operator()(yxShape *shape) const { yxShape_destroy(shape); }
};
using ShapePtr = std::unique_ptr<yxShape, ShapeDeleter>;

struct InstanceDeleter {
    void operator()(yxShapeInstance *instance) const { yxShapeInstance_free(instance); }
};
using InstancePtr = std::unique_ptr<yxShapeInstance, InstanceDeleter>;

// A shape with one solid fill per colour (fill i is colour i).
inline ShapePtr shapeWithFills(const std::vector<uint32_t> &colours) {
    ShapePtr shape(yxShape_new());
    for (uint32_t colour : colours) {
        yxFill style{};
        yxFill_initSolid(&style, colour);
        yxShape_addFill(shape.get(), &style);
        yxFill_free(&style);
    }
    return shape;
}

using Points = std::vector<std::pair<double, double>>; // in pixels

// A closed polygon with fill index fill0 on side 0 and fill1 on side 1 (-1: none).
inline void addPolygon(yxShape *shape, const Points &points, int fill0, int fill1) {
    yxShape_setFill0(shape, 0, fill0 + 1);
    yxShape_setFill1(shape, 0, fill1 + 1);
    yxShape_moveTo(shape, px(points[0].first), px(points[0].second));
    for (size_t i = 1; i <= points.size(); i++) {
        const auto &p = points[i % points.size()];
        yxShape_lineTo(shape, px(p.first), px(p.second));
    }
}

inline Points reversedPoints(Points points) { return Points(points.rbegin(), points.rend()); }

inline InstancePtr instanceFor(const yxShape *shape, yxMatrix matrix = yxMatrix_identity) {
    InstancePtr instance(yxShapeInstance_new(shape));
    yxShapeInstance_update(instance.get(), nullptr, matrix);
    return instance;
}

inline ImagePtr blankImage(int width, int height) {
    return makeImage(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0));
}

inline yxRect wholeImage(const yxImage *image) {
    return yxRect_set(0, yxImage_getWidth(image) * 1024, 0, yxImage_getHeight(image) * 1024);
}

// The shape under matrix rendered into a transparent width x height image.
inline ImagePtr render(const yxShape *shape, int width, int height,
                       yxMatrix matrix = yxMatrix_identity) {
    ImagePtr image = blankImage(width, height);
    InstancePtr instance = instanceFor(shape, matrix);
    yxShapeInstance_render(instance.get(), image.get(), yxCXform_identity, wholeImage(image.get()));
    return image;
}

inline uint32_t pixelAt(const yxImage *image, int x, int y) { return yxImage_getRow(image, y)[x]; }
inline uint32_t alphaAt(const yxImage *image, int x, int y) { return pixelAt(image, x, y) & 0xff; }

// Every pixel, row by row.
inline std::vector<uint32_t> pixelsOf(const yxImage *image) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < yxImage_getHeight(image); y++)
        for (int x = 0; x < yxImage_getWidth(image); x++)
            pixels.push_back(pixelAt(image, x, y));
    return pixels;
}
