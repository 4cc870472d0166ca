// The movie record, used for the root movie and for every sprite: header values, frame labels,
// exports, the timeline and the character dictionary.
#pragma once

#include "yx_character.h"

#include <string>
#include <vector>

struct yxAction;
struct yxActionObject;
struct yxTimeline;

// flags: the movie owns its dictionary (the root movie; sprites share the root's).
enum { MOVIE_OWNS_DICTIONARY = 2 };

struct yxFrameLabel {
    int frame;
    std::string name;
};

struct yxExport {
    int id;
    std::string name;
    yxActionObject *classObject; // class registered for the export, or null
};

// Stream sound format of a timeline.
struct yxSoundStreamFormat {
    int format = 0;
    int rate = 0;
    int bits = 0;
    int stereo = 0;
    int samplesPerFrame = 0;
    int latencySeek = 0;
};

struct yxMovie : yxCharacter {
    int framesLoaded = 0; // ShowFrame blocks read so far
    int nFrames = 0;      // from the file header (root) or the DefineSprite block
    int bytesLoaded = 0;  // root: the file length once the header is read; 0 for sprites
    int bytesTotal = 0;   // root: the file length; 0 for sprites
    int width = 0;        // frame size in engine units (root only)
    int height = 0;
    int flags = 0;
    std::vector<yxFrameLabel> labels;
    std::vector<yxExport> exports;
    yxTimeline *timeline = nullptr;
    yxDictionary *dictionary = nullptr;
    yxAction *initActions = nullptr; // DoInitAction code not yet run
    yxSoundStreamFormat streamFormat;
};

// A movie with zeroed counts and a timeline of one empty frame. With a null dictionary it
// creates one of its own and owns it; otherwise it shares the given one.
yxMovie *yxMovie_new(yxDictionary *dictionary);
// Destroys the dictionary when owned (and with it every character), the timeline and the record.
void yxMovie_destroy(yxMovie *movie);

// Stores a definition in the movie's dictionary, which takes ownership.
void yxMovie_addCharacter(yxMovie *movie, int id, yxCharacter *character);
yxCharacter *yxMovie_getCharacter(const yxMovie *movie, int id);
yxDictionary *yxMovie_getDictionary(const yxMovie *movie);

// ShowFrame: framesLoaded grows by 1; while it stays below nFrames a new frame is appended, so
// the timeline never has more frames than nFrames (or 1 when that is 0).
void yxMovie_showFrame(yxMovie *movie);

// Exports, names compared ignoring ASCII case.
void yxMovie_addExport(yxMovie *movie, int id, const std::string &name);
// The first export with the name gets the class; nothing when none matches.
void yxMovie_setExportClass(yxMovie *movie, const std::string &name, yxActionObject *classObject);
// For the first export with the name: its dictionary entry (possibly null) and class, and 1;
// 0 when none matches. Either out pointer may be null.
int yxMovie_findExport(const yxMovie *movie, const std::string &name, yxCharacter **character,
                       yxActionObject **classObject);

int yxMovie_getWidth(const yxMovie *movie);
int yxMovie_getHeight(const yxMovie *movie);
int yxMovie_getFrameCount(const yxMovie *movie);   // nFrames
int yxMovie_getFramesLoaded(const yxMovie *movie); // framesLoaded

// The stream format of the movie's timeline (SoundStreamHead); a later head replaces it.
void yxMovie_setStreamFormat(yxMovie *movie, int format, int rate, int bits, int stereo,
                             int samplesPerFrame, int latencySeek);
// A stream block of the movie's stream format holding the data, set as the last frame's.
void yxMovie_addStreamBlock(yxMovie *movie, int count, int seek, std::vector<uint8_t> data);
