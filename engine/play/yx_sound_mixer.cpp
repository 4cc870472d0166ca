// The sound mixer: the event sound channels (newest first) and the queue of stream blocks of
// the frames entered since the last mix, added into the host's buffer. Stream MP3 decoders are
// kept here, one per clip (not in the clip), so a clip that goes takes nothing of the mixer's
// with it and the mixer frees every decoder it made.
#include "yx_sound_mixer.h"

#include "yx_diagnostics.h"
#include "yx_limits.h"
#include "yx_movie_clip.h"
#include "yx_mp3_decoder.h"
#include "yx_sound_character.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <vector>

struct yxSoundChannel {
    yxSoundChannel *next = nullptr;
    std::shared_ptr<yxSoundInfo> record;
    yxMovieClip *clip = nullptr; // null once the clip has gone (the sound plays on)
    float transform[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    uint32_t position = 0; // byte offset into the sound data
    int loopsDone = 0;
    yxMp3Decoder *decoder = nullptr; // made on first use, owned
    int carry = 0;          // frames the last MP3 frame wrote past the end of the previous buffer
    uint32_t owner = 0;     // the script Sound object that started it (0: a frame's StartSound)
    uint32_t loopPoint = 0; // byte offset each later loop starts from
};

namespace {

struct QueuedBlock {
    std::shared_ptr<const yxStreamBlock> block;
    yxMovieClip *clip;
};

} // namespace

struct yxSoundMixer {
    yxSoundChannel *channels = nullptr;
    std::deque<QueuedBlock> queue; // newest first
    std::unordered_map<const yxMovieClip *, yxMp3Decoder *> streamDecoders;
    int ownedChannels = 0;       // channels with an owner (bounded by MAX_SCRIPT_SOUNDS)
    std::vector<uint32_t> ended; // owners of channels that played to their end, oldest first
};

namespace {

const float IDENTITY[4] = {1.0f, 0.0f, 0.0f, 1.0f};

void warnUnsupported(int format) {
    if (format == SOUND_ADPCM) yx_warning("ADPCM not supported");
    if (format == SOUND_NELLYMOSER) yx_warning("Nelly-Moser not supported");
}

// An event sound's PCM into frames 0 to n - 1. Returns true when the channel has finished.
bool mixPcmChannel(yxSoundChannel *ch, const yxSoundCharacter *sound, int32_t *buffer, int n) {
    const float *t = ch->transform;
    const size_t size = sound->data.size();
    const int maxLength = size > size_t(INT32_MAX) ? INT32_MAX : static_cast<int>(size);
    int at = 0;
    while (ch->loopsDone < ch->record->loopCount) {
        if (at >= n) return false; // buffer full: the sound goes on in the next call
        const bool fromStart = ch->position == ch->loopPoint;
        int length = ch->position < size_t(maxLength) ? maxLength - int(ch->position) : 0;
        const uint8_t *data = length > 0 ? sound->data.data() + ch->position : nullptr;
        int written = 0;
        const int more = mixPCM(data, &length, sound->rate, sound->stereo, sound->bits, t[0], t[1],
                                t[2], t[3], buffer + 2 * at, n - at, &written);
        at += written;
        if (more) {
            ch->position += uint32_t(length);
            return false;
        }
        ch->position = ch->loopPoint;
        ch->loopsDone++;
        // A whole pass that makes no output (no whole frames, an unplayable rate) would make
        // nothing on any later pass either: the loops end here instead of spinning.
        if (fromStart && written == 0) return true;
    }
    return true;
}

// An event sound's MP3: output starts carry frames in; *extent gets the frames written.
bool mixMp3Channel(yxSoundChannel *ch, const yxSoundCharacter *sound, int32_t *buffer, int n,
                   int *extent) {
    const float *t = ch->transform;
    if (!ch->decoder) ch->decoder = yxMp3Decoder_new();
    if (ch->carry >= n) {
        // The previous call's last frame covers this whole buffer already.
        *extent = ch->carry;
        ch->carry -= n;
        return false;
    }
    int32_t *out = buffer + 2 * ch->carry;
    int32_t *const limit = buffer + 2 * n;
    int32_t *const end = buffer + 2 * (n + SOUND_MIX_ROOM);
    yxMp3Decoder_flush(ch->decoder, t[0], t[1], t[2], t[3], &out, end);
    const size_t size = sound->data.size();
    const int maxLength = size > size_t(INT32_MAX) ? INT32_MAX : static_cast<int>(size);
    bool stop = false;
    while (!stop && ch->loopsDone < ch->record->loopCount && out < limit) {
        const bool fromStart = ch->position == ch->loopPoint;
        int32_t *const passStart = out;
        int result = 1;
        while (out < limit) {
            const int available =
                ch->position < size_t(maxLength) ? maxLength - int(ch->position) : 0;
            const uint8_t *data = sound->data.data() + (available > 0 ? ch->position : 0);
            const uint8_t *const before = data;
            result =
                decodeMP3Frame(ch->decoder, t[0], t[1], t[2], t[3], &data, available, &out, end);
            if (result != 1) break;
            ch->position += uint32_t(data - before);
        }
        if (result == 1) break; // the buffer is full; the position is kept
        // The data is used up (0) or libmad cannot go on (-1, which ends this call): one loop.
        ch->position = ch->loopPoint;
        ch->loopsDone++;
        if (fromStart && out == passStart) {
            ch->loopsDone = ch->record->loopCount; // nothing decodable: no loop would play
            break;
        }
        stop = result < 0;
    }
    const int written = static_cast<int>((out - buffer) / 2);
    *extent = written;
    ch->carry = written > n ? written - n : 0;
    return ch->loopsDone >= ch->record->loopCount && yxMp3Decoder_pendingFrames(ch->decoder) == 0;
}

// Returns true when the channel has finished; *extent grows to the frames it wrote.
bool mixChannel(yxSoundChannel *ch, int32_t *buffer, int n, int *extent) {
    const yxSoundCharacter *sound = ch->record ? ch->record->sound : nullptr;
    if (!sound) return true;
    switch (sound->format) {
    case SOUND_PCM_NATIVE:
    case SOUND_PCM_LE:
        return mixPcmChannel(ch, sound, buffer, n);
    case SOUND_MP3:
        return mixMp3Channel(ch, sound, buffer, n, extent);
    default:
        warnUnsupported(sound->format);
        return true;
    }
}

yxMp3Decoder *streamDecoder(yxSoundMixer *mixer, const yxMovieClip *clip) {
    yxMp3Decoder *&decoder = mixer->streamDecoders[clip];
    if (!decoder) decoder = yxMp3Decoder_new();
    return decoder;
}

// A stream block into frames 0 onward; what does not fit is dropped. Returns the frames written.
int mixStreamBlock(yxSoundMixer *mixer, const QueuedBlock &entry, int32_t *buffer, int n) {
    const yxStreamBlock &block = *entry.block;
    const float *t = entry.clip ? entry.clip->soundTransform : IDENTITY;
    const size_t size = block.data.size();
    const int length = size > size_t(INT32_MAX) ? INT32_MAX : static_cast<int>(size);
    switch (block.format) {
    case SOUND_PCM_NATIVE:
    case SOUND_PCM_LE: {
        // The data's own length, whatever the block's count says.
        int used = length, written = 0;
        mixPCM(block.data.data(), &used, block.rate, block.stereo, block.bits, t[0], t[1], t[2],
               t[3], buffer, n, &written);
        return written;
    }
    case SOUND_MP3: {
        yxMp3Decoder *decoder = streamDecoder(mixer, entry.clip);
        int32_t *out = buffer;
        int32_t *const limit = buffer + 2 * n;
        int32_t *const end = buffer + 2 * (n + SOUND_MIX_ROOM);
        yxMp3Decoder_flush(decoder, t[0], t[1], t[2], t[3], &out, end);
        const uint8_t *data = block.data.data();
        const uint8_t *const dataEnd = data + length;
        while (data < dataEnd && out < limit)
            if (decodeMP3Frame(decoder, t[0], t[1], t[2], t[3], &data, int(dataEnd - data), &out,
                               end) != 1)
                break;
        return static_cast<int>((out - buffer) / 2);
    }
    default:
        warnUnsupported(block.format);
        return 0;
    }
}

void freeChannel(yxSoundMixer *mixer, yxSoundChannel *ch) {
    if (ch->owner) mixer->ownedChannels--;
    yxMp3Decoder_free(ch->decoder);
    delete ch;
}

} // namespace

yxSoundMixer *yxSoundMixer_new() { return new yxSoundMixer; }

void yxSoundMixer_destroy(yxSoundMixer *mixer) {
    if (!mixer) return;
    for (yxSoundChannel *ch = mixer->channels; ch;) {
        yxSoundChannel *next = ch->next;
        freeChannel(mixer, ch);
        ch = next;
    }
    for (auto &entry : mixer->streamDecoders)
        yxMp3Decoder_free(entry.second);
    delete mixer;
}

void yxSoundMixer_queueStreamBlock(yxSoundMixer *mixer, yxMovieClip *clip,
                                   std::shared_ptr<const yxStreamBlock> block) {
    if (!mixer || !block) return;
    mixer->queue.push_front(QueuedBlock{std::move(block), clip});
}

yxSoundChannel *yxSoundMixer_startSound(yxSoundMixer *mixer, yxMovieClip *clip,
                                        std::shared_ptr<yxSoundInfo> record) {
    if (!mixer || !record) return nullptr;
    if (record->noMultiple)
        for (const yxSoundChannel *ch = mixer->channels; ch; ch = ch->next)
            if (ch->record->soundId == record->soundId) return nullptr;
    auto *ch = new yxSoundChannel;
    ch->record = std::move(record);
    ch->clip = clip;
    if (clip) std::copy(clip->soundTransform, clip->soundTransform + 4, ch->transform);
    ch->position = ch->record->inPoint;
    ch->next = mixer->channels;
    mixer->channels = ch;
    return ch;
}

void yxSoundMixer_clearStreamQueue(yxSoundMixer *mixer) {
    if (mixer) mixer->queue.clear();
}

void yxSoundMixer_forgetClip(yxSoundMixer *mixer, yxMovieClip *clip) {
    if (!mixer || !clip) return;
    std::erase_if(mixer->queue, [clip](const QueuedBlock &entry) { return entry.clip == clip; });
    auto it = mixer->streamDecoders.find(clip);
    if (it != mixer->streamDecoders.end()) {
        yxMp3Decoder_free(it->second);
        mixer->streamDecoders.erase(it);
    }
    for (yxSoundChannel *ch = mixer->channels; ch; ch = ch->next)
        if (ch->clip == clip) ch->clip = nullptr;
}

int yxSoundMixer_mix(yxSoundMixer *mixer, int32_t *buffer, int *count) {
    const int n = *count > 0 ? *count : 0;
    int furthest = n;
    if (!mixer || !buffer) return 1;
    yxSoundChannel **link = &mixer->channels;
    while (yxSoundChannel *ch = *link) {
        int extent = 0;
        const bool finished = mixChannel(ch, buffer, n, &extent);
        furthest = std::max(furthest, extent);
        if (finished) {
            // Reported once; a script that never collects them keeps at most the bound.
            if (ch->owner && mixer->ended.size() < size_t(MAX_SCRIPT_SOUNDS))
                mixer->ended.push_back(ch->owner);
            *link = ch->next;
            freeChannel(mixer, ch);
        } else {
            link = &ch->next;
        }
    }
    for (const QueuedBlock &entry : mixer->queue)
        furthest = std::max(furthest, mixStreamBlock(mixer, entry, buffer, n));
    mixer->queue.clear();
    *count = furthest;
    return 1;
}

void yxSoundMixer_stopSoundsOf(yxSoundMixer *mixer, const yxDictionary *dictionary) {
    if (!mixer || !dictionary) return;
    auto owned = [dictionary](const yxCharacter *sound) {
        const auto &e = dictionary->entries;
        const auto &r = dictionary->replaced;
        return std::find(e.begin(), e.end(), sound) != e.end() ||
               std::find(r.begin(), r.end(), sound) != r.end();
    };
    yxSoundChannel **link = &mixer->channels;
    while (yxSoundChannel *ch = *link) {
        if (ch->record && ch->record->sound && owned(ch->record->sound)) {
            *link = ch->next;
            freeChannel(mixer, ch);
        } else {
            link = &ch->next;
        }
    }
}

yxSoundChannel *yxSoundMixer_startOwnedSound(yxSoundMixer *mixer, yxMovieClip *clip,
                                             std::shared_ptr<yxSoundInfo> record, uint32_t owner,
                                             uint32_t loopPoint, const float transform[4]) {
    if (!mixer || !record || !record->sound || owner == 0) return nullptr;
    if (mixer->ownedChannels >= MAX_SCRIPT_SOUNDS) return nullptr;
    auto *ch = new yxSoundChannel;
    ch->record = std::move(record);
    ch->clip = clip;
    std::copy(transform, transform + 4, ch->transform);
    ch->position = ch->record->inPoint;
    ch->owner = owner;
    ch->loopPoint = loopPoint;
    ch->next = mixer->channels;
    mixer->channels = ch;
    mixer->ownedChannels++;
    return ch;
}

namespace {

template <typename Pred> void stopWhere(yxSoundMixer *mixer, Pred pred) {
    if (!mixer) return;
    yxSoundChannel **link = &mixer->channels;
    while (yxSoundChannel *ch = *link) {
        if (pred(ch)) {
            *link = ch->next;
            freeChannel(mixer, ch);
        } else {
            link = &ch->next;
        }
    }
}

} // namespace

void yxSoundMixer_stopOwner(yxSoundMixer *mixer, uint32_t owner) {
    stopWhere(mixer, [owner](const yxSoundChannel *ch) { return ch->owner == owner; });
}

void yxSoundMixer_stopCharacter(yxSoundMixer *mixer, const void *sound) {
    stopWhere(mixer, [sound](const yxSoundChannel *ch) {
        return ch->record && static_cast<const void *>(ch->record->sound) == sound;
    });
}

void yxSoundMixer_stopClip(yxSoundMixer *mixer, const yxMovieClip *clip) {
    if (!clip) return;
    stopWhere(mixer, [clip](const yxSoundChannel *ch) { return ch->clip == clip; });
}

void yxSoundMixer_stopAll(yxSoundMixer *mixer) {
    stopWhere(mixer, [](const yxSoundChannel *) { return true; });
}

int yxSoundMixer_ownerPlaying(const yxSoundMixer *mixer, uint32_t owner) {
    int n = 0;
    if (mixer)
        for (const yxSoundChannel *ch = mixer->channels; ch; ch = ch->next)
            n += ch->owner == owner;
    return n;
}

int64_t yxSoundMixer_ownerPosition(const yxSoundMixer *mixer, uint32_t owner) {
    if (mixer)
        for (const yxSoundChannel *ch = mixer->channels; ch; ch = ch->next)
            if (ch->owner == owner) return ch->position; // newest first
    return -1;
}

void yxSoundMixer_setClipTransform(yxSoundMixer *mixer, const yxMovieClip *clip,
                                   const float transform[4]) {
    if (!mixer || !clip) return;
    for (yxSoundChannel *ch = mixer->channels; ch; ch = ch->next)
        if (ch->clip == clip) std::copy(transform, transform + 4, ch->transform);
}

void yxSoundMixer_takeEnded(yxSoundMixer *mixer, std::vector<uint32_t> &owners) {
    owners.clear();
    if (mixer) owners.swap(mixer->ended);
}
