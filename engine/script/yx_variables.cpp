// Variables: lookup on the target and then the global object, slash paths ("/clip/inner:x",
// "../:score") and local definitions.
#include "yx_interpreter.h"

#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_movie_clip.h"
#include "yx_player.h"

#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

// A held object reference that is released when it goes.
class HeldObject {
public:
    HeldObject() = default;
    explicit HeldObject(yxActionObject *object) : object_(object) {
        yxActionObject_retain(object_);
    }
    HeldObject(const HeldObject &) = delete;
    HeldObject &operator=(const HeldObject &) = delete;
    ~HeldObject() { yxActionObject_release(object_); }
    void reset(yxActionObject *object) {
        yxActionObject_retain(object);
        yxActionObject_release(object_);
        object_ = object;
    }
    yxActionObject *get() const { return object_; }

private:
    yxActionObject *object_ = nullptr;
};

bool isPath(const char *name) { return std::strpbrk(name, "/:") != nullptr; }

yxActionValue member(yxActionContext *context, yxActionObject *object, std::string_view name) {
    return yxActionObject_getMember(context, object, std::string(name).c_str());
}

// Where a path starts: the root clip's object after a leading '/' (which is skipped), else the
// context's target.
yxActionObject *pathStart(yxActionContext *context, std::string_view &path) {
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
        yxPlayer *player = context->player;
        return player && player->root ? player->root->object : nullptr;
    }
    return context->target;
}

// Walks the segments before the last '/': each one that names an object member moves there;
// any other value leaves the walk where it is. path is left holding the last segment.
void walk(yxActionContext *context, HeldObject &current, std::string_view &path) {
    for (;;) {
        const size_t slash = path.find('/');
        if (slash == std::string_view::npos || !current.get()) return;
        yxActionValue v = member(context, current.get(), path.substr(0, slash));
        if (v.isObjectLike()) current.reset(v.object);
        path.remove_prefix(slash + 1);
    }
}

// The object that "X" of "X:Y" names on current (held in out), or false when it is none.
bool colonOwner(yxActionContext *context, yxActionObject *current, std::string_view segment,
                size_t colon, HeldObject &out) {
    if (colon == 0) {
        out.reset(current);
        return true;
    }
    yxActionValue owner = member(context, current, segment.substr(0, colon));
    if (!owner.isObjectLike()) return false;
    out.reset(owner.object);
    return true;
}

} // namespace

namespace {

yxActionValue getVariable(yxActionContext *context, const char *name, bool path) {
    if (!context || !name) return yxActionValue_undefined();
    if (path) return getSlashPath(context, name);
    if (context->thisSuppressed && strcasecmp(name, "this") == 0) return yxActionValue_undefined();
    yxActionValue v = yxActionObject_getMember(context, context->target, name);
    if (v.type == VALUE_UNDEFINED && context->state && context->state->globalObject)
        v = yxActionObject_getMember(context, context->state->globalObject, name);
    return v;
}

void setVariable(yxActionContext *context, const char *name, bool path,
                 const yxActionValue &value) {
    if (!context || !name) return;
    if (path) {
        setSlashPath(context, name, value);
        return;
    }
    if (context->target) yxActionObject_setMember(context, context->target, name, value);
}

} // namespace

yxActionValue yx_getVariable(yxActionContext *context, const char *name) {
    return getVariable(context, name, name && isPath(name));
}

yxActionValue yx_getVariable(yxActionContext *context, const yxOpNameData *name) {
    if (!name) return getVariable(context, "", false);
    yxKnownName known(name->text.c_str(), name->hash);
    return getVariable(context, name->text.c_str(), name->isPath);
}

void yx_setVariable(yxActionContext *context, const char *name, const yxActionValue &value) {
    setVariable(context, name, name && isPath(name), value);
}

void yx_setVariable(yxActionContext *context, const yxOpNameData *name,
                    const yxActionValue &value) {
    if (!name) {
        setVariable(context, "", false, value);
        return;
    }
    yxKnownName known(name->text.c_str(), name->hash);
    setVariable(context, name->text.c_str(), name->isPath, value);
}

yxActionValue getSlashPath(yxActionContext *context, const char *path) {
    if (!context || !path) return yxActionValue_undefined();
    std::string_view rest(path);
    HeldObject current(pathStart(context, rest));
    walk(context, current, rest);
    if (!current.get()) return yxActionValue_undefined();
    // A path that ends with '/' (or is only "/") names the object reached.
    if (rest.empty()) {
        if (dynamic_cast<yxFunctionObject *>(current.get()))
            return yxActionValue_function(current.get());
        return yxActionValue_object(current.get());
    }
    // The last segment: "name", ":name" (a member of the object reached) or "X:Y" (member Y of
    // its member X).
    const size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return member(context, current.get(), rest);
    HeldObject owner;
    if (!colonOwner(context, current.get(), rest, colon, owner)) return yxActionValue_undefined();
    return member(context, owner.get(), rest.substr(colon + 1));
}

void setSlashPath(yxActionContext *context, const char *path, const yxActionValue &value) {
    if (!context || !path) return;
    std::string_view rest(path);
    const size_t lastSlash = rest.rfind('/');
    const std::string_view last =
        lastSlash == std::string_view::npos ? rest : rest.substr(lastSlash + 1);
    const size_t colon = last.find(':');
    if (colon == std::string_view::npos) {
        yx_warning("setSlashPath found no :");
        return;
    }
    HeldObject current(pathStart(context, rest));
    walk(context, current, rest);
    if (!current.get()) return;
    HeldObject owner;
    if (!colonOwner(context, current.get(), rest, colon, owner)) return;
    yxActionObject_setMember(context, owner.get(), std::string(rest.substr(colon + 1)).c_str(),
                             value);
}

void yx_defineLocal(yxActionContext *context, const char *name, const yxActionValue &value) {
    if (!context || !name || !context->target) return;
    if (!context->parent) {
        // A top-level run (a frame script, an event function) has no scope of its own.
        yxActionObject_setMember(context, context->target, name, value);
        return;
    }
    yxPropertyTable_add(&context->target->properties, name, value, 0);
    yxActionObject_retain(context->target);
    context->locals.push_back(yxLocal{context->target, name});
}
