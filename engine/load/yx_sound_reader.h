// Readers of the sound blocks: DefineSound into a sound character, SoundStreamHead(2) into the
// stream format of the movie being read (root or sprite), SoundStreamBlock into the last
// frame's stream block, StartSound into a record of the last frame's sounds. Form: reader
// (movie, stream, block length). Lengths and counts from the file never read past the block.
#pragma once

struct yxInputStream;
struct yxMovie;
struct yxSoundInfo;

#include <memory>

// Block code 14.
void readDefineSound(yxMovie *movie, yxInputStream *stream, int length);
// Block codes 18 and 45.
void readSoundStreamHead(yxMovie *movie, yxInputStream *stream, int length);
// Block code 19.
void readSoundStreamBlock(yxMovie *movie, yxInputStream *stream, int length);
// Block code 15; a SyncStop record adds nothing.
void readStartSound(yxMovie *movie, yxInputStream *stream, int length);
// SOUNDINFO for the sound id: the record, or null for SyncStop (nothing more is read) or a
// missing flags byte. A field the block end cuts off is not applied, nor any after it; an
// envelope whose count claims more points than the block holds stops at the block end.
std::shared_ptr<yxSoundInfo> readSoundInfo(yxInputStream *stream, int soundId);
