// Bilinear sampling of premultiplied bitmaps in fill units (1024 per bitmap pixel).
#include "yx_fill.h"
#include "yx_image.h"

#include <algorithm>
#include <cstddef>

namespace {

// p + floor((q - p) * t / 1024) for each of the four bytes, each kept to 8 bits.
uint32_t lerp(uint32_t t, uint32_t p, uint32_t q) {
    if (p == q) return p;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((p >> shift) & 0xff);
        const int b = static_cast<int>((q >> shift) & 0xff);
        // The arithmetic shift rounds down even when b is below a: a = 10, b = 5, t = 512 gives
        // -2560 >> 10 = -3, so 7.
        const int v = a + (((b - a) * static_cast<int>(t)) >> 10);
        result |= (static_cast<uint32_t>(v) & 0xff) << shift;
    }
    return result;
}

// The % operator keeps the sign of v, so a negative remainder is lifted by m: -1 with m = 2048
// gives 2047.
int64_t floorMod(int64_t v, int64_t m) {
    const int64_t r = v % m;
    return r < 0 ? r + m : r;
}

// A coordinate and the one a pixel further, both brought into [0, size * 1024).
struct Pair {
    int64_t near;
    int64_t far;
};

Pair place(int32_t g, int size, bool repeating) {
    const int64_t extent = int64_t{size} * 1024;
    const int64_t near = g;
    // Widened before adding, since g near the int32 maximum would overflow.
    const int64_t far = int64_t{g} + 1024;
    if (repeating) return Pair{floorMod(near, extent), floorMod(far, extent)};
    // Start of the last pixel. Clamping here also clears the fraction beyond either edge: with
    // size 4, g = 3500 puts near and far both at 3072, the plain edge pixel.
    const int64_t last = extent - 1024;
    return Pair{std::clamp<int64_t>(near, 0, last), std::clamp<int64_t>(far, 0, last)};
}

} // namespace

uint32_t yxImage_sampleBilinear(const yxImage *image, int32_t gx, int32_t gy, bool repeating) {
    if (!image || !image->pixels || image->width == 0 || image->height == 0) return 0;
    const Pair x = place(gx, image->width, repeating);
    const Pair y = place(gy, image->height, repeating);
    // Taken after placing, so clamped coordinates blend nothing; wrapping keeps the fraction
    // because the extent is a multiple of 1024.
    const uint32_t fx = static_cast<uint32_t>(x.near & 1023);
    const uint32_t fy = static_cast<uint32_t>(y.near & 1023);
    const uint32_t *row0 = yxImage_getRow(image, static_cast<int>(y.near >> 10));
    const uint32_t *row1 = yxImage_getRow(image, static_cast<int>(y.far >> 10));
    const std::size_t i0 = static_cast<std::size_t>(x.near >> 10);
    const std::size_t i1 = static_cast<std::size_t>(x.far >> 10);
    // Blends across both rows first, then down between the results.
    const uint32_t top = lerp(fx, row0[i0], row0[i1]);
    const uint32_t bottom = lerp(fx, row1[i0], row1[i1]);
    return lerp(fy, top, bottom);
}
