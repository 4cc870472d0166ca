// Timeline frames and the copying of place records from one frame to the next.
#include "yx_timeline.h"

namespace {

void freeRecords(yxPlaceRecord *record) {
    while (record) {
        yxPlaceRecord *next = record->next;
        delete record;
        record = next;
    }
}

// A copy of every record of the list, in the same order; event lists are shared.
yxPlaceRecord *copyRecords(const yxPlaceRecord *record) {
    yxPlaceRecord *head = nullptr;
    yxPlaceRecord **tail = &head;
    for (; record; record = record->next) {
        yxPlaceRecord *copy = new yxPlaceRecord(*record);
        copy->next = nullptr;
        *tail = copy;
        tail = &copy->next;
    }
    return head;
}

} // namespace

yxTimeline *yxTimeline_new() {
    yxTimeline *timeline = new yxTimeline;
    timeline->frames.emplace_back();
    return timeline;
}

void yxTimeline_destroy(yxTimeline *timeline) {
    if (!timeline) return;
    for (yxFrame &frame : timeline->frames)
        freeRecords(frame.records);
    delete timeline;
}

int yxTimeline_getFrameCount(const yxTimeline *timeline) {
    return static_cast<int>(timeline->frames.size());
}

void yxTimeline_addFrame(yxTimeline *timeline) {
    yxFrame frame;
    if (!timeline->frames.empty()) frame.records = copyRecords(timeline->frames.back().records);
    timeline->frames.push_back(frame);
}

const yxPlaceRecord *yxTimeline_getRecords(const yxTimeline *timeline, int frame) {
    if (frame < 0 || frame >= static_cast<int>(timeline->frames.size())) return nullptr;
    return timeline->frames[frame].records;
}
