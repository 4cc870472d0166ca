// The sound block readers.
#include "yx_sound_reader.h"

#include "yx_diagnostics.h"
#include "yx_input_stream.h"
#include "yx_movie.h"
#include "yx_sound_character.h"
#include "yx_timeline.h"

#include <algorithm>

namespace {

// The fields of a format byte (DefineSound, SoundStreamHead), mapped to engine values.
struct SoundFormat {
    int format, rate, bits, stereo;
};

SoundFormat readFormatByte(yxInputStream *s) {
    const int byte = std::max(yxInputStream_readUInt8(s), 0);
    const int swfFormat = byte >> 4;
    SoundFormat f;
    f.format = yxSound_formatCode(swfFormat);
    if (f.format == SOUND_UNKNOWN) yx_warning("Unknown sound format: %i", swfFormat);
    f.rate = yxSound_rate((byte >> 2) & 3);
    f.bits = (byte & 2) ? 16 : 8;
    f.stereo = byte & 1;
    return f;
}

// Bytes left in the block being read.
int64_t bytesLeft(const yxInputStream *s) {
    return std::max<int64_t>(s->blockEnd - s->position, 0);
}

} // namespace

void readDefineSound(yxMovie *movie, yxInputStream *s, int) {
    // The id, the format byte, the sample count and, for MP3, SeekSamples: a block cut off
    // inside them defines nothing.
    const int64_t fixed = 7;
    if (bytesLeft(s) < fixed) return;
    const int id = yxInputStream_readUInt16(s);
    const SoundFormat f = readFormatByte(s);
    const uint32_t sampleCount = yxInputStream_readUInt32(s);
    if (f.format == SOUND_MP3 && bytesLeft(s) < 2) return;
    const int seekSamples = f.format == SOUND_MP3 ? yxInputStream_readSInt16(s) : 0;
    if (s->sourceEnded) return;
    yxSoundCharacter *sound = yxSound_new();
    sound->format = f.format;
    sound->rate = f.rate;
    sound->bits = f.bits;
    sound->stereo = f.stereo;
    sound->sampleCount = sampleCount;
    sound->seekSamples = seekSamples;
    sound->data = yxInputStream_readBlock(s, bytesLeft(s));
    yxMovie_addCharacter(movie, id, sound);
}

void readSoundStreamHead(yxMovie *movie, yxInputStream *s, int) {
    if (bytesLeft(s) < 4) return; // cut off inside its fixed fields
    yxInputStream_readUInt8(s);   // the playback format: the mixer chooses its own
    const SoundFormat f = readFormatByte(s);
    const int samplesPerFrame = yxInputStream_readUInt16(s);
    if (f.format == SOUND_MP3 && bytesLeft(s) < 2) return;
    const int latencySeek = f.format == SOUND_MP3 ? yxInputStream_readSInt16(s) : 0;
    if (s->sourceEnded) return;
    yxMovie_setStreamFormat(movie, f.format, f.rate, f.bits, f.stereo, samplesPerFrame,
                            latencySeek);
}

void readSoundStreamBlock(yxMovie *movie, yxInputStream *s, int) {
    int count = 0, seek = 0;
    const bool mp3 = movie->streamFormat.format == SOUND_MP3;
    if (mp3) {
        if (bytesLeft(s) < 4) return; // shorter than its SampleCount and SeekSamples
        count = yxInputStream_readUInt16(s);
        seek = yxInputStream_readSInt16(s);
        if (s->sourceEnded) return;
    }
    std::vector<uint8_t> data = yxInputStream_readBlock(s, bytesLeft(s));
    if (!mp3) count = static_cast<int>(data.size());
    yxMovie_addStreamBlock(movie, count, seek, std::move(data));
}

std::shared_ptr<yxSoundInfo> readSoundInfo(yxInputStream *s, int soundId) {
    const int flags = yxInputStream_readUInt8(s);
    if (flags < 0 || (flags & 0x20)) return nullptr; // cut off, or SyncStop
    auto info = std::make_shared<yxSoundInfo>();
    info->soundId = soundId;
    info->noMultiple = (flags & 0x10) != 0;
    // A field the block end cuts off is not applied, nor any after it.
    if (flags & 0x01) {
        if (bytesLeft(s) < 4) return info;
        info->inPoint = yxInputStream_readUInt32(s);
    }
    if (flags & 0x02) {
        if (bytesLeft(s) < 4) return info;
        info->outPoint = yxInputStream_readUInt32(s);
    }
    if (flags & 0x04) {
        if (bytesLeft(s) < 2) return info;
        info->loopCount = yxInputStream_readUInt16(s);
    }
    if (flags & 0x08) {
        const int count = std::max(yxInputStream_readUInt8(s), 0);
        for (int i = 0; i < count && bytesLeft(s) >= 8; ++i) {
            yxSoundEnvelopePoint point;
            point.position = yxInputStream_readUInt32(s);
            point.left = static_cast<float>(yxInputStream_readUInt16(s) / 65535.0);
            point.right = static_cast<float>(yxInputStream_readUInt16(s) / 65535.0);
            info->envelope.push_back(point);
        }
    }
    return info;
}

void readStartSound(yxMovie *movie, yxInputStream *s, int) {
    const int id = yxInputStream_readUInt16(s);
    if (id < 0) return;
    std::shared_ptr<yxSoundInfo> info = readSoundInfo(s, id);
    if (info) yxTimeline_addSound(movie->timeline, std::move(info));
}
