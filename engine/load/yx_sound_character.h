// Sounds of a movie: the sound character (DefineSound), the record of a StartSound with its
// playback options (SOUNDINFO), and a frame's stream block (SoundStreamBlock) with the stream
// format of its timeline copied in. The mixer (play) plays them.
#pragma once

#include "yx_character.h"

#include <cstdint>
#include <memory>
#include <vector>

// The engine's sound format codes (from the SWF SoundFormat field).
enum {
    SOUND_PCM_NATIVE = 0, // uncompressed, platform byte order (read as little-endian)
    SOUND_ADPCM = 1,
    SOUND_MP3 = 2,
    SOUND_PCM_LE = 3,
    SOUND_NELLYMOSER = 4,
    SOUND_UNKNOWN = 5, // any other SoundFormat: never plays
};

struct yxSoundCharacter : yxCharacter {
    std::vector<uint8_t> data; // the samples as stored in the file
    int format = SOUND_UNKNOWN;
    int rate = 0;   // 5500, 11000, 22000 or 44000
    int bits = 8;   // 8 or 16
    int stereo = 0; // 0 or 1
    uint32_t sampleCount = 0;
    int seekSamples = 0; // MP3 SeekSamples; 0 otherwise
};

struct yxStreamBlock {
    std::vector<uint8_t> data;
    int format = SOUND_UNKNOWN, rate = 0, bits = 8, stereo = 0; // the timeline's stream format
    int count = 0; // MP3: the block's SampleCount; other formats: the data length
    int seek = 0;  // MP3 SeekSamples; 0 otherwise
};

struct yxSoundEnvelopePoint {
    uint32_t position = 0;
    float left = 0, right = 0; // level / 65535.0
};

// One StartSound.
struct yxSoundInfo {
    int soundId = 0;
    yxSoundCharacter *sound = nullptr; // resolved the first time its frame starts sounds
    bool noMultiple = false;           // SyncNoMultiple
    uint32_t inPoint = 0, outPoint = 0;
    int loopCount = 1;
    std::vector<yxSoundEnvelopePoint> envelope;
};

// A sound character with no data and an unknown format.
yxSoundCharacter *yxSound_new();
// The character as a sound, or null when it is missing or of another kind.
yxSoundCharacter *yxSound_cast(yxCharacter *character);
// The engine format code of an SWF SoundFormat value (SOUND_UNKNOWN for others), and the rate of
// an SWF SoundRate value (0..3).
int yxSound_formatCode(int swfFormat);
int yxSound_rate(int swfRate);
