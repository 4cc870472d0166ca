/*
 * Writes the small definition and display-list blocks the timeline tests are built from, and turns
 * loaded records back into ids and text. Each writer returns one complete block, ready to be
 * appended to a movie with raw. For checking, frameState follows a frame's records through next
 * and names their characters with idOf, so definitions must be loaded into the movie's dictionary.
 */
#include "timeline_test_support.h"

#include "yx_movie.h"
#include "yx_timeline.h"

SwfWriter emptySprite(int id) {
    SwfWriter body;
    body.u16(id).u16(1);
    SwfWriter block;
    return block.block(SWF_DEFINESPRITE, body);
}

SwfWriter emptyShape(int id) {
    SwfWriter body;
    body.u16(id).rect(0, 20, 0, 20).styleCount(0).styleCount(0).u8(0).endShape();
    SwfWriter block;
    return block.block(SWF_DEFINESHAPE, body);
}

SwfWriter placeCharacter(int id, int depth) {
    SwfWriter block;
    return block.block(SWF_PLACEOBJECT2, SwfWriter().u8(PO2_CHARACTER).u16(depth).u16(id));
}

SwfWriter removeDepth(int depth) {
    SwfWriter block;
    return block.block(SWF_REMOVEOBJECT2, SwfWriter().u16(depth));
}

int idOf(const yxMovie *movie, const yxCharacter *character) {
    if (!character) return -1;
    const yxDictionary *d = yxMovie_getDictionary(movie);
    // Searches upward from 0, so a character stored under two ids is reported by the lower one.
    for (int id = 0; id < yxDictionary_getSlotCount(d); ++id)
        if (yxDictionary_get(d, id) == character) return id;
    return -1;
}

std::string frameState(const yxMovie *movie, const yxTimeline *timeline, int frame) {
    if (!yxTimeline_getFrame(timeline, frame)) return "<none>";
    std::string out;
    for (const yxPlaceRecord *r = yxTimeline_getRecords(timeline, frame); r; r = r->next) {
        if (!out.empty()) out += ' ';
        out += std::to_string(r->depth) + ':';
        if (!r->character)
            out += '-';
        else if (int id = idOf(movie, r->character); id >= 0)
            out += std::to_string(id);
        else
            out += '?';
    }
    return out;
}
