// Sound block bodies and PCM test signals.
#include "swf_sound_writer.h"

#include <algorithm>
#include <cmath>

// Format 3 at rate 3, 16-bit mono, gives 0x30 | 0x0C | 0x02 = 0x3E. The masks keep an oversized
// format or rate from spilling into neighbouring fields.
uint8_t swfSoundFormatByte(int format, int rate, bool sixteenBits, bool stereo) {
    return static_cast<uint8_t>(((format & 0x0F) << 4) | ((rate & 3) << 2) | (sixteenBits ? 2 : 0) |
                                (stereo ? 1 : 0));
}

// The sample count is taken from the struct and not derived from the data, so the caller keeps the
// two in step.
SwfWriter swfDefineSoundBody(const SwfSound &sound) {
    SwfWriter body;
    body.u16(static_cast<uint32_t>(sound.id))
        .u8(swfSoundFormatByte(sound.format, sound.rate, sound.sixteenBits, sound.stereo))
        .u32(sound.sampleCount);
    // The test uses the full format value, not the masked one: 18 stores the same four bits as MP3
    // but gets no seek field.
    if (sound.format == SWF_SOUND_MP3) body.s16(sound.seekSamples);
    body.raw(sound.data);
    return body;
}

SwfWriter swfStreamHeadBody(const SwfStreamHead &head) {
    SwfWriter body;
    body.u8(static_cast<uint32_t>(head.playbackByte))
        .u8(swfSoundFormatByte(head.format, head.rate, head.sixteenBits, head.stereo))
        .u16(head.samplesPerFrame);
    if (head.format == SWF_SOUND_MP3) body.s16(head.latencySeek);
    return body;
}

SwfWriter swfStreamBlockBody(const std::vector<uint8_t> &data) {
    SwfWriter body;
    body.raw(data);
    return body;
}

SwfWriter swfMP3StreamBlockBody(uint16_t sampleCount, int16_t seekSamples,
                                const std::vector<uint8_t> &data) {
    SwfWriter body;
    body.u16(sampleCount).s16(seekSamples).raw(data);
    return body;
}

SwfWriter &swfSoundInfo(SwfWriter &w, const SwfSoundInfo &info) {
    // An optional sets its flag by being present, whatever its value, so a loop count of 0 is
    // still flagged and written.
    uint32_t flags = (info.syncStop ? 0x20 : 0) | (info.noMultiple ? 0x10 : 0) |
                     (info.envelope ? 0x08 : 0) | (info.loops ? 0x04 : 0) |
                     (info.outPoint ? 0x02 : 0) | (info.inPoint ? 0x01 : 0);
    w.u8(flags);
    if (info.inPoint) w.u32(*info.inPoint);
    if (info.outPoint) w.u32(*info.outPoint);
    if (info.loops) w.u16(*info.loops);
    if (info.envelope) {
        // The size is cut to one byte, and neither it nor envelopeCount limits the points written
        // below. Without an envelope, envelopeCount has no effect.
        w.u8(info.envelopeCount.value_or(static_cast<uint8_t>(info.envelope->size())));
        for (const SwfEnvelopePoint &point : *info.envelope)
            w.u32(point.position).u16(point.left).u16(point.right);
    }
    return w;
}

// With the default info the body is three bytes: the id and a zero flags byte.
SwfWriter swfStartSoundBody(int soundId, const SwfSoundInfo &info) {
    SwfWriter body;
    body.u16(static_cast<uint32_t>(soundId));
    swfSoundInfo(body, info);
    return body;
}

std::vector<uint8_t> swfSinePCM(double frequency, int rate, int bits, bool stereo, int frames,
                                double amplitude) {
    std::vector<uint8_t> out;
    const int channels = stereo ? 2 : 1;
    // The clamp matters because a negative frame count cast to size_t would ask for an enormous
    // reservation; the loop then yields an empty result.
    out.reserve(static_cast<size_t>(std::max(frames, 0)) * channels * (bits == 16 ? 2 : 1));
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < frames; ++i) {
        // The phase is computed from the frame index instead of being summed, so rounding errors
        // do not build up. The rate must not be zero. At 440 Hz and rate 22000 a period is 50
        // frames.
        const double v = amplitude * std::sin(2 * pi * frequency * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 16) {
                // Amplitude 0.5 peaks at 16383.5, rounded to 16384 and stored as 00 40. Amplitudes
                // above 1 are not clamped and can wrap.
                const int s = static_cast<int>(std::lround(v * 32767));
                out.push_back(static_cast<uint8_t>(s & 0xFF));
                out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
            } else {
                // Full scale spans 1 to 255 around the midpoint 128.
                out.push_back(static_cast<uint8_t>(128 + std::lround(v * 127)));
            }
        }
    }
    return out;
}

std::vector<uint8_t> swfSilencePCM(int bits, bool stereo, int frames) {
    // n counts samples over both channels, not bytes, hence the doubling for 16 bits. Any other
    // bit depth is treated as 8.
    const size_t n = static_cast<size_t>(std::max(frames, 0)) * (stereo ? 2 : 1);
    return bits == 16 ? std::vector<uint8_t>(n * 2, 0) : std::vector<uint8_t>(n, 0x80);
}
