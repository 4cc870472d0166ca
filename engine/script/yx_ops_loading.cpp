// Loading from scripts: the GetURL ops and the MovieClip load methods, turned into requests the
// player does before the next frame step.
#include "yx_ops_loading.h"

#include "yx_action_object.h"
#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_interpreter.h"
#include "yx_movie_clip.h"
#include "yx_movie_loads.h"
#include "yx_movieclip_object.h"
#include "yx_ops.h"
#include "yx_player.h"

#include <algorithm>

namespace {

// The clip whose movie asks (its folder and file depth count): the script's target.
const yxMovieClip *askingClip(const yxActionContext *context) {
    return yxMovieClipObject_getClip(context->target);
}

yxLoadKind kindOf(const std::string &url, int flags) {
    if (url.empty()) return LOAD_UNLOAD;
    return (flags & GETURL2_LOAD_VARIABLES) ? LOAD_VARIABLES : LOAD_MOVIE;
}

// The clip a load target names: the object itself, or a slash or dotted path from the target.
yxMovieClip *targetClip(yxActionContext *context, yxActionValue target) {
    if (!target.isObjectLike()) {
        std::string path = yxActionValue_takeString(context, target);
        if (path.find('/') == std::string::npos) std::replace(path.begin(), path.end(), '.', '/');
        target = yxActionValue_string(path);
    }
    yxHeldObject object(yx_resolveTargetValue(context, target));
    return yx_strictClip(object.object);
}

void requestClip(yxActionContext *context, yxMovieClip *clip, yxLoadKind kind,
                 const std::string &url) {
    yxPlayer_requestClipLoad(context->player, clip, kind, url, askingClip(context));
}

std::string popString(yxActionContext *context) {
    yxActionValue v = yx_pop(context);
    return yxActionValue_takeString(context, v);
}

// loadMovie(url[, method]) and loadVariables(url[, method]) on a clip; the method (GET or
// POST) has nothing to send to a file.
template <yxLoadKind KIND>
yxActionValue loadMethod(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    const std::string url = nargs >= 1 ? popString(context) : std::string();
    yx_dropArguments(context, nargs - 1);
    yxMovieClip *clip = yx_strictClip(thisObject);
    if (!clip || !context->player) return yxActionValue_undefined();
    requestClip(context, clip, url.empty() && KIND == LOAD_MOVIE ? LOAD_UNLOAD : KIND, url);
    return yxActionValue_undefined();
}

yxActionValue unloadMethod(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    yx_dropArguments(context, nargs);
    yxMovieClip *clip = yx_strictClip(thisObject);
    if (clip && context->player) requestClip(context, clip, LOAD_UNLOAD, "");
    return yxActionValue_undefined();
}

} // namespace

void yx_getUrl(yxActionContext *context, const std::string &url, yxActionValue target, int flags) {
    if (!context || !context->player) return;
    const yxLoadKind kind = kindOf(url, flags);
    if (!target.isObjectLike()) {
        const std::string name = yxActionValue_toString(context, target);
        const int level = yx_levelOfName(name.c_str());
        if (level >= 0) {
            yxPlayer_requestLevelLoad(context->player, level, kind, url, askingClip(context));
            return;
        }
        if (!(flags & GETURL2_LOAD_TARGET)) {
            yx_warning("getURL of \"%s\" into window \"%s\" refused: there is no browser",
                       url.c_str(), name.c_str());
            return;
        }
    }
    yxMovieClip *clip = targetClip(context, target);
    if (!clip) {
        yx_warning("Load of \"%s\": the target is not a movie clip", url.c_str());
        return;
    }
    requestClip(context, clip, kind, url);
}

void yx_addLoadingMethods(yxClassObject *proto) {
    yxActionObject_addNative(proto, "loadMovie", loadMethod<LOAD_MOVIE>, -1);
    yxActionObject_addNative(proto, "loadVariables", loadMethod<LOAD_VARIABLES>, -1);
    yxActionObject_addNative(proto, "unloadMovie", unloadMethod, -1);
}
