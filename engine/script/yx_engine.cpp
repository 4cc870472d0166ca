// The script side of the player: the table of operations playback calls (yx_script_host.h),
// filled with this layer's entry points, and the host's way to make a player with it.
#include "yx_engine.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_action_runtime.h"
#include "yx_movieclip_object.h"
#include "yx_script_host.h"

namespace {

void initLevelObject(yxActionObject *object, const std::string &name) {
    auto *clipObject = dynamic_cast<yxMovieClipObject *>(object);
    if (!clipObject) return;
    yxMovieClipObject_setName(clipObject, name);
    clipObject->root = clipObject; // a level's clip is its own root
    yxPropertyTable_set(&clipObject->properties, "$version", yxActionValue_string("MAC 6,0,21,0"));
}

const yxScriptHost actionScriptHost = {
    .createState = yx_initActionGlobals,
    .destroyState = yx_destroyActionGlobals,
    .readAction = yx_readActionHook,
    .retainObject = yxActionObject_retain,
    .releaseObject = yxActionObject_release,
    .newClipObject = yx_newActionMovieClip,
    .releaseClipObject = yx_releaseActionMovieClip,
    .nameClipObject = yxMovieClipObject_setName,
    .addChildObject = yxMovieClipObject_addChild,
    .initLevelObject = initLevelObject,
    .startFrameBudget = yx_startFrameBudget,
    .runActionBlock = yx_runActionBlock,
    .runInitActions = yx_runInitActions,
    .queueMemberFunction = yx_queueMemberFunction,
};

} // namespace

const yxScriptHost *yx_actionScriptHost() { return &actionScriptHost; }

yxPlayer *yxPlayer_new(FILE *file, yxImage *image) {
    return yxPlayer_create(file, image, &actionScriptHost);
}
