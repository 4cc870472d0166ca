// Sound block bodies for tests, fuzzer inputs and benchmarks, built with the SWF writer, and
// uncompressed PCM test signals.
//
// Field values are written as given (a format or rate out of range keeps its low bits), so
// tests can build damaged blocks on purpose.
//
//     SwfSound sound;
//     sound.id = 1;
//     sound.rate = SWF_RATE_22K;
//     sound.data = swfSinePCM(440, 22000, 16, false, 22000); // one second of 440 Hz
//     sound.sampleCount = 22000;
//     blocks.block(SWF_DEFINESOUND, swfDefineSoundBody(sound));
//     SwfSoundInfo info;
//     info.loops = 3;
//     blocks.block(SWF_STARTSOUND, swfStartSoundBody(1, info));
#pragma once

#include "swf_writer.h"

#include <cstdint>
#include <optional>
#include <vector>

// Sound block codes.
enum {
    SWF_DEFINESOUND = 14,
    SWF_STARTSOUND = 15,
    SWF_SOUNDSTREAMHEAD = 18,
    SWF_SOUNDSTREAMBLOCK = 19,
    SWF_SOUNDSTREAMHEAD2 = 45,
};

// SoundFormat values of the file (4 bits).
enum {
    SWF_SOUND_PCM_NATIVE = 0,
    SWF_SOUND_ADPCM = 1,
    SWF_SOUND_MP3 = 2,
    SWF_SOUND_PCM_LE = 3,
    SWF_SOUND_NELLYMOSER = 6,
};

// SoundRate values of the file (2 bits): 5500, 11000, 22000 and 44000 Hz.
enum { SWF_RATE_5K = 0, SWF_RATE_11K = 1, SWF_RATE_22K = 2, SWF_RATE_44K = 3 };

// The format byte of DefineSound and the stream byte of SoundStreamHead: format in bits 7 to 4,
// rate in bits 3 and 2, bit 1 set for 16-bit samples, bit 0 set for stereo.
uint8_t swfSoundFormatByte(int format, int rate, bool sixteenBits, bool stereo);

struct SwfSound {
    int id = 1;
    int format = SWF_SOUND_PCM_LE;
    int rate = SWF_RATE_44K;
    bool sixteenBits = true;
    bool stereo = false;
    uint32_t sampleCount = 0;
    int16_t seekSamples = 0; // written only for the MP3 format
    std::vector<uint8_t> data;
};

// DefineSound: id, format byte, sample count, SeekSamples (MP3 only), data.
SwfWriter swfDefineSoundBody(const SwfSound &sound);

struct SwfStreamHead {
    int playbackByte = 0; // read and ignored by the engine
    int format = SWF_SOUND_PCM_LE;
    int rate = SWF_RATE_44K;
    bool sixteenBits = true;
    bool stereo = false;
    uint16_t samplesPerFrame = 0;
    int16_t latencySeek = 0; // written only for the MP3 format
};

// SoundStreamHead and SoundStreamHead2 (same body): playback byte, stream byte, sample count,
// LatencySeek (MP3 only).
SwfWriter swfStreamHeadBody(const SwfStreamHead &head);

// SoundStreamBlock of an uncompressed (or ADPCM) stream: the data alone.
SwfWriter swfStreamBlockBody(const std::vector<uint8_t> &data);
// SoundStreamBlock of an MP3 stream: SampleCount and SeekSamples, then the MP3 frames.
SwfWriter swfMP3StreamBlockBody(uint16_t sampleCount, int16_t seekSamples,
                                const std::vector<uint8_t> &data);

struct SwfEnvelopePoint {
    uint32_t position; // in 44 kHz samples
    uint16_t left;     // levels as stored; the engine reads level / 65535
    uint16_t right;
};

// SOUNDINFO. The flags byte follows from what is set: SyncStop 0x20, SyncNoMultiple 0x10,
// HasEnvelope 0x08 (envelope set, even empty), HasLoops 0x04, HasOutPoint 0x02, HasInPoint
// 0x01. The fields follow in file order: in point, out point, loop count, envelope count and
// points. envelopeCount, when set, replaces the written count (to lie about it).
struct SwfSoundInfo {
    bool syncStop = false;
    bool noMultiple = false;
    std::optional<uint32_t> inPoint;
    std::optional<uint32_t> outPoint;
    std::optional<uint16_t> loops;
    std::optional<std::vector<SwfEnvelopePoint>> envelope;
    std::optional<uint8_t> envelopeCount;
};

SwfWriter &swfSoundInfo(SwfWriter &w, const SwfSoundInfo &info);
// StartSound: the sound id, then the SOUNDINFO.
SwfWriter swfStartSoundBody(int soundId, const SwfSoundInfo &info = {});

// Uncompressed little-endian PCM of a sine: `frames` sample frames at `rate` Hz of a tone of
// `frequency` Hz at `amplitude` (0..1 of full scale), 8-bit (unsigned, 128 is silence) or 16-bit
// (signed), mono or stereo (the same sample in both channels). Starts at phase 0.
std::vector<uint8_t> swfSinePCM(double frequency, int rate, int bits, bool stereo, int frames,
                                double amplitude = 0.5);
// Silence in the same layout: 0x80 bytes for 8 bits, zeros for 16 bits.
std::vector<uint8_t> swfSilencePCM(int bits, bool stereo, int frames);
