// The head shared by every definition in a movie, and the character dictionary: definitions by
// their 16-bit id, shared by the root movie and its sprites.
#pragma once

#include <cstdint>

#include <vector>

struct yxCharacter;

enum {
    CHARACTER_SHAPE = 0,
    CHARACTER_MORPHSHAPE = 1,
    CHARACTER_BITMAP = 2,
    CHARACTER_BUTTON = 3,
    CHARACTER_TEXT = 4,
    CHARACTER_FONT = 5,
    CHARACTER_MOVIECLIP = 6,
    CHARACTER_TEXTFIELD = 7,
    CHARACTER_SOUND = 8,
};

// Frees the definition and everything it owns.
typedef void (*yxCharacterDestroyFunc)(yxCharacter *character);

// Every kind of definition derives from this head.
struct yxCharacter {
    int type = 0;
    yxCharacterDestroyFunc destroy = nullptr;
};

struct yxDictionary {
    // Slot i holds the character with id i or null; it grows only to the highest id defined.
    std::vector<yxCharacter *> entries;
    // Characters whose id was defined again: out of the table, but place records made before
    // the new definition may still point at them, so they live as long as the dictionary.
    std::vector<yxCharacter *> replaced;
    // Slot i is 1 when its character is borrowed from another movie's dictionary (an imported
    // library's): the table refers to it but never frees it. Sized with entries.
    std::vector<uint8_t> borrowed;
    // Place records copied into new frames so far by the root and every sprite sharing this
    // dictionary (each frame is a full snapshot), and whether hitting the limit was reported.
    int64_t snapshotRecords = 0;
    bool snapshotLimitReported = false;
};

yxDictionary *yxDictionary_new();
// Destroys every character (in id order, then the replaced ones), then the dictionary.
void yxDictionary_destroy(yxDictionary *dictionary);
// Stores the character under the id, growing the table to id + 1 slots when needed. The
// dictionary takes ownership; a character with an id outside 0..65535 is destroyed at once.
void yxDictionary_add(yxDictionary *dictionary, int id, yxCharacter *character);
// Stores a character another dictionary owns under the id (an imported library's): found like
// any other, never destroyed by this dictionary. An id outside 0..65535 is ignored.
void yxDictionary_borrow(yxDictionary *dictionary, int id, yxCharacter *character);
// True when the id's slot holds a borrowed character.
bool yxDictionary_isBorrowed(const yxDictionary *dictionary, int id);
// The character with the id, or null.
yxCharacter *yxDictionary_get(const yxDictionary *dictionary, int id);
// Number of slots: every id below it has one.
int yxDictionary_getSlotCount(const yxDictionary *dictionary);
