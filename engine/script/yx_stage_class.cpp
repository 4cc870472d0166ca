// The Stage object: the movie's size, the scale mode and alignment a script sets, and the
// listeners told when the player's image is resized.
#include "yx_input_classes.h"

#include "yx_action_state.h"
#include "yx_interpreter.h"
#include "yx_movie.h"
#include "yx_player.h"
#include "yx_units.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

const char *const SCALE_MODES[] = {"showAll", "exactFit", "noBorder", "noScale"};

// The stage's size in whole pixels: the movie's frame, or with noScale the player's image
// (the area a movie that does not scale has to itself).
int stageSize(const yxActionContext *context, const yxStageObject *stage, bool width) {
    const yxPlayer *player = context ? context->player : nullptr;
    if (!player) return 0;
    if (stage->scaleMode == "noScale") return width ? player->width : player->height;
    if (!player->movie) return 0;
    const int units = width ? yxMovie_getWidth(player->movie) : yxMovie_getHeight(player->movie);
    return units > 0 ? static_cast<int>(std::lround(yx_unitsToPixels(units))) : 0;
}

yxActionValue getMember(yxActionContext *context, yxActionObject *object, const char *name) {
    if (auto *stage = dynamic_cast<yxStageObject *>(object)) {
        if (std::strcmp(name, "width") == 0)
            return yxActionValue_integer(stageSize(context, stage, true));
        if (std::strcmp(name, "height") == 0)
            return yxActionValue_integer(stageSize(context, stage, false));
        if (std::strcmp(name, "scaleMode") == 0) return yxActionValue_string(stage->scaleMode);
        if (std::strcmp(name, "align") == 0) return yxActionValue_string(stage->align);
    }
    return yxActionObject_genericGet(context, object, name);
}

// width and height cannot be written; a scale mode that is none of the four (in any case) is
// ignored and the one before stays.
void setMember(yxActionContext *context, yxActionObject *object, const char *name,
               const yxActionValue &value) {
    if (auto *stage = dynamic_cast<yxStageObject *>(object)) {
        if (std::strcmp(name, "width") == 0 || std::strcmp(name, "height") == 0) return;
        if (std::strcmp(name, "scaleMode") == 0) {
            const std::string mode = yxActionValue_toString(context, value);
            for (const char *known : SCALE_MODES)
                if (strcasecmp(mode.c_str(), known) == 0) stage->scaleMode = known;
            return;
        }
        if (std::strcmp(name, "align") == 0) {
            stage->align = yxActionValue_toString(context, value);
            return;
        }
    }
    yxActionObject_genericSet(context, object, name, value);
}

// The list the listener methods work on: the player's Stage object (so a copy of the method
// on another object still reaches it), else this when it is a Stage object.
yxStageObject *stageOf(yxActionObject *thisObject, yxActionContext *context) {
    if (context && context->state)
        if (auto *stage = dynamic_cast<yxStageObject *>(context->state->stageObject)) return stage;
    return dynamic_cast<yxStageObject *>(thisObject);
}

yxListenerList *stageListeners(yxActionObject *thisObject, yxActionContext *context) {
    yxStageObject *stage = stageOf(thisObject, context);
    return stage ? &stage->listeners : nullptr;
}

constexpr char STAGE[] = "Stage";

} // namespace

void yxStageObject::dropReferences() {
    yx_releaseListeners(listeners);
    yxActionObject::dropReferences();
}

yxStageObject *yx_newStageObject(yxActionState *state) {
    // The class descriptor gives the stage object its member operations (it is permanent,
    // held by the heap).
    yxClassObject *proto = yxActionObject_newClass(state);
    proto->classGetMemberOp = getMember;
    proto->classSetMemberOp = setMember;
    auto *stage = new yxStageObject;
    stage->kind = OBJECT_PLAIN;
    yxActionObject_init(state, stage, proto, proto);
    yx_addListenerMethods<stageListeners, STAGE>(stage);
    return stage;
}
