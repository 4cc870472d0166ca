// DefineSprite: a movie record with its own timeline, filled by the sprite's nested blocks,
// sharing the dictionary of the movie that defines it.
#include "yx_block_parser.h"
#include "yx_input_stream.h"
#include "yx_movie.h"
#include "yx_sound_reader.h"
#include "yx_timeline_readers.h"

#include <algorithm>
#include <climits>

namespace {

// The blocks a sprite's timeline takes; the rest (definitions and End) are skipped without a
// message.
void dispatchSpriteBlock(yxMovie *sprite, yxInputStream *s, int code, int length) {
    switch (code) {
    case BLOCK_SHOWFRAME:
        yxMovie_showFrame(sprite);
        break;
    case BLOCK_PLACEOBJECT:
        readPlaceObject(sprite, s, length);
        break;
    case BLOCK_PLACEOBJECT2:
        readPlaceObject2(sprite, s, length);
        break;
    case BLOCK_REMOVEOBJECT:
        readRemoveObject(sprite, s, length);
        break;
    case BLOCK_REMOVEOBJECT2:
        readRemoveObject2(sprite, s, length);
        break;
    case BLOCK_DOACTION:
        readDoAction(sprite, s, length);
        break;
    case BLOCK_FRAMELABEL:
        readFrameLabel(sprite, s, length);
        break;
    case BLOCK_STARTSOUND:
        readStartSound(sprite, s, length);
        break;
    case BLOCK_SOUNDSTREAMHEAD:
    case BLOCK_SOUNDSTREAMHEAD2:
        readSoundStreamHead(sprite, s, length);
        break;
    case BLOCK_SOUNDSTREAMBLOCK:
        readSoundStreamBlock(sprite, s, length);
        break;
    default:
        break;
    }
}

// The nested block loop: only the sprite block's end stops it (an End block does not), or the
// end of the data.
void readSpriteBlocks(yxMovie *sprite, yxInputStream *s, int64_t spriteEnd) {
    while (s->position < spriteEnd) {
        int64_t headerPosition = s->position;
        int header = yxInputStream_readUInt16(s);
        if (header < 0) return; // the data or the enclosing block ends
        int code = header >> 6;
        int64_t length = header & 0x3F;
        if (length == 0x3F) length = yxInputStream_readUInt32(s);
        if (s->blockObserver)
            s->blockObserver(s->blockObserverContext, headerPosition, code, length, 1);
        int64_t end = s->position + length;
        int64_t outer = yxInputStream_beginBlock(s, end);
        dispatchSpriteBlock(sprite, s, code, static_cast<int>(std::min<int64_t>(length, INT_MAX)));
        yxInputStream_endBlock(s, outer);
        yxInputStream_seek(s, end);
    }
}

} // namespace

void readDefineSprite(yxMovie *movie, yxInputStream *s, int length) {
    int64_t start = s->position;
    int id = yxInputStream_readUInt16(s);
    int frameCount = yxInputStream_readUInt16(s);
    if (id < 0 || frameCount < 0) return; // cut off by the block end
    yxMovie *sprite = yxMovie_new(yxMovie_getDictionary(movie));
    sprite->nFrames = frameCount;
    readSpriteBlocks(sprite, s, start + length);
    yxMovie_addCharacter(movie, id, sprite);
}
