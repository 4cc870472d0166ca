// Applying a timeline frame to a clip: the clip's display list is brought to the frame's
// snapshot, its sounds started and its actions queued.
#include "yx_movie_clip.h"

#include "yx_diagnostics.h"
#include "yx_display_list.h"
#include "yx_morph_drawable.h"
#include "yx_movie.h"
#include "yx_player.h"
#include "yx_sound_character.h"
#include "yx_sound_mixer.h"
#include "yx_timeline.h"

// Reconciles the clip's list with the frame's records by depth: a drawable that still shows the
// record's character is reused, otherwise it is replaced or removed. The kept flag carries the
// result, marking each drawable that a record accounts for until the closing sweep clears the
// marks and removes the rest. Sounds and actions are separate entry points. Applying and starting
// sounds read clip->currentFrame, which must be set beforehand, while queueing actions takes its
// frame number as an argument. A frame out of range gives a warning and changes nothing.
void yxTimeline_applyFrame(yxPlayer *player, yxTimeline *timeline, yxMovieClip *clip) {
    if (clip->currentFrame < 0 || clip->currentFrame >= yxTimeline_getFrameCount(timeline)) {
        yx_warning("frameNum > timeline->nFrames");
        return;
    }
    yxDisplayList *list = clip->displayList;
    for (const yxPlaceRecord *record = yxTimeline_getRecords(timeline, clip->currentFrame); record;
         record = record->next) {
        yxDrawable *d = yxDisplayList_find(list, record->depth);
        // A record without a character also differs from a drawable placed from one, so it empties
        // its depth and is then skipped below.
        if (d && d->character != record->character) {
            yxDisplayList_remove(list, d);
            d = nullptr;
        }
        bool isNew = false;
        if (!d && record->character) {
            d = yxMovieClip_place(player, clip, record->character, record->depth,
                                  record->name ? record->name->c_str() : nullptr,
                                  record->clipDepth);
            isNew = d != nullptr;
        }
        if (!d) continue;
        yxDrawable_setMatrix(d, record->matrix);
        yxDrawable_setCXform(d, record->cxform, 1);
        if (record->ratio != -1) yxMorph_setRatio(d, record->ratio);
        yxDrawable_markKept(d);
        // Only a clip placed by this record runs here; one that was reused is left alone. The mask
        // comes after the first frame because at insertion the clip had no content to receive it.
        if (isNew && d->type == DRAWABLE_MOVIECLIP) {
            auto *child = static_cast<yxMovieClip *>(d);
            yxMovieClip_registerHandlers(player, child, record);
            yxMovieClip_runFrame(player, child);
            yxDisplayList_maskContent(child);
            if (child->movie && yxMovie_getFrameCount(child->movie) == 1)
                child->clipFlags |= CLIP_STOPPED;
        }
    }
    // Has to follow the whole loop: with drawables at depths 1, 2 and 3 and records for 1 and 3,
    // only 2 is still unmarked and goes.
    yxDisplayList_removeUnkept(list);
}

void yxTimeline_startFrameSounds(yxPlayer *player, yxTimeline *timeline, yxMovieClip *clip) {
    if (clip->currentFrame < 0 || clip->currentFrame >= yxTimeline_getFrameCount(timeline)) {
        yx_warning("clip->currentFrame > timeline->nFrames\n");
        return;
    }
    const yxFrame *frame = yxTimeline_getFrame(timeline, clip->currentFrame);
    if (!frame || !player || !player->sounds) return;
    if (frame->streamBlock) yxSoundMixer_queueStreamBlock(player->sounds, clip, frame->streamBlock);
    // Sound ids are looked up the first time they play, in the dictionary of the movie that
    // defined the clip's timeline (the root's, an imported library's or a loaded movie's).
    const yxMovie *owner = clip->movie ? clip->movie : player->movie;
    const yxDictionary *dictionary = owner ? yxMovie_getDictionary(owner) : nullptr;
    for (const std::shared_ptr<yxSoundInfo> &record : frame->sounds) {
        if (!record) continue;
        if (!record->sound) {
            yxCharacter *character =
                dictionary ? yxDictionary_get(dictionary, record->soundId) : nullptr;
            // A failed lookup leaves record->sound null, so the lookup and its warning repeat the
            // next time this frame's sounds start.
            if (!character)
                yx_warning("requested character doesn't exist");
            else if (character->type != CHARACTER_SOUND)
                yx_warning("requested sound id isn't a sound character");
            else
                record->sound = static_cast<yxSoundCharacter *>(character);
        }
        yxSoundMixer_startSound(player->sounds, clip, record);
    }
}

void yxTimeline_queueFrameActions(yxPlayer *player, yxTimeline *timeline, yxMovieClip *clip,
                                  int frame) {
    const yxFrame *f = yxTimeline_getFrame(timeline, frame);
    if (!f) {
        yx_warning("frameNum > timeline->nFrames");
        return;
    }
    if (!f->actions.empty() && player) yxPlayer_queueActions(player, f->actions, clip->object);
}
