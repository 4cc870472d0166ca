// PlaceObject, PlaceObject2, RemoveObject and RemoveObject2: the display-list blocks.
#include "yx_action.h"
#include "yx_action_state.h"
#include "yx_input_stream.h"
#include "yx_movie.h"
#include "yx_timeline.h"
#include "yx_timeline_readers.h"

namespace {

enum {
    PLACE_MOVE = 0x01, // not consulted: an existing record is always changed
    PLACE_HAS_CHARACTER = 0x02,
    PLACE_HAS_MATRIX = 0x04,
    PLACE_HAS_CXFORM = 0x08,
    PLACE_HAS_RATIO = 0x10,
    PLACE_HAS_NAME = 0x20,
    PLACE_HAS_CLIP_DEPTH = 0x40,
    PLACE_HAS_CLIP_ACTIONS = 0x80,
};

// Clip event flags: 32 bits from version 6 on, 16 bits before.
uint32_t readEventFlags(yxInputStream *s) {
    if (s->version > 5) return yxInputStream_readUInt32(s);
    int flags = yxInputStream_readUInt16(s);
    return flags < 0 ? 0 : static_cast<uint32_t>(flags);
}

// The clip action records: each block goes to the front of every slot its flags select.
void readClipActions(yxInputStream *s, yxPlaceRecord *record) {
    yxInputStream_readUInt16(s); // reserved
    readEventFlags(s);           // the union of all events, not needed
    // Earlier frames may share the record's handlers: add to a copy.
    auto events = record->events ? std::make_shared<yxClipEvents>(*record->events)
                                 : std::make_shared<yxClipEvents>();
    while (yxInputStream_inBlock(s)) {
        uint32_t flags = readEventFlags(s);
        if (flags == 0) break;
        uint32_t length = yxInputStream_readUInt32(s);
        yxActionRef block = readAction(yx_activeScript(), s, length);
        for (int slot = 0; slot < CLIPEVENT_SLOTS; ++slot) {
            if (flags & (1u << slot)) {
                std::vector<yxActionRef> &list = events->slots[slot];
                list.insert(list.begin(), block);
            }
        }
    }
    record->events = std::move(events);
}

} // namespace

void readPlaceObject(yxMovie *movie, yxInputStream *s, int) {
    int id = yxInputStream_readUInt16(s);
    int depth = yxInputStream_readUInt16(s);
    if (id < 0 || depth < 0) return; // cut off by the block end
    yxMatrix matrix = yxInputStream_readMatrix(s);
    yxCXform cxform = yxCXform_identity;
    if (yxInputStream_inBlock(s)) cxform = yxInputStream_readCXform(s, false);
    yxTimeline_place(movie->timeline, yxMovie_getCharacter(movie, id), depth, matrix, cxform, 0,
                     -1);
}

void readPlaceObject2(yxMovie *movie, yxInputStream *s, int) {
    int flags = yxInputStream_readUInt8(s);
    int depth = yxInputStream_readUInt16(s);
    if (flags < 0 || depth < 0) return;
    yxTimeline *timeline = movie->timeline;
    yxPlaceRecord *record = yxTimeline_findRecord(timeline, depth);
    if (!record)
        record = yxTimeline_insertRecord(timeline, depth, yxTimeline_getFrameCount(timeline) - 1);

    // Fields in file order; the first one the block end cuts off ends the block.
    if (flags & PLACE_HAS_CHARACTER) {
        int id = yxInputStream_readUInt16(s);
        if (id < 0) return;
        record->character = yxMovie_getCharacter(movie, id);
    }
    if (flags & PLACE_HAS_MATRIX) {
        if (!yxInputStream_inBlock(s)) return;
        record->matrix = yxInputStream_readMatrix(s);
    }
    if (flags & PLACE_HAS_CXFORM) {
        if (!yxInputStream_inBlock(s)) return;
        record->cxform = yxInputStream_readCXform(s, true);
    }
    if (flags & PLACE_HAS_RATIO) {
        int ratio = yxInputStream_readUInt16(s);
        if (ratio < 0) return;
        record->ratio = ratio;
    }
    if (flags & PLACE_HAS_NAME) {
        if (!yxInputStream_inBlock(s)) return;
        record->name = yxInputStream_readString(s);
    }
    if (flags & PLACE_HAS_CLIP_DEPTH) {
        int clipDepth = yxInputStream_readUInt16(s);
        if (clipDepth < 0) return;
        record->clipDepth = clipDepth;
    }
    if (flags & PLACE_HAS_CLIP_ACTIONS) readClipActions(s, record);
}

void readRemoveObject(yxMovie *movie, yxInputStream *s, int) {
    int id = yxInputStream_readUInt16(s);
    int depth = yxInputStream_readUInt16(s);
    if (id < 0 || depth < 0) return;
    yxTimeline_removeCharacterAtDepth(movie->timeline, yxMovie_getCharacter(movie, id), depth);
}

void readRemoveObject2(yxMovie *movie, yxInputStream *s, int) {
    int depth = yxInputStream_readUInt16(s);
    if (depth < 0) return;
    yxTimeline_removeDepth(movie->timeline, depth);
}
