// _target and _droptarget as slash paths, _url from the path the player was opened with (only
// stored, never looked up), _quality and _highquality from the player's drawing quality, and
// _focusrect as a stored boolean, _soundbuftime as a stored number.
#include "yx_clip_properties.h"

#include "yx_action_state.h"
#include "yx_clip_paths.h"
#include "yx_movie_clip.h"
#include "yx_movieclip_object.h"
#include "yx_player.h"
#include "yx_quality.h"

#include <strings.h>

#include <string>

namespace {

yxMovieClipObject *clipObject(yxActionObject *object) {
    return object && object->kind == OBJECT_MOVIECLIP ? static_cast<yxMovieClipObject *>(object)
                                                      : nullptr;
}

// "HIGH" and "BEST" draw smoothed, "LOW" and "MEDIUM" plain; anything else changes nothing.
bool qualityOfName(const std::string &name, yxQuality *quality) {
    if (strcasecmp(name.c_str(), "HIGH") == 0 || strcasecmp(name.c_str(), "BEST") == 0) {
        *quality = YX_QUALITY_HIGH;
        return true;
    }
    if (strcasecmp(name.c_str(), "LOW") == 0 || strcasecmp(name.c_str(), "MEDIUM") == 0) {
        *quality = YX_QUALITY_LOW;
        return true;
    }
    return false;
}

} // namespace

bool yxClipProperties_get(yxActionObject *object, int index, yxActionValue *out) {
    yxMovieClipObject *mc = clipObject(object);
    const yxMovieClip *clip = mc ? mc->clip : nullptr;
    const yxPlayer *player = clip ? clip->player : nullptr;
    switch (index) {
    case PROPERTY_TARGET:
        *out = yxActionValue_string(yxMovieClip_slashPath(clip));
        return true;
    case PROPERTY_DROPTARGET:
        *out = yxActionValue_string(player ? player->dropTarget : std::string());
        return true;
    case PROPERTY_URL:
        *out = yxActionValue_string(
            player && !player->moviePath.empty() ? "file://" + player->moviePath : std::string());
        return true;
    case PROPERTY_QUALITY:
        *out = yxActionValue_string(player && player->quality == YX_QUALITY_HIGH ? "HIGH" : "LOW");
        return true;
    case PROPERTY_HIGHQUALITY:
        *out = yxActionValue_integer(player && player->quality == YX_QUALITY_HIGH ? 1 : 0);
        return true;
    case PROPERTY_FOCUSRECT:
        *out = yxActionValue_boolean(mc ? mc->focusRect : 1);
        return true;
    case PROPERTY_SOUNDBUFTIME: {
        const yxActionState *state = yx_stateOf(object);
        *out = yxActionValue_integer(state ? state->soundBufferTime : 5);
        return true;
    }
    default:
        return false;
    }
}

bool yxClipProperties_set(yxActionObject *object, int index, const yxActionValue &value) {
    yxMovieClipObject *mc = clipObject(object);
    yxPlayer *player = mc && mc->clip ? mc->clip->player : nullptr;
    switch (index) {
    case PROPERTY_QUALITY: {
        yxQuality quality = YX_QUALITY_LOW;
        if (player && qualityOfName(yxActionValue_toString(nullptr, value), &quality))
            yxPlayer_setQuality(player, quality);
        return true;
    }
    case PROPERTY_HIGHQUALITY:
        // 0 is low; 1 and 2 (the "best" of old movies) are high.
        if (player)
            yxPlayer_setQuality(player, yxActionValue_toNumber(value) >= 1 ? YX_QUALITY_HIGH
                                                                           : YX_QUALITY_LOW);
        return true;
    case PROPERTY_FOCUSRECT:
        if (mc) mc->focusRect = yxActionValue_toBoolean(value);
        return true;
    case PROPERTY_SOUNDBUFTIME:
        // Kept for the scripts that read it back: the mixer plays sound as it comes and
        // buffers nothing ahead.
        if (yxActionState *state = yx_stateOf(object))
            state->soundBufferTime = yxActionValue_toInteger(value);
        return true;
    default:
        return false;
    }
}
