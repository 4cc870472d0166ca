// The sound mixer: the playing event sounds (channels started by StartSound records) and the
// stream blocks handed over by the frames entered since the last mix, added into a host's buffer
// of stereo frames (two signed 32-bit accumulators each) at 44000 frames a second, through each
// clip's 2 x 2 sound transform. Uncompressed PCM is resampled by linear interpolation, MP3 is
// decoded with libmad (and resampled when its rate is not the output's); ADPCM and Nellymoser
// are refused with a message.
#pragma once

#include <cstdint>
#include <memory>

struct yxDictionary;
struct yxMovieClip;
struct yxSoundInfo;
struct yxStreamBlock;
struct yxSoundMixer;
struct yxSoundChannel;

constexpr int SOUND_OUTPUT_RATE = 44000;
// Frames a host's buffer must have beyond the count it asks for: an MP3 frame is written whole.
constexpr int SOUND_MIX_ROOM = 1152;

yxSoundMixer *yxSoundMixer_new();
// Frees the queue, every channel with its decoder, the stream decoders, and the mixer.
void yxSoundMixer_destroy(yxSoundMixer *mixer);
// Queues the clip's stream block of the frame just entered (the block is shared: the timeline
// keeps it too).
void yxSoundMixer_queueStreamBlock(yxSoundMixer *mixer, yxMovieClip *clip,
                                   std::shared_ptr<const yxStreamBlock> block);
// Starts an event sound for the clip (its sound transform is copied now); null when a
// no-multiple record finds its sound playing already.
yxSoundChannel *yxSoundMixer_startSound(yxSoundMixer *mixer, yxMovieClip *clip,
                                        std::shared_ptr<yxSoundInfo> record);
// Drops the queued stream blocks (not the blocks themselves); the player calls it at every frame
// step.
void yxSoundMixer_clearStreamQueue(yxSoundMixer *mixer);
// A clip that goes: its queued blocks and its stream decoder go, and no channel keeps it.
void yxSoundMixer_forgetClip(yxSoundMixer *mixer, yxMovieClip *clip);
// Stops the event sounds that play characters of the dictionary (a movie about to be freed).
void yxSoundMixer_stopSoundsOf(yxSoundMixer *mixer, const yxDictionary *dictionary);
// Adds every source into frames 0 to *count - 1 of buffer (2 ints a frame; up to
// SOUND_MIX_ROOM frames more may be written) and sets *count to the furthest frame written.
// Returns 1. The work is bounded by the frames asked for, whatever the sounds hold.
int yxSoundMixer_mix(yxSoundMixer *mixer, int32_t *buffer, int *count);

// Uncompressed PCM into out (outCount frames) through the transform (a, b, c, d): the left and
// right samples L and R add L*a + R*c to the left accumulator and L*b + R*d to the right one.
// Returns 1 while data remains after the output is full, 0 when the data is used up; *length
// (in: bytes available) becomes the bytes consumed. *written, when given, gets the frames
// written.
int mixPCM(const uint8_t *data, int *length, int rate, int stereo, int bits, float a, float b,
           float c, float d, int32_t *out, int outCount, int *written = nullptr);
