// DefineButton and DefineButton2 with their button records and condition actions.
//
// A record goes into each state frame its flags select (yxTimeline_placeInFrame): two records at
// one depth of one state are both kept, the later first. Records beyond the bounds of
// yx_limits.h and condition actions beyond theirs are read past and dropped; records cut off by
// the block end are left out; condition actions whose size is damaged end the list. Each kind
// of trouble is reported once, at the end of the block.
#include "yx_button_reader.h"

#include "yx_button_character.h"
#include "yx_diagnostics.h"
#include "yx_input_stream.h"
#include "yx_limits.h"
#include "yx_movie.h"
#include "yx_timeline.h"

#include <algorithm>

namespace {

enum {
    RECORD_UP = 0x01,
    RECORD_OVER = 0x02,
    RECORD_DOWN = 0x04,
    RECORD_HIT = 0x08,
};

// The state frames in the order records go into them, with the flag that selects each.
constexpr struct {
    int flag;
    int frame;
} RECORD_STATES[] = {
    {RECORD_HIT, BUTTON_STATE_HIT},
    {RECORD_UP, BUTTON_STATE_UP},
    {RECORD_DOWN, BUTTON_STATE_DOWN},
    {RECORD_OVER, BUTTON_STATE_OVER},
};

// What the block being read kept and dropped, reported when it ends.
struct BlockReport {
    int id = 0;             // the button's id
    int records = 0;        // records kept in this button
    int droppedRecords = 0; // past a bound
    int cutRecords = 0;     // cut off by the block end
    int droppedActions = 0; // past a bound
};
BlockReport report;

void startBlock(int id) {
    report = BlockReport{};
    report.id = id;
}

void finishBlock() {
    const int id = report.id;
    if (report.droppedRecords > 0)
        yx_warning("Button %d: %d record%s dropped (at most %d a button, %lld a movie)", id,
                   report.droppedRecords, report.droppedRecords == 1 ? "" : "s", MAX_BUTTON_RECORDS,
                   static_cast<long long>(MAX_MOVIE_BUTTON_RECORDS));
    if (report.cutRecords > 0)
        yx_warning("Button %d: a record runs past the end of its block; left out", id);
    if (report.droppedActions > 0)
        yx_warning("Button %d: %d condition action%s dropped (at most %d a button, %lld a movie)",
                   id, report.droppedActions, report.droppedActions == 1 ? "" : "s",
                   MAX_BUTTON_ACTIONS, static_cast<long long>(MAX_MOVIE_BUTTON_ACTIONS));
}

// Action code of length bytes for the button with the conditions, or skipped past a bound.
void addActions(yxInputStream *s, yxButtonCharacter *button, int64_t length, int conditions) {
    if (button->nActions >= MAX_BUTTON_ACTIONS || s->buttonActions >= MAX_MOVIE_BUTTON_ACTIONS) {
        yxInputStream_skipBytes(s, length);
        ++report.droppedActions;
        return;
    }
    ++s->buttonActions;
    yxButton_addAction(button, yxInputStream_readAction(s, length), conditions);
}

// Bytes left in the block being read.
int64_t blockRoom(const yxInputStream *s) {
    return std::max<int64_t>(s->blockEnd - s->position, 0);
}

} // namespace

int readButtonRecord(yxMovie *movie, yxInputStream *s, yxButtonCharacter *button, int version) {
    const int flags = yxInputStream_readUInt8(s);
    if (flags <= 0) return 0; // the end record, or the end of the block
    const int id = yxInputStream_readUInt16(s);
    const int depth = yxInputStream_readUInt16(s);
    if (id < 0 || depth < 0 || !yxInputStream_inBlock(s)) {
        ++report.cutRecords;
        return 0;
    }
    const yxMatrix matrix = yxInputStream_readMatrix(s);
    yxCXform cxform = yxCXform_identity;
    if (version >= 2) {
        if (!yxInputStream_inBlock(s)) {
            ++report.cutRecords;
            return 0;
        }
        cxform = yxInputStream_readCXform(s, true);
    }
    if ((flags & (RECORD_UP | RECORD_OVER | RECORD_DOWN | RECORD_HIT)) == 0) return 1;
    if (report.records >= MAX_BUTTON_RECORDS || s->buttonRecords >= MAX_MOVIE_BUTTON_RECORDS) {
        ++report.droppedRecords;
        return 1;
    }
    ++report.records;
    ++s->buttonRecords;
    yxCharacter *character = yxMovie_getCharacter(movie, id); // null for an unknown id
    for (const auto &state : RECORD_STATES)
        if (flags & state.flag)
            yxTimeline_placeInFrame(button->states, character, state.frame, depth, matrix, cxform);
    return 1;
}

int readButtonCondAction(yxMovie *, yxInputStream *s, yxButtonCharacter *button) {
    const int size = yxInputStream_readUInt16(s);
    const int conditions = yxInputStream_readUInt16(s);
    if (size < 0 || conditions < 0) {
        yx_warning("Button %d: a condition action is cut off by the end of its block", report.id);
        return 0;
    }
    if (size == 0) {
        addActions(s, button, blockRoom(s), conditions);
        return 0;
    }
    if (size < 4) {
        yx_warning("Button %d: condition action size %d is below 4; the rest of its block is "
                   "left out",
                   report.id, size);
        return 0;
    }
    const int64_t length = size - 4;
    const int64_t room = blockRoom(s);
    if (length > room) {
        yx_warning("Button %d: a condition action claims %lld bytes, %lld left in its block; "
                   "cut there",
                   report.id, static_cast<long long>(length), static_cast<long long>(room));
        addActions(s, button, room, conditions);
        return 0;
    }
    addActions(s, button, length, conditions);
    return size;
}

void readDefineButton(yxMovie *movie, yxInputStream *s, int length) {
    if (length < 2) return; // too short for the id: defines nothing
    const int id = yxInputStream_readUInt16(s);
    yxButtonCharacter *button = yxButton_new();
    startBlock(id);
    while (readButtonRecord(movie, s, button, 1) != 0) {
    }
    // The rest of the block is the code run on release.
    if (yxInputStream_inBlock(s))
        addActions(s, button, blockRoom(s), BUTTONCOND_OVERDOWN_TO_OVERUP);
    finishBlock();
    yxMovie_addCharacter(movie, id, button);
}

void readDefineButton2(yxMovie *movie, yxInputStream *s, int length) {
    if (length < 2) return; // too short for the id: defines nothing
    const int64_t end = s->position + length;
    const int id = yxInputStream_readUInt16(s);
    yxButtonCharacter *button = yxButton_new();
    startBlock(id);
    button->flags = std::max(yxInputStream_readUInt8(s), 0);
    // The offset counts from its own field to the first condition action.
    const int64_t offsetField = s->position;
    const int actionOffset = std::max(yxInputStream_readUInt16(s), 0);
    while (readButtonRecord(movie, s, button, 2) != 0) {
    }
    if (actionOffset > 0) {
        // The condition actions follow the records; an offset that says otherwise is reported.
        const int64_t target = offsetField + actionOffset;
        if (target > end)
            yx_warning("Button %d: ActionOffset %d points past the end of its block", id,
                       actionOffset);
        else if (target != s->position)
            yx_warning("Button %d: ActionOffset %d does not point at the end of its records "
                       "(%lld bytes off); condition actions read after the records",
                       id, actionOffset, static_cast<long long>(target - s->position));
        while (yxInputStream_inBlock(s) && readButtonCondAction(movie, s, button) != 0) {
        }
    }
    finishBlock();
    yxMovie_addCharacter(movie, id, button);
}
