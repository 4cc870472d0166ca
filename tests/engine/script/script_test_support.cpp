/*
 * Assembles movies in memory and plays them through the engine. Block builders nest into a movie's
 * bytes, which ScriptPlayer writes to a temporary file for the player to read. Each cycle then
 * advances, runs and renders, while the handlers append to the player's two lists. Traces arrive
 * with a pointer to their list, but warnings go through a file-level pointer, which is why two
 * players can't overlap.
 */
#include "script_test_support.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_diagnostics.h"
#include "yx_engine.h"
#include "yx_image.h"
#include "yx_movie_clip.h"
#include "yx_player.h"

#include <algorithm>

namespace {

// Set only while a ScriptPlayer lives; fatal errors are collected through it as well.
std::vector<std::string> *collectedWarnings = nullptr;

void collectWarning(const char *text) {
    if (collectedWarnings) collectedWarnings->push_back(text);
}

void collectTrace(const char *text, void *data) {
    static_cast<std::vector<std::string> *>(data)->push_back(text);
}

} // namespace

SwfWriter doActionBlock(const ActionWriter &script) {
    return SwfWriter().block(SWF_DOACTION, SwfWriter().raw(script.bytes()));
}

SwfWriter doInitActionBlock(int spriteId, const ActionWriter &script) {
    return SwfWriter().block(SWF_DOINITACTION_BLOCK, SwfWriter().u16(spriteId).raw(script.bytes()));
}

SwfWriter showFrameBlock() { return SwfWriter().block(SWF_SHOWFRAME, {}); }

SwfWriter spriteBlock(int id, int frames, const SwfWriter &blocks) {
    SwfWriter body;
    // This End closes the sprite's own block list; the movie's list gets another in scriptMovie.
    body.u16(id).u16(frames).raw(blocks).block(SWF_END, {});
    return SwfWriter().block(SWF_DEFINESPRITE, body, true);
}

SwfWriter placeBlock(int id, int depth, const std::string &name,
                     const std::vector<std::pair<uint32_t, ActionWriter>> &handlers) {
    SwfWriter body;
    const uint32_t flags =
        PLACE_CHARACTER | PLACE_NAME | (handlers.empty() ? 0 : PLACE_CLIPACTIONS);
    body.u8(flags).u16(depth).u16(id).str(name);
    if (!handlers.empty()) {
        // The union of the events comes before the records: a load and an enter-frame handler give
        // 0x0003.
        uint32_t all = 0;
        for (const auto &h : handlers)
            all |= h.first;
        body.u16(0).u32(all);
        // Each record is its event flags, the byte length of its script, then the script.
        for (const auto &h : handlers)
            body.u32(h.first).u32(static_cast<uint32_t>(h.second.size())).raw(h.second.bytes());
        // Zero event flags end the list of records.
        body.u32(0);
    }
    return SwfWriter().block(SWF_PLACEOBJECT2, body, true);
}

std::vector<uint8_t> scriptMovie(int frames, const SwfWriter &blocks) {
    SwfHeader header;
    header.version = 6;
    // The frame is measured in twips, 20 to a pixel, so 32 pixels are 640.
    header.frameXMax = 32 * 20;
    header.frameYMax = 32 * 20;
    header.frameCount = static_cast<uint16_t>(frames);
    SwfWriter all;
    all.raw(blocks).block(SWF_END, {});
    return swfMovie(header, all);
}

std::vector<uint8_t> scriptMovie(const ActionWriter &script) {
    return scriptMovie(1, SwfWriter().raw(doActionBlock(script)).raw(showFrameBlock()));
}

// The handlers are set before anything is loaded, so warnings from opening and preparing the movie
// are collected too. An early return leaves prepared_ false, and cycle() then does nothing.
ScriptPlayer::ScriptPlayer(const std::vector<uint8_t> &movie) {
    collectedWarnings = &warnings_;
    yx_setWarningHandler(collectWarning);
    yx_setFatalHandler(collectWarning);
    file_ = tmpfile();
    if (!file_) return;
    fwrite(movie.data(), 1, movie.size(), file_);
    // The stream stands at its end after the write; the player has to read from the first byte.
    rewind(file_);
    image_ = yxImage_new(32, 32);
    player_ = yxPlayer_new(file_, image_);
    if (!player_) return;
    yx_setTraceHandler(player_, collectTrace, &traces_);
    prepared_ = yxPlayer_prepare(player_) == 0;
}

ScriptPlayer::~ScriptPlayer() {
    // The player goes before the image and the file it was given. The handlers are removed last,
    // so that warnings from the teardown still have a list to go to.
    yxPlayer_destroy(player_);
    yxImage_free(image_);
    if (file_) fclose(file_);
    yx_setWarningHandler(nullptr);
    yx_setFatalHandler(nullptr);
    collectedWarnings = nullptr;
}

yxActionObject *ScriptPlayer::rootObject() const {
    return player_ && player_->root ? player_->root->object : nullptr;
}

void ScriptPlayer::cycle(int count) {
    if (!prepared_) return;
    for (int i = 0; i < count; i++) {
        yxPlayer_advanceFrame(player_);
        // Runs until nothing is reported as left, so actions queued by other actions finish before
        // the frame is rendered. A script that queues more without end would hang here.
        while (yxPlayer_runActions(player_, 0)) {
        }
        yxPlayer_render(player_, nullptr, nullptr);
    }
}

int ScriptPlayer::warningCount(const std::string &text) const {
    // Counts whole texts that are equal, not texts that contain the given one.
    return static_cast<int>(std::count(warnings_.begin(), warnings_.end(), text));
}

// The list is copied out before the player goes. A movie that fails to prepare gives an empty
// list, just as a script that traces nothing does.
std::vector<std::string> tracesOf(const ActionWriter &script) {
    ScriptPlayer p(scriptMovie(script));
    p.cycle();
    return p.traces();
}

ActionWriter traceText(const std::string &text) {
    return ActionWriter().pushString(text).op(ACTION_TRACE);
}

ActionWriter traceVariable(const std::string &name) {
    return ActionWriter().pushString(name).op(ACTION_GETVARIABLE).op(ACTION_TRACE);
}

ActionWriter setText(const std::string &name, const std::string &text) {
    return ActionWriter().pushString(name).pushString(text).op(ACTION_SETVARIABLE);
}

// The variable's name is pushed first and waits under the constructor call. NewObject replaces the
// 0 and "Object" with the new object, leaving name and value in the order SetVariable takes them.
ActionWriter newObject(const std::string &name) {
    return ActionWriter()
        .pushString(name)
        .pushInt(0)
        .pushString("Object")
        .op(ACTION_NEWOBJECT)
        .op(ACTION_SETVARIABLE);
}

ActionWriter setMemberText(const std::string &object, const std::string &member,
                           const std::string &text) {
    // GetVariable turns the name into the object before the member and text are pushed above it,
    // the order SetMember needs.
    return ActionWriter()
        .pushString(object)
        .op(ACTION_GETVARIABLE)
        .pushString(member)
        .pushString(text)
        .op(ACTION_SETMEMBER);
}

ActionWriter traceMember(const std::string &object, const std::string &member) {
    return ActionWriter()
        .pushString(object)
        .op(ACTION_GETVARIABLE)
        .pushString(member)
        .op(ACTION_GETMEMBER)
        .op(ACTION_TRACE);
}
