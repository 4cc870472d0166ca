// Uncompressed PCM resampled to the output rate by linear interpolation and added into the
// host's buffer.
#include "yx_sound_accumulate.h"
#include "yx_sound_mixer.h"

namespace {

struct Frame {
    int32_t left, right;
};

// One source frame: 16-bit little-endian signed samples, or for 8-bit sounds the byte shifted
// left by 8 and taken as signed 16 bits (0x80 is -32768, 0x7F is 32512). Mono repeats the left.
Frame readFrame(const uint8_t *p, int stereo, int bits) {
    Frame f{};
    if (bits == 16) {
        f.left = static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
        f.right = stereo ? static_cast<int16_t>(static_cast<uint16_t>(p[2] | p[3] << 8)) : f.left;
    } else {
        f.left = static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8));
        f.right = stereo ? static_cast<int16_t>(static_cast<uint16_t>(p[1] << 8)) : f.left;
    }
    return f;
}

// previous + (current - previous) * i / steps, truncated toward zero, kept to 16 bits.
int32_t between(int32_t previous, int32_t current, int i, int steps) {
    return static_cast<int16_t>(previous + (current - previous) * i / steps);
}

} // namespace

int mixPCM(const uint8_t *data, int *length, int rate, int stereo, int bits, float a, float b,
           float c, float d, int32_t *out, int outCount, int *written) {
    // Only whole frames are read: a format byte that claims more bytes a sample than the data
    // holds leaves the odd bytes at the end unread.
    const int frameBytes = (bits == 16 ? 2 : 1) * (stereo ? 2 : 1);
    const int frames = *length > 0 && data ? *length / frameBytes : 0;
    int o = 0;
    if (frames == 0) {
        *length = 0;
        if (written) *written = 0;
        return 0;
    }
    int steps = 0;
    switch (rate) {
    case 5500:
        steps = 8;
        break;
    case 11000:
        steps = 4;
        break;
    case 22000:
        steps = 2;
        break;
    case 44000:
        steps = 1;
        break;
    default:
        steps = 0;
        break; // no output for any other rate
    }
    Frame previous = readFrame(data, stereo, bits);
    int read = 1;
    while (read < frames && o < outCount) {
        const Frame current = readFrame(data + read * frameBytes, stereo, bits);
        read++;
        for (int i = 0; i < steps && o < outCount; i++, o++) {
            int32_t l = previous.left, r = previous.right;
            if (steps == 2 && i == 1) {
                l = (previous.left + current.left) / 2;
                r = (previous.right + current.right) / 2;
            } else if (steps > 2) {
                l = between(previous.left, current.left, i, steps);
                r = between(previous.right, current.right, i, steps);
            }
            yxSound_addFrame(out + 2 * o, l, r, a, b, c, d);
        }
        previous = current;
    }
    *length = read * frameBytes;
    if (written) *written = o;
    return read < frames ? 1 : 0;
}
