// The Sound class. A Sound object keeps the name of the export it attached, not the character:
// a loaded movie that goes frees its characters, so the name is looked up again, in the movie
// of the target clip, at each use. Sounds are started in the player's mixer under the object's
// owner number; the mixer reports the owners whose sounds played to their end, and this file
// runs their onSoundComplete at the next frame step (the host mixes on the thread that steps
// the frames, so nothing here is shared across threads).
#include "yx_sound_class.h"

#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_input_stream.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_movie.h"
#include "yx_movie_clip.h"
#include "yx_movie_loads.h"
#include "yx_movieclip_object.h"
#include "yx_player.h"
#include "yx_sound_character.h"
#include "yx_sound_mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// Owner numbers are unique in the process, so a state made again never inherits the sounds of
// the objects of the one before.
std::atomic<uint32_t> nextOwner{1};

yxSoundObject *asSound(yxActionObject *object) { return dynamic_cast<yxSoundObject *>(object); }

yxPlayer *playerOf(yxActionContext *context) { return context ? context->player : nullptr; }

// The clip the object sounds through: the target's clip, or the root for global sounds. Null
// when the target's clip has gone (the object then does nothing).
yxMovieClip *clipOf(const yxSoundObject *sound, yxPlayer *player) {
    if (sound->target) return yxMovieClipObject_getClip(sound->target);
    return player ? player->root : nullptr;
}

// The attached sound, looked up in the exports of the movie the clip belongs to.
yxSoundCharacter *findSound(yxPlayer *player, yxMovieClip *clip, const std::string &name,
                            int *id = nullptr) {
    if (!player || !clip || !player->root || !player->root->movie) return nullptr;
    yxInputStream *stream = yxPlayer_streamOf(player, clip);
    const yxMovie *exporter =
        stream && stream != player->stream ? yxInputStream_getMovie(stream) : player->root->movie;
    yxCharacter *character = nullptr;
    if (!exporter || !yxMovie_findExport(exporter, name, &character, nullptr)) return nullptr;
    yxSoundCharacter *sound = yxSound_cast(character);
    if (sound && id) {
        for (const yxExport &e : exporter->exports)
            if (strcasecmp(e.name.c_str(), name.c_str()) == 0) {
                *id = e.id;
                break;
            }
    }
    return sound;
}

yxSoundCharacter *attachedSound(yxSoundObject *sound, yxPlayer *player) {
    if (!sound->attached) return nullptr;
    return findSound(player, clipOf(sound, player), sound->exportName);
}

int frameBytes(const yxSoundCharacter *sound) {
    return (sound->bits == 16 ? 2 : 1) * (sound->stereo ? 2 : 1);
}

// Sample frames the data holds (MP3: the file's sample count).
double lengthFrames(const yxSoundCharacter *sound) {
    if (sound->format == SOUND_MP3) return double(sound->sampleCount);
    return double(sound->data.size() / size_t(frameBytes(sound)));
}

double durationMs(const yxSoundCharacter *sound) {
    return sound->rate > 0 ? std::floor(lengthFrames(sound) * 1000.0 / sound->rate) : 0.0;
}

// The mixer's transform (a, b, c, d: left to left, left to right, right to left, right to
// right) from the volume and the percentages.
void transformOf(const yxSoundObject *s, float t[4]) {
    const float v = float(s->volume) / 10000.0f;
    t[0] = float(s->ll) * v;
    t[1] = float(s->rl) * v;
    t[2] = float(s->lr) * v;
    t[3] = float(s->rr) * v;
}

// The clip's sound takes the object's transform, the sounds playing for it too.
void applyTransform(yxSoundObject *sound, yxPlayer *player) {
    yxMovieClip *clip = clipOf(sound, player);
    if (!clip) return;
    float t[4];
    transformOf(sound, t);
    std::copy(t, t + 4, clip->soundTransform);
    if (player) yxSoundMixer_setClipTransform(player->sounds, clip, t);
}

int percent(const yxActionValue &v, int low, int high) {
    const double d = yxActionValue_toNumber(v);
    if (std::isnan(d)) return 0;
    return static_cast<int>(std::clamp(d, double(low), double(high)));
}

// Pops every argument, keeping the first `keep` (missing ones stay undefined).
void popArguments(yxActionContext *context, int nargs, yxActionValue *out, int keep) {
    for (int i = 0; i < nargs; i++) {
        yxActionValue v = yx_pop(context);
        if (i < keep)
            out[i] = v;
        else
            yxActionValue_release(v);
    }
}

yxActionValue soundConstructor(yxActionObject *, yxActionContext *context, int nargs) {
    yxActionValue target = yxActionValue_undefined();
    popArguments(context, nargs, &target, 1);
    if (target.type == VALUE_STRING) {
        const std::string name = yxActionValue_takeString(context, target);
        target = yxActionObject_getMember(context, context->target, name.c_str());
    }
    yxClassObject *clipProto = yx_movieClipPrototype(context->state);
    const bool isClip = target.type == VALUE_OBJECT && clipProto &&
                        yxActionObject_isInstance(target.object, clipProto);
    auto *sound = new yxSoundObject;
    yxClassObject *proto = context->state ? context->state->heap.soundPrototype : nullptr;
    yxActionObject_init(context->state, sound, proto, proto);
    sound->owner = nextOwner.fetch_add(1);
    if (sound->owner == 0) sound->owner = nextOwner.fetch_add(1);
    if (isClip) {
        yxActionObject_retain(target.object);
        sound->target = target.object;
    }
    // The clip's present transform is where the object starts (another Sound object may have
    // set it).
    if (yxMovieClip *clip = clipOf(sound, playerOf(context))) {
        const float *t = clip->soundTransform;
        sound->ll = static_cast<int>(std::lround(t[0] * 100));
        sound->rl = static_cast<int>(std::lround(t[1] * 100));
        sound->lr = static_cast<int>(std::lround(t[2] * 100));
        sound->rr = static_cast<int>(std::lround(t[3] * 100));
    }
    yxActionValue_release(target);
    return yxActionValue_adoptObject(sound);
}

yxActionValue attachSound(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    yxActionValue id = yxActionValue_undefined();
    popArguments(context, nargs, &id, 1);
    yxSoundObject *sound = asSound(thisObject);
    const std::string name = yxActionValue_takeString(context, id);
    if (!sound) return yxActionValue_undefined();
    yxPlayer *player = playerOf(context);
    if (!findSound(player, clipOf(sound, player), name)) return yxActionValue_undefined();
    sound->exportName = name;
    sound->attached = true;
    return yxActionValue_undefined();
}

void keepPlaying(yxActionState *state, yxSoundObject *sound) {
    auto &list = state->playingSounds;
    if (std::find(list.begin(), list.end(), sound) != list.end()) return;
    yxActionObject_retain(sound);
    list.push_back(sound);
}

// start(secondOffset, loops): from the offset (PCM; beyond the sound, or for MP3 data, from the
// start), loops times (at least once, at most MAX_SCRIPT_SOUND_LOOPS); each loop starts from
// the offset.
yxActionValue start(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    yxActionValue args[2] = {yxActionValue_undefined(), yxActionValue_undefined()};
    popArguments(context, nargs, args, 2);
    const double offset = yxActionValue_toNumber(args[0]);
    const double loopsAsked = args[1].type == VALUE_UNDEFINED ? 1 : yxActionValue_toNumber(args[1]);
    yxActionValue_release(args[0]);
    yxActionValue_release(args[1]);
    yxSoundObject *sound = asSound(thisObject);
    yxPlayer *player = playerOf(context);
    if (!sound || !player || !player->sounds || !context->state) return yxActionValue_undefined();
    yxMovieClip *clip = clipOf(sound, player);
    int id = 0;
    yxSoundCharacter *character =
        sound->attached ? findSound(player, clip, sound->exportName, &id) : nullptr;
    if (!character) return yxActionValue_undefined();
    auto record = std::make_shared<yxSoundInfo>();
    record->soundId = id;
    record->sound = character;
    record->loopCount =
        std::isnan(loopsAsked)
            ? 1
            : static_cast<int>(std::clamp(loopsAsked, 1.0, double(MAX_SCRIPT_SOUND_LOOPS)));
    if (character->format != SOUND_MP3 && character->rate > 0 && offset > 0) {
        const double frame = std::floor(offset * character->rate);
        if (frame < lengthFrames(character))
            record->inPoint = static_cast<uint32_t>(frame) * uint32_t(frameBytes(character));
    }
    float t[4];
    transformOf(sound, t);
    const uint32_t loopPoint = record->inPoint;
    if (!yxSoundMixer_startOwnedSound(player->sounds, clip, std::move(record), sound->owner,
                                      loopPoint, t)) {
        yx_warning("Sound.start: %d script sounds play already", MAX_SCRIPT_SOUNDS);
        return yxActionValue_undefined();
    }
    keepPlaying(context->state, sound);
    return yxActionValue_undefined();
}

// stop(id): every sound of that export; stop(): this object's sound, or with none attached
// every sound of the target (every sound for global sounds).
yxActionValue stop(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    yxActionValue id = yxActionValue_undefined();
    popArguments(context, nargs, &id, 1);
    const bool named = nargs >= 1;
    const std::string name = named ? yxActionValue_takeString(context, id) : std::string();
    yxActionValue_release(id);
    yxSoundObject *sound = asSound(thisObject);
    yxPlayer *player = playerOf(context);
    if (!sound || !player || !player->sounds) return yxActionValue_undefined();
    yxMovieClip *clip = clipOf(sound, player);
    if (named) {
        if (yxSoundCharacter *character = findSound(player, clip, name))
            yxSoundMixer_stopCharacter(player->sounds, character);
    } else if (sound->attached) {
        yxSoundMixer_stopOwner(player->sounds, sound->owner);
    } else if (!sound->target) {
        yxSoundMixer_stopAll(player->sounds);
    } else if (clip) {
        yxSoundMixer_stopClip(player->sounds, clip);
    }
    return yxActionValue_undefined();
}

yxActionValue setVolume(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    yxActionValue v = yxActionValue_undefined();
    popArguments(context, nargs, &v, 1);
    yxSoundObject *sound = asSound(thisObject);
    if (sound) {
        sound->volume = percent(v, 0, 100);
        applyTransform(sound, playerOf(context));
    }
    yxActionValue_release(v);
    return yxActionValue_undefined();
}

yxActionValue getVolume(yxActionObject *thisObject, yxActionContext *, int) {
    const yxSoundObject *sound = asSound(thisObject);
    return sound ? yxActionValue_integer(sound->volume) : yxActionValue_undefined();
}

// setPan(-100..100): the far side is turned down by the pan, the near side stays whole.
yxActionValue setPan(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    yxActionValue v = yxActionValue_undefined();
    popArguments(context, nargs, &v, 1);
    yxSoundObject *sound = asSound(thisObject);
    if (sound) {
        const int pan = percent(v, -100, 100);
        sound->ll = pan > 0 ? 100 - pan : 100;
        sound->rr = pan < 0 ? 100 + pan : 100;
        sound->lr = sound->rl = 0;
        applyTransform(sound, playerOf(context));
    }
    yxActionValue_release(v);
    return yxActionValue_undefined();
}

yxActionValue getPan(yxActionObject *thisObject, yxActionContext *, int) {
    const yxSoundObject *sound = asSound(thisObject);
    return sound ? yxActionValue_integer(sound->rr - sound->ll) : yxActionValue_undefined();
}

const char *const TRANSFORM_NAMES[4] = {"ll", "lr", "rl", "rr"};

int *termOf(yxSoundObject *sound, int i) {
    int *terms[4] = {&sound->ll, &sound->lr, &sound->rl, &sound->rr};
    return terms[i];
}

// setTransform({ll, lr, rl, rr}): each member the argument has (its own) replaces its term.
yxActionValue setTransform(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    yxActionValue argument = yxActionValue_undefined();
    popArguments(context, nargs, &argument, 1);
    yxSoundObject *sound = asSound(thisObject);
    if (sound && argument.isObjectLike()) {
        for (int i = 0; i < 4; i++) {
            const yxActionValue v =
                yxPropertyTable_find(&argument.object->properties, TRANSFORM_NAMES[i]);
            if (v.type != VALUE_UNDEFINED) *termOf(sound, i) = percent(v, -100, 100);
        }
        applyTransform(sound, playerOf(context));
    }
    yxActionValue_release(argument);
    return yxActionValue_undefined();
}

yxActionValue getTransform(yxActionObject *thisObject, yxActionContext *context, int) {
    yxSoundObject *sound = asSound(thisObject);
    if (!sound) return yxActionValue_undefined();
    yxActionObject *result = yxActionObject_new(context->state);
    for (int i = 0; i < 4; i++)
        yxPropertyTable_set(&result->properties, TRANSFORM_NAMES[i],
                            yxActionValue_integer(*termOf(sound, i)));
    return yxActionValue_adoptObject(result);
}

yxActionValue getBytesTotal(yxActionObject *thisObject, yxActionContext *context, int) {
    yxSoundObject *sound = asSound(thisObject);
    const yxSoundCharacter *character = sound ? attachedSound(sound, playerOf(context)) : nullptr;
    if (!character) return yxActionValue_undefined();
    return yxActionValue_double(double(character->data.size()));
}

// duration and position, in milliseconds, read as properties. The position is that of the
// newest sound this object started (PCM exactly; MP3 in proportion to the bytes decoded), 0
// when none plays.
yxActionValue soundGetMember(yxActionContext *context, yxActionObject *object, const char *name) {
    yxSoundObject *sound = asSound(object);
    const bool duration = strcasecmp(name, "duration") == 0;
    if (!sound || (!duration && strcasecmp(name, "position") != 0))
        return yxActionObject_genericGet(context, object, name);
    yxPlayer *player = playerOf(context);
    if (!player) player = context && context->state ? context->state->player : nullptr;
    const yxSoundCharacter *character = attachedSound(sound, player);
    if (!character) return yxActionValue_undefined();
    if (duration) return yxActionValue_double(durationMs(character));
    const int64_t at = player ? yxSoundMixer_ownerPosition(player->sounds, sound->owner) : -1;
    if (at <= 0 || character->rate <= 0) return yxActionValue_integer(0);
    if (character->format == SOUND_MP3) {
        const double size = double(character->data.size());
        return yxActionValue_double(size > 0 ? std::floor(durationMs(character) * double(at) / size)
                                             : 0.0);
    }
    return yxActionValue_double(
        std::floor(double(at / frameBytes(character)) * 1000.0 / character->rate));
}

} // namespace

void yxSoundObject::dropReferences() {
    yxActionObject *held = target;
    target = nullptr;
    yxActionObject_release(held);
    yxActionObject::dropReferences();
}

yxFunctionObject *yx_initSoundClass(yxActionState *state) {
    yxClassObject *proto = yxActionObject_newClass(state);
    proto->classGetMemberOp = soundGetMember;
    proto->classSetMemberOp = yxActionObject_genericSet;
    if (state) state->heap.soundPrototype = proto;
    yxActionObject_addNative(proto, "attachSound", attachSound, -1);
    yxActionObject_addNative(proto, "start", start, -1);
    yxActionObject_addNative(proto, "stop", stop, -1);
    yxActionObject_addNative(proto, "setVolume", setVolume, -1);
    yxActionObject_addNative(proto, "getVolume", getVolume, 0);
    yxActionObject_addNative(proto, "setPan", setPan, -1);
    yxActionObject_addNative(proto, "getPan", getPan, 0);
    yxActionObject_addNative(proto, "setTransform", setTransform, -1);
    yxActionObject_addNative(proto, "getTransform", getTransform, 0);
    yxActionObject_addNative(proto, "getBytesTotal", getBytesTotal, 0);
    yxActionObject_addNative(proto, "getBytesLoaded", getBytesTotal, 0);
    yxFunctionObject *constructor = yxActionObject_newNativeFunction(state, soundConstructor, -1);
    yxActionObject_setPrototype(constructor, proto);
    return constructor;
}

void yx_reportSoundEnds(yxPlayer *player) {
    if (!player || !player->script || !player->sounds) return;
    yxActionState *state = player->script;
    std::vector<uint32_t> ended;
    yxSoundMixer_takeEnded(player->sounds, ended);
    for (uint32_t owner : ended) {
        // Found again each time: a handler may start or stop sounds and change the list.
        auto &list = state->playingSounds;
        auto it = std::find_if(list.begin(), list.end(), [owner](yxActionObject *o) {
            return static_cast<yxSoundObject *>(o)->owner == owner;
        });
        if (it == list.end()) continue;
        yxActionObject *object = *it;
        yxActionObject_retain(object);
        yxActionValue result =
            yxActionObject_callMethod(player, object, "onSoundComplete", 0, nullptr);
        yxActionValue_release(result);
        yxActionObject_release(object);
    }
    // The objects with nothing left playing are let go (the list is taken first: releasing
    // may run nothing, but a handler above may have grown it).
    std::vector<yxActionObject *> keep, done;
    for (yxActionObject *o : state->playingSounds)
        (yxSoundMixer_ownerPlaying(player->sounds, static_cast<yxSoundObject *>(o)->owner) > 0
             ? keep
             : done)
            .push_back(o);
    state->playingSounds.swap(keep);
    for (yxActionObject *o : done)
        yxActionObject_release(o);
}
