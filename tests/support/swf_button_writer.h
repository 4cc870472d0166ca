// DefineButton and DefineButton2 block bodies for tests, fuzzer inputs and benchmarks, built with
// the SWF writer: button records (state flags, character, depth, matrix, and for DefineButton2
// a colour transform with alpha) ended by the end record; DefineButton's action code after
// them; DefineButton2's flags byte, its ActionOffset and its condition-action records, with
// the offset and the sizes computed unless given (to build damaged blocks).
//
//     SwfButton button;
//     button.id = 5;
//     button.records = {{.states = SWF_BUTTON_ALL_STATES, .character = 1, .depth = 1}};
//     button.condActions = {{.conditions = SWF_COND_RELEASE, .actions = code.bytes()}};
//     blocks.block(SWF_DEFINEBUTTON2, swfButton2Body(button));
#pragma once

#include "swf_writer.h"

#include <cstdint>
#include <optional>
#include <vector>

enum {
    SWF_DEFINEBUTTON = 7,
    SWF_DEFINEBUTTON2 = 34,
};

// State flags of a button record: the states that show the record's character.
enum {
    SWF_BUTTON_UP = 0x01,
    SWF_BUTTON_OVER = 0x02,
    SWF_BUTTON_DOWN = 0x04,
    SWF_BUTTON_HIT = 0x08,
    SWF_BUTTON_ALL_STATES = 0x0F,
};

// DefineButton2's flags byte.
enum { SWF_BUTTON_TRACK_AS_MENU = 0x01 };

// Condition flags of a condition action (16 bits); a key code goes in bits 9 to 15.
enum {
    SWF_COND_ROLL_OVER = 0x0001,       // IdleToOverUp
    SWF_COND_ROLL_OUT = 0x0002,        // OverUpToIdle
    SWF_COND_PRESS = 0x0004,           // OverUpToOverDown
    SWF_COND_RELEASE = 0x0008,         // OverDownToOverUp
    SWF_COND_DRAG_OUT = 0x0010,        // OverDownToOutDown
    SWF_COND_DRAG_OVER = 0x0020,       // OutDownToOverDown
    SWF_COND_RELEASE_OUTSIDE = 0x0040, // OutDownToIdle
    SWF_COND_IDLE_TO_OVER_DOWN = 0x0080,
    SWF_COND_OVER_DOWN_TO_IDLE = 0x0100,
};
// The condition bits of a key press (key code 0 to 127).
constexpr int swfKeyCondition(int key) { return (key & 0x7F) << 9; }

struct SwfButtonRecord {
    int states = SWF_BUTTON_UP; // flags byte: 0 would be read as the end record
    int character = 1;
    int depth = 1;
    SwfMatrix matrix;
    SwfCXform cxform; // written by DefineButton2 only (with alpha)
};

struct SwfCondAction {
    int conditions = SWF_COND_RELEASE;
    std::vector<uint8_t> actions; // action code as it goes in the file
    // CondActionSize as written; by default 4 + the code's length, or 0 for the last record.
    std::optional<uint16_t> size;
};

struct SwfButton {
    int id = 1;
    std::vector<SwfButtonRecord> records;
    // DefineButton: the code after the records (run on release).
    std::vector<uint8_t> actions;
    // DefineButton2: the flags byte, the condition actions, and the ActionOffset as written (by
    // default the distance from its field to the first condition action, 0 when there is none).
    int flags = 0;
    std::vector<SwfCondAction> condActions;
    std::optional<uint16_t> actionOffset;
};

// DefineButton body: id, the records (no colour transforms), the end record, the actions.
SwfWriter swfButtonBody(const SwfButton &button);
// DefineButton2 body: id, flags, ActionOffset, the records, the end record, the condition
// actions.
SwfWriter swfButton2Body(const SwfButton &button);
