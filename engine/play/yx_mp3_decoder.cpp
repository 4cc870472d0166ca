// MP3 frames decoded with libmad, scaled to the 16-bit range, brought to the output rate by
// linear interpolation and added into the host's buffer; what a frame makes beyond the buffer's
// room waits in the decoder for the next call.
#include "yx_mp3_decoder.h"

#include "yx_sound_accumulate.h"
#include "yx_sound_mixer.h"

#include <mad.h>

#include <cstring>
#include <vector>

namespace {

// libmad needs a few bytes past the last frame to find its end; the last bytes of the data are
// decoded from a copy this long (or shorter) with zero bytes after it.
constexpr int TAIL_WINDOW = 8192;
// Recoverable errors skipped while looking for one frame; beyond it the data is taken as
// undecodable for this call (each false sync in garbage is one error).
constexpr int MAX_SKIPPED_ERRORS = 1024;

} // namespace

struct yxMp3Decoder {
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    std::vector<uint8_t> tail;
    // Output frames (left, right pairs in the 16-bit range) not yet written, from pendingAt on.
    std::vector<int32_t> pending;
    size_t pendingAt = 0;
    // Resampler: the last source sample, and where the next output frame lies between it and
    // the next one, in 1 / SOUND_OUTPUT_RATE of a source sample.
    bool havePrevious = false;
    int32_t previousLeft = 0, previousRight = 0;
    int64_t phase = 0;
};

yxMp3Decoder *yxMp3Decoder_new() {
    auto *decoder = new yxMp3Decoder;
    mad_stream_init(&decoder->stream);
    mad_frame_init(&decoder->frame);
    mad_synth_init(&decoder->synth);
    return decoder;
}

void yxMp3Decoder_free(yxMp3Decoder *decoder) {
    if (!decoder) return;
    mad_synth_finish(&decoder->synth);
    mad_frame_finish(&decoder->frame);
    mad_stream_finish(&decoder->stream);
    delete decoder;
}

int32_t yxMp3_scaleSample(int32_t fixed) {
    const int64_t v = (static_cast<int64_t>(fixed) + (1 << 12)) >> 13;
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<int32_t>(v);
}

int yxMp3Decoder_flush(yxMp3Decoder *decoder, float a, float b, float c, float d, int32_t **out,
                       int32_t *end) {
    int32_t *o = *out;
    std::vector<int32_t> &p = decoder->pending;
    size_t i = decoder->pendingAt;
    for (; i + 1 < p.size() && o < end; i += 2, o += 2)
        yxSound_addFrame(o, p[i], p[i + 1], a, b, c, d);
    *out = o;
    if (i + 1 < p.size()) {
        decoder->pendingAt = i;
        return 1;
    }
    p.clear();
    decoder->pendingAt = 0;
    return 0;
}

namespace {

void emit(yxMp3Decoder *decoder, int32_t left, int32_t right) {
    decoder->pending.push_back(left);
    decoder->pending.push_back(right);
}

// The synthesised frame into pending output frames at the output rate. A source sample at the
// output rate is one output frame; any other rate is interpolated between the last sample and
// the current one (the state carries across frames and calls, so the frame edges join).
void resampleFrame(yxMp3Decoder *decoder) {
    const mad_pcm &pcm = decoder->synth.pcm;
    const int64_t rate = pcm.samplerate;
    if (rate <= 0) return;
    for (unsigned i = 0; i < pcm.length; i++) {
        const int32_t left = yxMp3_scaleSample(pcm.samples[0][i]);
        const int32_t right = pcm.channels == 2 ? yxMp3_scaleSample(pcm.samples[1][i]) : left;
        if (rate == SOUND_OUTPUT_RATE) {
            emit(decoder, left, right);
            continue;
        }
        if (!decoder->havePrevious) {
            decoder->havePrevious = true;
            decoder->previousLeft = left;
            decoder->previousRight = right;
            continue;
        }
        const int32_t pl = decoder->previousLeft, pr = decoder->previousRight;
        while (decoder->phase < SOUND_OUTPUT_RATE) {
            emit(decoder,
                 pl + static_cast<int32_t>((left - pl) * decoder->phase / SOUND_OUTPUT_RATE),
                 pr + static_cast<int32_t>((right - pr) * decoder->phase / SOUND_OUTPUT_RATE));
            decoder->phase += rate;
        }
        decoder->phase -= SOUND_OUTPUT_RATE;
        decoder->previousLeft = left;
        decoder->previousRight = right;
    }
}

} // namespace

int decodeMP3Frame(yxMp3Decoder *decoder, float a, float b, float c, float d, const uint8_t **data,
                   int available, int32_t **out, int32_t *end) {
    if (available <= 0) return 0;
    const uint8_t *start = *data;
    const uint8_t *base = start;
    unsigned long length = static_cast<unsigned long>(available);
    if (available < TAIL_WINDOW) {
        decoder->tail.assign(start, start + available);
        decoder->tail.resize(static_cast<size_t>(available) + MAD_BUFFER_GUARD, 0);
        base = decoder->tail.data();
        length += MAD_BUFFER_GUARD;
    }
    mad_stream *stream = &decoder->stream;
    mad_stream_buffer(stream, base, length);
    int skipped = 0;
    while (mad_frame_decode(&decoder->frame, stream) != 0) {
        if (stream->error == MAD_ERROR_BUFLEN) {
            *data = start + available;
            return 0;
        }
        if (!MAD_RECOVERABLE(stream->error) || ++skipped > MAX_SKIPPED_ERRORS) return -1;
    }
    mad_synth_frame(&decoder->synth, &decoder->frame);
    ptrdiff_t used = stream->next_frame ? stream->next_frame - base : available;
    if (used <= 0 || used > available) used = available;
    *data = start + used;
    resampleFrame(decoder);
    yxMp3Decoder_flush(decoder, a, b, c, d, out, end);
    return 1;
}

int yxMp3Decoder_pendingFrames(const yxMp3Decoder *decoder) {
    return static_cast<int>((decoder->pending.size() - decoder->pendingAt) / 2);
}
