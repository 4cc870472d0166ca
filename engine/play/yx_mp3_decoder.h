// MP3 decoding for the sound mixer: one libmad stream, frame and synthesis together, with what a
// decoded frame left over (the output of one frame may not fit the host's buffer) and the state
// of the resampler that brings MP3 at any rate to the output rate.
//
// Scale: libmad gives fixed-point samples with 28 fraction bits (1.0 is 1 << 28). They are
// brought to the 16-bit range that PCM sources add (1.0 is 32768): shifted right by 13 with
// rounding and clipped to -32768..32767, so a PCM sound and an MP3 of the same signal are
// equally loud in the mixed output.
#pragma once

#include <cstdint>

struct yxMp3Decoder;

yxMp3Decoder *yxMp3Decoder_new();
void yxMp3Decoder_free(yxMp3Decoder *decoder);

// A libmad sample (28 fraction bits) in the 16-bit range: >> 13 rounded, clipped.
int32_t yxMp3_scaleSample(int32_t fixed);

// Writes the frames left over from the last decoded frame at *out (advanced) up to end, through
// the transform. Returns 1 when some are still left (the output is full).
int yxMp3Decoder_flush(yxMp3Decoder *decoder, float a, float b, float c, float d, int32_t **out,
                       int32_t *end);

// Decodes the next MP3 frame from *data (available bytes) and writes its samples, brought to
// the output rate, at *out through the transform, as far as end; what does not fit is kept for
// yxMp3Decoder_flush. *data moves past the frame (and past any bytes libmad skipped). Returns 1
// for a frame decoded, 0 when the data holds no further frame, -1 when libmad fails in a way it
// cannot recover from. Recoverable errors (lost sync, bad CRC, reserved fields ...) are skipped.
int decodeMP3Frame(yxMp3Decoder *decoder, float a, float b, float c, float d, const uint8_t **data,
                   int available, int32_t **out, int32_t *end);

// Output frames decoded and not yet written.
int yxMp3Decoder_pendingFrames(const yxMp3Decoder *decoder);
