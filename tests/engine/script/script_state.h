// Helpers for the value and object tests: the script state of a player without a movie (its heap,
// prototypes and global object), a context over an object for calling natives, and the engine's
// warnings collected while a test runs.
#pragma once

#include "yx_action_value.h"

#include <string>
#include <vector>

struct yxActionContext;
struct yxActionObject;
struct yxActionState;
struct yxPlayer;

// Collects the engine's warnings while it lives (one at a time).
class WarningLog {
public:
    WarningLog();
    ~WarningLog();
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;
    const std::vector<std::string> &texts() const;
    int count(const std::string &text) const;
};

// A player record with its script state and nothing else: no file, no movie, no clips.
class ScriptState {
public:
    ScriptState();
    ~ScriptState();
    ScriptState(const ScriptState &) = delete;
    ScriptState &operator=(const ScriptState &) = delete;
    yxPlayer *player() const { return player_; }
    yxActionState *script() const;
    yxActionObject *global() const;
    // A member of the global object (a class constructor, Math, Key).
    yxActionValue globalMember(const char *name) const;

private:
    yxPlayer *player_;
};

// A top-level context over the target, destroyed with the holder.
class ContextHolder {
public:
    ContextHolder(yxPlayer *player, yxActionObject *target);
    ~ContextHolder();
    ContextHolder(const ContextHolder &) = delete;
    ContextHolder &operator=(const ContextHolder &) = delete;
    yxActionContext *get() const { return context_; }

private:
    yxActionContext *context_;
};

// Calls a native function the way a call does: the arguments pushed last first, the native
// called with them and its result returned; values it left on the stack are counted in *left.
yxActionValue callNative(yxActionContext *context, const yxActionValue &function,
                         yxActionObject *thisObject, const std::vector<yxActionValue> &args,
                         size_t *left = nullptr);
