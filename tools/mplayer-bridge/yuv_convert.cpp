/*
 * Turns planar 4:2:0 frames into packed 32-bit pixels. Each row is built on the stack, from
 * converted samples where the frame reaches and black elsewhere, and then copied out whole, so
 * nothing of an earlier picture stays in the output.
 */
#include "yuv_convert.h"

#include "frame_file.h"
#include "y4m_parser.h"

#include <algorithm>
#include <cstring>

namespace {

uint8_t clamp8(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

} // namespace

uint32_t yuv_to_pixel(uint8_t y, uint8_t u, uint8_t v) {
    // The BT.601 matrix with luma stretched from 16..235 to 0..255, in 8 fraction bits:
    // 1.164 = 298/256, 1.596 = 409/256, 0.392 = 100/256, 0.813 = 208/256, 2.017 = 516/256.
    const int c = 298 * (y - 16) + 128;
    const int d = u - 128;
    const int e = v - 128;
    // The 128 in c rounds the shift to nearest: Y 235 with neutral chroma gives 65390 >> 8 = 255,
    // and Y 16 gives 128 >> 8 = 0. Strong chroma can push a sum below 0 or above 255, hence the
    // clamping.
    return frame_file::pixel(clamp8((c + 409 * e) >> 8), clamp8((c - 100 * d - 208 * e) >> 8),
                             clamp8((c + 516 * d) >> 8));
}

void convert_frame(const Y4mFrame &frame, uint8_t *out) {
    constexpr int kW = frame_file::kWidth;
    constexpr int kH = frame_file::kHeight;
    const int width = std::min(frame.width, kW);
    const int height = std::min(frame.height, kH);
    const uint32_t black = frame_file::pixel(0, 0, 0);
    uint32_t row[kW];
    for (int py = 0; py < kH; ++py) {
        int px = 0;
        if (py < height) {
            // Steps by the frame's own width, not the clipped one, because samples beyond the
            // right edge still take up room.
            const uint8_t *ys = frame.y + static_cast<size_t>(py) * frame.width;
            // Each chroma row serves two luma rows: 6 and 7 both read row 3.
            const size_t chroma_row = static_cast<size_t>(py / 2) * frame.chroma_width;
            const uint8_t *us = frame.u + chroma_row;
            const uint8_t *vs = frame.v + chroma_row;
            for (; px < width; ++px)
                row[px] = yuv_to_pixel(ys[px], us[px / 2], vs[px / 2]);
        }
        for (; px < kW; ++px)
            row[px] = black;
        // The layout is little-endian words; so is every machine this runs on (frame_file
        // checks).
        std::memcpy(out + static_cast<size_t>(py) * kW * frame_file::kBytesPerPixel, row,
                    sizeof row);
    }
}
