// Gradient colour ramps: stops with per-channel slopes toward the next stop, and a lookup whose
// cursor follows the mostly monotonic positions along a row.
#include "yx_fill.h"

// Keeps colour ramps and answers colour lookups along them. Stops are appended in order of
// position, and storing one also works out the slopes of the stop before it, so a lookup only
// needs one multiplication per channel. Lookups write the ramp's cursor, so they change shared
// state even though the colours stay the same.
yxGradient *yxGradient_new() { return new yxGradient{{}, 0, 0}; }

void yxGradient_free(yxGradient *gradient) { delete gradient; }

yxGradient *yxGradient_copy(const yxGradient *gradient) {
    if (!gradient) return nullptr;
    return new yxGradient{gradient->stops, gradient->nStops, 0};
}

void yxGradient_setStop(yxGradient *gradient, int index, uint32_t colour, int ratio) {
    if (index < 0 || index >= gradient->nStops) return;
    yxGradientStop &stop = gradient->stops[index];
    // Only the low byte of ratio counts; 255 becomes position 65280.
    stop.position = static_cast<uint16_t>((ratio & 255) * 256);
    stop.red = static_cast<uint8_t>(colour >> 24);
    stop.green = static_cast<uint8_t>(colour >> 16);
    stop.blue = static_cast<uint8_t>(colour >> 8);
    stop.alpha = static_cast<uint8_t>(colour);
    if (index == 0) return;
    yxGradientStop &previous = gradient->stops[index - 1];
    const int distance = stop.position - previous.position;
    // Two stops at one position have no slope between them; returning avoids a division by zero
    // and leaves the old slopes.
    if (distance == 0) return;
    // From 0 to 255 over 65280 units the slope is 255 * 65536 / 65280 = 256.
    auto slope = [distance](int to, int from) { return (to - from) * 65536 / distance; };
    previous.redSlope = slope(stop.red, previous.red);
    previous.greenSlope = slope(stop.green, previous.green);
    previous.blueSlope = slope(stop.blue, previous.blue);
    previous.alphaSlope = slope(stop.alpha, previous.alpha);
}

void yxGradient_addStop(yxGradient *gradient, uint32_t colour, int ratio) {
    // Only ratio 0 can equal a stored position (ratio * 256) as a byte: a repeated ratio 0
    // replaces the first stop.
    if (gradient->nStops > 0 && (ratio & 255) == gradient->stops.back().position) {
        yxGradient_setStop(gradient, gradient->nStops - 1, colour, ratio);
        return;
    }
    gradient->stops.push_back(yxGradientStop{});
    // The count must grow before the call below, which ignores an index not under nStops.
    gradient->nStops = static_cast<int>(gradient->stops.size());
    yxGradient_setStop(gradient, gradient->nStops - 1, colour, ratio);
}

uint32_t yxGradient_lookup(yxGradient *gradient, int position) {
    const int last = gradient->nStops - 1;
    if (last < 0) return 0;
    int cursor = gradient->cursor;
    // Starts over if the remembered stop no longer exists.
    if (cursor < 0 || cursor > last) cursor = 0;
    while (cursor > 0 && position < gradient->stops[cursor].position)
        cursor--;
    // The comparison is strict, so a position exactly on the next stop is still reached by slope
    // from the current one: 65280 * 256 >> 16 = 255.
    while (cursor < last && gradient->stops[cursor + 1].position < position)
        cursor++;
    gradient->cursor = cursor;

    const yxGradientStop &s = gradient->stops[cursor];
    const int64_t d = int64_t{position} - s.position;
    // Positions before the first stop or beyond the last take that stop's plain colour.
    if (cursor == last || d <= 0)
        return uint32_t{s.red} << 24 | uint32_t{s.green} << 16 | uint32_t{s.blue} << 8 | s.alpha;
    auto channel = [d](uint8_t base, int32_t slope) {
        // Falling slopes work too: base 255, slope -256 and d 32640 give 255 - 128 = 127.
        return static_cast<uint32_t>(base + ((d * slope) >> 16)) & 0xff;
    };
    return channel(s.red, s.redSlope) << 24 | channel(s.green, s.greenSlope) << 16 |
           channel(s.blue, s.blueSlope) << 8 | channel(s.alpha, s.alphaSlope);
}
