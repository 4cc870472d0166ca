// Helpers for the timeline tests: tiny characters to place, the display-list block bodies, and
// a readable form of a frame's records.
#pragma once

#include "load_test_support.h"

#include <string>

struct yxMovie;
struct yxTimeline;

// Block codes the shared writer has no name for.
enum {
    SWF_REMOVEOBJECT2 = 28,
    SWF_DOINITACTION = 59,
};

// PlaceObject2 flags.
enum {
    PO2_MOVE = 0x01,
    PO2_CHARACTER = 0x02,
    PO2_MATRIX = 0x04,
    PO2_CXFORM = 0x08,
    PO2_RATIO = 0x10,
    PO2_NAME = 0x20,
    PO2_CLIPDEPTH = 0x40,
    PO2_CLIPACTIONS = 0x80,
};

// An empty sprite definition (one frame, no blocks): the smallest placeable character.
SwfWriter emptySprite(int id);
// A shape definition with no styles and no edges.
SwfWriter emptyShape(int id);
// PlaceObject2 placing a character at a depth, nothing else.
SwfWriter placeCharacter(int id, int depth);
SwfWriter removeDepth(int depth);

// The records of a frame as "depth:id" separated by spaces, id "-" for no character and "?"
// for a character not in the dictionary; "<none>" for a frame index out of range.
std::string frameState(const yxMovie *movie, const yxTimeline *timeline, int frame);
// The dictionary id of the character, -1 for null or one not in the dictionary.
int idOf(const yxMovie *movie, const yxCharacter *character);
