// Timeline frames, the copying of place records from one frame to the next, and the changes
// the display-list blocks make to the last frame.
#include "yx_timeline.h"

#include "yx_diagnostics.h"
#include "yx_limits.h"
#include "yx_sound_character.h"

namespace {

// A matrix whose RotateSkew1 term lies below this is logged as suspect (and kept).
constexpr int32_t SUSPECT_ROTATE_SKEW = -1000000;

// Frees a whole list; null is an empty list. The next pointer is read before the delete because
// the record is gone afterwards.
void freeRecords(yxPlaceRecord *record) {
    while (record) {
        yxPlaceRecord *next = record->next;
        delete record;
        record = next;
    }
}

// A copy of every record of the list, in the same order; event blocks are shared.
yxPlaceRecord *copyRecords(const yxPlaceRecord *record) {
    yxPlaceRecord *head = nullptr;
    // Points at the link that the next copy goes into: first the head, then the next field of the
    // last copy. That keeps the order without a special case for the first record.
    yxPlaceRecord **tail = &head;
    for (; record; record = record->next) {
        yxPlaceRecord *copy = new yxPlaceRecord(*record);
        // The copy constructor also took over the old next pointer, which leads into the source
        // frame's list. Clearing it keeps the two frames' lists apart.
        copy->next = nullptr;
        *tail = copy;
        tail = &copy->next;
    }
    return head;
}

// The timeline must have a frame, which yxTimeline_new sees to.
yxFrame &lastFrame(yxTimeline *timeline) { return timeline->frames.back(); }

// Unlinks and frees the first record of the last frame that the predicate accepts.
template <typename Match> void removeFirst(yxTimeline *timeline, Match match) {
    // Walks the links, not the records, so that unlinking the first record of the frame works like
    // unlinking a later one.
    for (yxPlaceRecord **link = &lastFrame(timeline).records; *link; link = &(*link)->next) {
        if (match(**link)) {
            yxPlaceRecord *gone = *link;
            *link = gone->next;
            delete gone;
            return;
        }
    }
}

} // namespace

const std::vector<yxActionRef> &yxPlaceRecord_getEvents(const yxPlaceRecord *record, int slot) {
    // Static, so that the returned reference stays valid after the call.
    static const std::vector<yxActionRef> none;
    if (!record->events || slot < 0 || slot >= CLIPEVENT_SLOTS) return none;
    return record->events->slots[slot];
}

yxTimeline *yxTimeline_new() {
    yxTimeline *timeline = new yxTimeline;
    timeline->frames.emplace_back();
    return timeline;
}

// A frame holds its records by raw pointer and has no destructor to free them, so this must happen
// before the timeline is deleted. The placed characters are not freed.
void yxTimeline_destroy(yxTimeline *timeline) {
    if (!timeline) return;
    for (yxFrame &frame : timeline->frames)
        freeRecords(frame.records);
    delete timeline;
}

int yxTimeline_getFrameCount(const yxTimeline *timeline) {
    return static_cast<int>(timeline->frames.size());
}

int yxTimeline_lastFrameRecordCount(const yxTimeline *timeline) {
    int n = 0;
    if (!timeline->frames.empty())
        for (const yxPlaceRecord *r = timeline->frames.back().records; r; r = r->next)
            ++n;
    return n;
}

// The copy costs memory for each frame: 10 objects that stay for 100 frames make 1000 records.
// Growing the vector can move the frames, so a pointer from yxTimeline_getFrame must not be kept
// across this call; pointers to records stay valid.
void yxTimeline_addFrame(yxTimeline *timeline) {
    yxFrame frame;
    if (!timeline->frames.empty()) frame.records = copyRecords(timeline->frames.back().records);
    // Moving the frame just copies its raw records pointer, and the local frame frees nothing when
    // it goes, so the list has one owner.
    timeline->frames.push_back(std::move(frame));
}

const yxFrame *yxTimeline_getFrame(const yxTimeline *timeline, int frame) {
    if (frame < 0 || frame >= static_cast<int>(timeline->frames.size())) return nullptr;
    return &timeline->frames[frame];
}

const yxPlaceRecord *yxTimeline_getRecords(const yxTimeline *timeline, int frame) {
    const yxFrame *f = yxTimeline_getFrame(timeline, frame);
    return f ? f->records : nullptr;
}

yxPlaceRecord *yxTimeline_findRecord(yxTimeline *timeline, int depth) {
    for (yxPlaceRecord *r = lastFrame(timeline).records; r; r = r->next)
        if (r->depth == depth) return r;
    return nullptr;
}

// With depths 1, 3 and 5 in the frame, a new record of depth 3 goes between 1 and the old 3.
// Searches from the front, such as yxTimeline_findRecord and yxTimeline_removeDepth, then meet the
// new one first.
yxPlaceRecord *yxTimeline_insertRecord(yxTimeline *timeline, int depth, int frame) {
    if (frame < 0 || frame >= static_cast<int>(timeline->frames.size())) return nullptr;
    yxPlaceRecord **link = &timeline->frames[frame].records;
    while (*link && (*link)->depth < depth)
        link = &(*link)->next;
    yxPlaceRecord *record = new yxPlaceRecord;
    record->depth = depth;
    record->next = *link;
    *link = record;
    return record;
}

yxPlaceRecord *yxTimeline_placeInFrame(yxTimeline *timeline, yxCharacter *character, int frame,
                                       int depth, yxMatrix matrix, yxCXform cxform) {
    yxPlaceRecord *record = yxTimeline_insertRecord(timeline, depth, frame);
    if (!record) return nullptr;
    record->character = character;
    record->matrix = matrix;
    record->cxform = cxform;
    return record;
}

void yxTimeline_place(yxTimeline *timeline, yxCharacter *character, int depth, yxMatrix matrix,
                      yxCXform cxform, int ratio, int clipDepth) {
    yxPlaceRecord *record = yxTimeline_findRecord(timeline, depth);
    // The index of the last frame is in range as long as the timeline has a frame, so the
    // insertion cannot return null here.
    if (!record)
        record = yxTimeline_insertRecord(timeline, depth, yxTimeline_getFrameCount(timeline) - 1);
    // A null character means a change to what already stands at the depth: the record keeps the
    // character copied from the previous frame.
    if (character) record->character = character;
    if (matrix.b < SUSPECT_ROTATE_SKEW) yx_log("bad matrix!");
    record->matrix = matrix;
    record->cxform = cxform;
    // -1 means not given, so the value copied from the previous frame stays in force.
    if (ratio != -1) record->ratio = ratio;
    if (clipDepth != -1) record->clipDepth = clipDepth;
}

void yxTimeline_removeDepth(yxTimeline *timeline, int depth) {
    removeFirst(timeline, [depth](const yxPlaceRecord &r) { return r.depth == depth; });
}

// With two records at one depth, the one holding another character is passed over and stays.
void yxTimeline_removeCharacterAtDepth(yxTimeline *timeline, const yxCharacter *character,
                                       int depth) {
    removeFirst(timeline, [character, depth](const yxPlaceRecord &r) {
        return r.depth == depth && r.character == character;
    });
}

void yxTimeline_addAction(yxTimeline *timeline, yxActionRef actions) {
    lastFrame(timeline).actions.push_back(std::move(actions));
}

void yxTimeline_addSound(yxTimeline *timeline, std::shared_ptr<yxSoundInfo> sound) {
    std::vector<std::shared_ptr<yxSoundInfo>> &sounds = lastFrame(timeline).sounds;
    // Checked before the insertion, so a frame holds at most MAX_FRAME_SOUNDS. The flag belongs to
    // the timeline, so later frames over the limit drop their sounds without another warning.
    if (sounds.size() >= static_cast<size_t>(MAX_FRAME_SOUNDS)) {
        if (!timeline->soundLimitReported)
            yx_warning("A frame starts more than %d sounds; the rest are dropped",
                       MAX_FRAME_SOUNDS);
        timeline->soundLimitReported = true;
        return;
    }
    // Sounds read in the order A, B, C are stored as C, B, A.
    sounds.insert(sounds.begin(), std::move(sound));
}

void yxTimeline_setStreamBlock(yxTimeline *timeline, std::shared_ptr<const yxStreamBlock> block) {
    yxFrame &frame = lastFrame(timeline);
    if (frame.streamBlock) yx_warning("Timeline frame already has sound stream block");
    frame.streamBlock = std::move(block);
}
