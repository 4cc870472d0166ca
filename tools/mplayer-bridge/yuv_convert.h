// Conversion of decoded frames to the window's pixel layout.
#pragma once

#include <cstdint>

struct Y4mFrame;

// One BT.601 limited-range sample (Y 16..235, U and V 16..240 around 128) as a pixel of the
// frame file's layout (0xFFRRGGBB).
uint32_t yuv_to_pixel(uint8_t y, uint8_t u, uint8_t v);

// Draws `frame` into `out`, the frame file's 240 x 180 pixels (4 bytes each, rows without
// padding): top-left aligned, clipped to 240 x 180, the rest black.
void convert_frame(const Y4mFrame &frame, uint8_t *out);
