// Helpers for the script tests: small movies whose frames hold scripts written with the action
// writer, a player that plays them headless the way a host does while collecting the traced
// texts and the engine's warnings, and a few script fragments that read like the source they
// stand for.
#pragma once

#include "action_writer.h"
#include "swf_writer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct yxActionObject;
struct yxImage;
struct yxPlayer;

// Block codes the shared writer has no name for.
enum {
    SWF_REMOVEOBJECT2_BLOCK = 28,
    SWF_DOINITACTION_BLOCK = 59,
};

// PlaceObject2 flags.
enum {
    PLACE_CHARACTER = 0x02,
    PLACE_NAME = 0x20,
    PLACE_CLIPACTIONS = 0x80,
};

// Clip event flags of clip action records (SWF 6: 32 bits).
enum {
    EVENT_LOAD = 0x0001,
    EVENT_ENTERFRAME = 0x0002,
};

// Blocks.
SwfWriter doActionBlock(const ActionWriter &script); // the script as written (End included)
SwfWriter doInitActionBlock(int spriteId, const ActionWriter &script);
SwfWriter showFrameBlock();
// DefineSprite of the given frame count around the blocks (End appended).
SwfWriter spriteBlock(int id, int frames, const SwfWriter &blocks);
// PlaceObject2 of a character at a depth under a name, with clip action records when given:
// each handler is (event flags, its script).
SwfWriter placeBlock(int id, int depth, const std::string &name,
                     const std::vector<std::pair<uint32_t, ActionWriter>> &handlers = {});

// A version 6 movie of 32 x 32 pixels with that many frames around the blocks (End appended).
std::vector<uint8_t> scriptMovie(int frames, const SwfWriter &blocks);
// A one-frame movie whose frame holds the script.
std::vector<uint8_t> scriptMovie(const ActionWriter &script);

// A prepared player over the movie's bytes; while it lives, trace texts and warnings (and fatal
// errors, which return) are collected. One at a time.
class ScriptPlayer {
public:
    explicit ScriptPlayer(const std::vector<uint8_t> &movie);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer &) = delete;
    ScriptPlayer &operator=(const ScriptPlayer &) = delete;

    bool prepared() const { return prepared_; }
    yxPlayer *player() const { return player_; }
    yxActionObject *rootObject() const;
    // Host cycles: advance, run the actions until the queue is empty, render.
    void cycle(int count = 1);
    const std::vector<std::string> &traces() const { return traces_; }
    const std::vector<std::string> &warnings() const { return warnings_; }
    int warningCount(const std::string &text) const;

private:
    FILE *file_ = nullptr;
    yxImage *image_ = nullptr;
    yxPlayer *player_ = nullptr;
    bool prepared_ = false;
    std::vector<std::string> traces_;
    std::vector<std::string> warnings_;
};

// The texts a one-frame script traces in one cycle.
std::vector<std::string> tracesOf(const ActionWriter &script);

// Script fragments.
ActionWriter traceText(const std::string &text);                        // trace("text");
ActionWriter traceVariable(const std::string &name);                    // trace(name);
ActionWriter setText(const std::string &name, const std::string &text); // name = "text";
ActionWriter newObject(const std::string &name);                        // name = new Object();
// object.member = "text";
ActionWriter setMemberText(const std::string &object, const std::string &member,
                           const std::string &text);
// trace(object.member);
ActionWriter traceMember(const std::string &object, const std::string &member);
