// DoAction, DoInitAction and FrameLabel: the blocks that attach code or a name to a frame or a
// sprite. Action code is decoded once, here (yx_action.h).
#include "yx_action.h"
#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_frame_labels.h"
#include "yx_input_stream.h"
#include "yx_movie.h"
#include "yx_timeline.h"
#include "yx_timeline_readers.h"

void readDoAction(yxMovie *movie, yxInputStream *s, int length) {
    yxTimeline_addAction(movie->timeline, readAction(yx_activeScript(), s, length));
}

void readDoInitAction(yxMovie *movie, yxInputStream *s, int length) {
    int id = yxInputStream_readUInt16(s);
    if (id < 0) return; // cut off by the block end
    yxCharacter *character = yxMovie_getCharacter(movie, id);
    if (!character) {
        yx_warning("Couldn't find character id %i", id);
        return;
    }
    if (character->type != CHARACTER_MOVIECLIP) {
        yx_warning("Clip action character isn't a movie clip!");
        return;
    }
    yxMovie *sprite = static_cast<yxMovie *>(character);
    sprite->timeline->initActions = readAction(yx_activeScript(), s, int64_t{length} - 2);
}

void readFrameLabel(yxMovie *movie, yxInputStream *s, int) {
    yxMovie_addFrameLabel(movie, yxInputStream_readString(s));
}
