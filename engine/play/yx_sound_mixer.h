// The sound mixer: the playing event sounds (channels started by StartSound records) and the
// stream blocks handed over by the frames entered since the last mix, added into a host's buffer
// of stereo frames (two signed 32-bit accumulators each) at 44000 frames a second, through each
// clip's 2 x 2 sound transform. Uncompressed PCM is resampled by linear interpolation, MP3 is
// decoded with libmad (and resampled when its rate is not the output's); ADPCM and Nellymoser
// are refused with a message.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
// Sounds started by scripts (beyond the engine's original design). The mixer is used on one
// thread: the host mixes on the thread that steps the frames, so these need no lock.
// Starts the record's sound for a script Sound object (owner, not 0) at the record's in point
// (bytes), later loops from loopPoint (bytes), through the given transform (the clip's may
// change while it plays: yxSoundMixer_setClipTransform). Null when MAX_SCRIPT_SOUNDS owned
// sounds play already, or for a null record or sound.
yxSoundChannel *yxSoundMixer_startOwnedSound(yxSoundMixer *mixer, yxMovieClip *clip,
                                             std::shared_ptr<yxSoundInfo> record, uint32_t owner,
                                             uint32_t loopPoint, const float transform[4]);
// Stop without reporting an end: the owner's sounds; every sound playing that character; every
// sound of the clip; every event sound.
void yxSoundMixer_stopOwner(yxSoundMixer *mixer, uint32_t owner);
void yxSoundMixer_stopCharacter(yxSoundMixer *mixer, const void *sound);
void yxSoundMixer_stopClip(yxSoundMixer *mixer, const yxMovieClip *clip);
void yxSoundMixer_stopAll(yxSoundMixer *mixer);
// The owner's playing sounds, and the byte position of its newest one (-1 when none plays).
int yxSoundMixer_ownerPlaying(const yxSoundMixer *mixer, uint32_t owner);
int64_t yxSoundMixer_ownerPosition(const yxSoundMixer *mixer, uint32_t owner);
// The playing event sounds of the clip take the transform (a new volume or pan heard at once).
void yxSoundMixer_setClipTransform(yxSoundMixer *mixer, const yxMovieClip *clip,
                                   const float transform[4]);
// Moves out the owners of the sounds that played to their end since the last call (one entry
// per sound, oldest first; at most MAX_SCRIPT_SOUNDS are kept between calls).
void yxSoundMixer_takeEnded(yxSoundMixer *mixer, std::vector<uint32_t> &owners);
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
