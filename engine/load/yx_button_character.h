// The button character of the dictionary (DefineButton, DefineButton2): what each of the four
// states shows, as a small timeline whose frame k holds the place records of state k (0 up,
// 1 over, 2 down, 3 hit area; frame 4 stays empty), and the action blocks that run on state
// transitions, each with the condition flags of its BUTTONCONDACTION record.
#pragma once

#include "yx_action_ref.h"
#include "yx_character.h"
#include "yx_geometry.h"

#include <vector>

struct yxTimeline;

enum {
    BUTTON_STATE_UP = 0,
    BUTTON_STATE_OVER = 1,
    BUTTON_STATE_DOWN = 2,
    BUTTON_STATE_HIT = 3,
    BUTTON_STATE_FRAMES = 5,
};

// DefineButton2's flags byte.
enum { BUTTON_TRACK_AS_MENU = 0x01 };

// Condition flags of a BUTTONCONDACTION record (16 bits, little-endian in the file); bits 9 to
// 15 carry a key code.
enum {
    BUTTONCOND_IDLE_TO_OVERUP = 0x0001,
    BUTTONCOND_OVERUP_TO_IDLE = 0x0002,
    BUTTONCOND_OVERUP_TO_OVERDOWN = 0x0004,
    BUTTONCOND_OVERDOWN_TO_OVERUP = 0x0008,
    BUTTONCOND_OVERDOWN_TO_OUTDOWN = 0x0010,
    BUTTONCOND_OUTDOWN_TO_OVERDOWN = 0x0020,
    BUTTONCOND_OUTDOWN_TO_IDLE = 0x0040,
    BUTTONCOND_IDLE_TO_OVERDOWN = 0x0080,
    BUTTONCOND_OVERDOWN_TO_IDLE = 0x0100,
};

struct yxButtonAction {
    yxActionRef actions; // the decoded block (null when the stream had no decoder)
    int conditions = 0;
};

struct yxButtonCharacter : yxCharacter {
    yxTimeline *states = nullptr; // owned; BUTTON_STATE_FRAMES frames
    int flags = 0;                // DefineButton2's flags byte; 0 for DefineButton
    int nActions = 0;
    std::vector<yxButtonAction> actions; // in file order
};

// A button with a 5-frame state timeline, no actions and flags 0.
yxButtonCharacter *yxButton_new();
void yxButton_addAction(yxButtonCharacter *button, yxActionRef actions, int conditions);
// The character as a button, or null when it is missing or of another kind.
yxButtonCharacter *yxButton_cast(yxCharacter *character);
