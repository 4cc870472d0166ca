// A clip's frame state machine: advance, run the frame, goto, play and stop, and the events and
// handlers that queue its actions.
#include "yx_movie_clip.h"

#include "yx_display_list.h"
#include "yx_frame_labels.h"
#include "yx_movie.h"
#include "yx_player.h"
#include "yx_script_host.h"
#include "yx_timeline.h"

namespace {

// Applies the clip's current frame: display changes, sounds, actions queued.
void enterCurrentFrame(yxPlayer *player, yxMovieClip *clip) {
    // A clip without a movie or a timeline has no frames to apply, and callers need not check for
    // that.
    yxTimeline *timeline = clip->movie ? clip->movie->timeline : nullptr;
    if (!timeline) return;
    // The order matters: the init actions go ahead of the frame that may depend on them, and the
    // display list is updated before the frame's own actions are queued.
    yxTimeline_runImportedInitActions(player, timeline, clip->currentFrame);
    yxTimeline_applyFrame(player, timeline, clip);
    yxTimeline_startFrameSounds(player, timeline, clip);
    yxTimeline_queueFrameActions(player, timeline, clip, clip->currentFrame);
}

// A clip without a movie counts 0 frames, which makes both the advance and goto below settle on
// frame 0.
int frameCount(const yxMovieClip *clip) {
    return clip->movie ? yxMovie_getFrameCount(clip->movie) : 0;
}

} // namespace

void yxMovieClip_advance(yxMovieClip *clip) {
    if (!(clip->clipFlags & CLIP_ACTIVE)) return;
    // CLIP_LOADED is set by the first yxMovieClip_runFrame, so an advance before that leaves the
    // clip on its starting frame instead of skipping it.
    if (clip->clipFlags & CLIP_LOADED) clip->currentFrame += 1;
    if (frameCount(clip) == 1) clip->clipFlags |= CLIP_STOPPED;
    // Playing loops: with 3 frames the clip goes 0, 1, 2, 0.
    if (clip->currentFrame >= frameCount(clip)) clip->currentFrame = 0;
}

// Runs the current frame at most once until CLIP_FRAME_DONE is cleared again, so a clip already
// run by yxMovieClip_duplicate is not run twice.
void yxMovieClip_runFrame(yxPlayer *player, yxMovieClip *clip) {
    if (clip->clipFlags & CLIP_FRAME_DONE) return;
    clip->clipFlags |= CLIP_FRAME_DONE;
    // First run only: the load actions are queued ahead of the frame's actions. The flag is set
    // even when there are none, because yxMovieClip_advance waits for it.
    if (!(clip->clipFlags & CLIP_LOADED)) {
        if (!clip->loadActions.empty() && player)
            yxPlayer_queueActions(player, clip->loadActions, clip->object);
        clip->clipFlags |= CLIP_LOADED;
    }
    enterCurrentFrame(player, clip);
}

// Enters the new frame at once, without testing or setting CLIP_FRAME_DONE. A frame out of range
// becomes 0: with 5 frames, 7 leads to frame 0.
void yxMovieClip_gotoFrame(yxPlayer *player, yxMovieClip *clip, int frame) {
    if (frame == clip->currentFrame) return;
    if (frame < 0 || frame >= frameCount(clip)) frame = 0;
    clip->currentFrame = frame;
    enterCurrentFrame(player, clip);
}

// The index found goes through the range check of yxMovieClip_gotoFrame, so a negative one ends at
// frame 0.
void yxMovieClip_gotoLabel(yxPlayer *player, yxMovieClip *clip, const char *label) {
    yxMovieClip_gotoFrame(player, clip, clip->movie ? yxMovie_findFrame(clip->movie, label) : 0);
}

// Wraps at the end: from frame 4 of 5 it asks for 5, which becomes 0.
void yxMovieClip_nextFrame(yxPlayer *player, yxMovieClip *clip) {
    yxMovieClip_gotoFrame(player, clip, clip->currentFrame + 1);
    yxMovieClip_stop(clip);
}

// Does not wrap backwards: from frame 0 it asks for -1, which becomes 0, not the last frame.
void yxMovieClip_prevFrame(yxPlayer *player, yxMovieClip *clip) {
    yxMovieClip_gotoFrame(player, clip, clip->currentFrame - 1);
    yxMovieClip_stop(clip);
}

void yxMovieClip_play(yxPlayer *player, yxMovieClip *clip) {
    // An active clip only loses its stopped flag and goes on from where it is. An inactive one is
    // also handed to the player, with CLIP_FRAME_DONE cleared so that its current frame can run.
    if (clip->clipFlags & CLIP_ACTIVE) {
        clip->clipFlags &= ~CLIP_STOPPED;
        return;
    }
    clip->clipFlags |= CLIP_ACTIVE;
    clip->clipFlags &= ~(CLIP_STOPPED | CLIP_FRAME_DONE);
    if (player) yxPlayer_activateClip(player, clip);
}

void yxMovieClip_stop(yxMovieClip *clip) {
    if (clip->clipFlags & CLIP_ACTIVE) clip->clipFlags |= CLIP_STOPPED;
}

// Queues the handler on the clip first and then on the clips nested in it, from the start of each
// display list. A clip without a script object is passed over, but its children still get the
// event.
void yxMovieClip_sendEvent(yxPlayer *player, yxMovieClip *clip, const char *name) {
    if (clip->object && player && player->scripts)
        player->scripts->queueMemberFunction(player, clip->object, name);
    if (!clip->displayList) return;
    for (yxDrawable *d = clip->displayList->first; d; d = d->next)
        if (d->type == DRAWABLE_MOVIECLIP)
            yxMovieClip_sendEvent(player, static_cast<yxMovieClip *>(d), name);
}

void yxMovieClip_registerHandlers(yxPlayer *player, yxMovieClip *clip,
                                  const yxPlaceRecord *record) {
    // These two stay on the clip, where yxMovieClip_runFrame and yxMovieClip_duplicate read them;
    // they are set even without a player. The other events go to lists shared by all clips of the
    // player.
    clip->loadActions = yxPlaceRecord_getEvents(record, CLIPEVENT_LOAD);
    clip->dataActions = yxPlaceRecord_getEvents(record, CLIPEVENT_DATA);
    if (!player) return;
    static const struct {
        int slot;
        int list;
    } ROUTES[] = {
        {CLIPEVENT_ENTERFRAME, CLIPHANDLER_ENTERFRAME},
        {CLIPEVENT_MOUSEMOVE, CLIPHANDLER_MOUSEMOVE},
        {CLIPEVENT_MOUSEDOWN, CLIPHANDLER_MOUSEDOWN},
        {CLIPEVENT_MOUSEUP, CLIPHANDLER_MOUSEUP},
        {CLIPEVENT_KEYDOWN, CLIPHANDLER_KEYDOWN},
        {CLIPEVENT_KEYUP, CLIPHANDLER_KEYUP},
    };
    for (const auto &route : ROUTES) {
        const std::vector<yxActionRef> &actions = yxPlaceRecord_getEvents(record, route.slot);
        if (actions.empty()) continue;
        auto &list = player->clipEventHandlers[route.list];
        // Added at the front, so the clip registered last comes first: A, then B, gives B, A.
        // Nothing looks for an earlier entry, so registering a clip twice lists it twice.
        list.insert(list.begin(), yxClipHandler{clip, actions});
    }
}
