// Playback's entry points into ActionScript while the interpreter is not part of the engine:
// no clip gets an object, and the blocks the timeline queues are taken off the queue without
// running anything. Movies without scripts play exactly as they will with the interpreter.
#include "yx_action_runtime.h"

yxActionObject *yx_newActionMovieClip(yxPlayer *, yxMovieClip *) { return nullptr; }

void yx_releaseActionMovieClip(yxPlayer *, yxMovieClip *) {}

void yx_runActionBlock(yxPlayer *, const yxActionBytesRef &, yxActionObject *) {}

void yx_runInitActions(yxPlayer *, const yxActionBytesRef &) {}

int yx_queueMemberFunction(yxPlayer *, yxActionObject *, const char *) { return 0; }
