// The viewer's bundled sample movie, built with the test SWF writer: a red square moving to and
// fro, a button that traces "button pressed" and shows or hides the square, and a short tone at
// the start of each loop. Its layout is here for the viewer's tests.
#pragma once

#include <cstdint>
#include <vector>

namespace flash_sample {

constexpr int WIDTH = 240; // pixels
constexpr int HEIGHT = 320;
constexpr int FRAME_RATE = 24;
constexpr int FRAMES = 48;
// The square: 40 px, at row BOX_Y, its left edge at boxX(frame) (frame 0-based).
constexpr int BOX_SIZE = 40;
constexpr int BOX_Y = 60;
int boxX(int frame);
// The button: 120 x 50 px at (BUTTON_X, BUTTON_Y).
constexpr int BUTTON_X = 60;
constexpr int BUTTON_Y = 200;
constexpr int BUTTON_WIDTH = 120;
constexpr int BUTTON_HEIGHT = 50;

std::vector<uint8_t> movie();

} // namespace flash_sample
