// The movie record: the root movie and every sprite.
#include "yx_movie.h"

#include "yx_diagnostics.h"

#include "yx_limits.h"
#include "yx_sound_character.h"
#include "yx_timeline.h"

#include <memory>

namespace {

// Creates, fills and tears down movie records, which are themselves characters, so a sprite can
// sit in the same dictionary it draws its own characters from. Definitions go into that
// dictionary, while display records and stream sound go into the movie's own timeline, whose last
// frame is the one being built. Frame copies are budgeted through a counter in the dictionary, so
// movies sharing it share the budget. The frame count must be set before the first ShowFrame, or
// no frame is added.
void destroyMovieCharacter(yxCharacter *character) {
    yxMovie_destroy(static_cast<yxMovie *>(character));
}

// Folds just the letters A to Z; bytes outside ASCII must match exactly, so the result doesn't
// depend on the locale.
bool equalsIgnoringAsciiCase(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The result points into the vector, so it is good only until the next export is added. With
// duplicate names the earliest entry wins.
yxExport *findExport(std::vector<yxExport> &exports, const std::string &name) {
    for (yxExport &e : exports)
        if (equalsIgnoringAsciiCase(e.name, name)) return &e;
    return nullptr;
}

} // namespace

yxMovie *yxMovie_new(yxDictionary *dictionary) {
    yxMovie *movie = new yxMovie;
    movie->type = CHARACTER_MOVIECLIP;
    movie->destroy = destroyMovieCharacter;
    movie->timeline = yxTimeline_new();
    if (dictionary) {
        movie->dictionary = dictionary;
    } else {
        movie->dictionary = yxDictionary_new();
        movie->flags |= MOVIE_OWNS_DICTIONARY;
    }
    return movie;
}

void yxMovie_destroy(yxMovie *movie) {
    if (!movie) return;
    // Destroying an owned dictionary also destroys the sprites in it through their destroy
    // operation. Those share the dictionary without carrying the flag, so it is not destroyed a
    // second time.
    if (movie->flags & MOVIE_OWNS_DICTIONARY) yxDictionary_destroy(movie->dictionary);
    yxTimeline_destroy(movie->timeline);
    delete movie;
}

void yxMovie_addCharacter(yxMovie *movie, int id, yxCharacter *character) {
    yxDictionary_add(movie->dictionary, id, character);
}

yxCharacter *yxMovie_getCharacter(const yxMovie *movie, int id) {
    return yxDictionary_get(movie->dictionary, id);
}

yxDictionary *yxMovie_getDictionary(const yxMovie *movie) { return movie->dictionary; }

void yxMovie_showFrame(yxMovie *movie) {
    ++movie->framesLoaded;
    // The timeline starts with one frame, so the last counted ShowFrame must not add another: with
    // nFrames 3, the first two calls append frames 2 and 3 and the third stops here.
    if (movie->framesLoaded >= movie->nFrames) return;
    // Each new frame copies the last one's records; past the movie's budget of copies the frames
    // stop growing, and later records go to the last frame as after the last counted ShowFrame.
    yxDictionary *dictionary = movie->dictionary;
    const int copies = yxTimeline_lastFrameRecordCount(movie->timeline);
    // The test comes before the copying, so a refused frame costs nothing and leaves the total
    // unchanged, though framesLoaded has already grown.
    if (dictionary && dictionary->snapshotRecords + copies > MAX_SNAPSHOT_RECORDS) {
        // The flag lives in the dictionary, so the warning appears once for all movies sharing it.
        if (!dictionary->snapshotLimitReported) {
            yx_warning("Movie frames would hold more than %lld display records; frames after %d "
                       "are not kept",
                       static_cast<long long>(MAX_SNAPSHOT_RECORDS),
                       yxTimeline_getFrameCount(movie->timeline));
            dictionary->snapshotLimitReported = true;
        }
        return;
    }
    if (dictionary) dictionary->snapshotRecords += copies;
    yxTimeline_addFrame(movie->timeline);
}

void yxMovie_addExport(yxMovie *movie, int id, const std::string &name) {
    movie->exports.push_back(yxExport{id, name, nullptr});
}

void yxMovie_setExportClass(yxMovie *movie, const std::string &name, yxActionObject *classObject) {
    if (yxExport *e = findExport(movie->exports, name)) e->classObject = classObject;
}

int yxMovie_findExport(const yxMovie *movie, const std::string &name, yxCharacter **character,
                       yxActionObject **classObject) {
    yxExport *e = findExport(const_cast<yxMovie *>(movie)->exports, name);
    if (!e) return 0;
    if (character) *character = yxMovie_getCharacter(movie, e->id);
    if (classObject) *classObject = e->classObject;
    return 1;
}

int yxMovie_getWidth(const yxMovie *movie) { return movie->width; }
int yxMovie_getHeight(const yxMovie *movie) { return movie->height; }
int yxMovie_getFrameCount(const yxMovie *movie) { return movie->nFrames; }
int yxMovie_getFramesLoaded(const yxMovie *movie) { return movie->framesLoaded; }

void yxMovie_setStreamFormat(yxMovie *movie, int format, int rate, int bits, int stereo,
                             int samplesPerFrame, int latencySeek) {
    movie->streamFormat = {format, rate, bits, stereo, samplesPerFrame, latencySeek};
}

void yxMovie_addStreamBlock(yxMovie *movie, int count, int seek, std::vector<uint8_t> data) {
    const yxSoundStreamFormat &f = movie->streamFormat;
    auto block = std::make_shared<yxStreamBlock>();
    block->data = std::move(data);
    // Before any SoundStreamHead the timeline has no stream format (its rate is 0): such a
    // block is kept with the unknown format, so it never plays.
    block->format = f.rate > 0 ? f.format : SOUND_UNKNOWN;
    block->rate = f.rate;
    block->bits = f.bits;
    block->stereo = f.stereo;
    block->count = count;
    block->seek = seek;
    yxTimeline_setStreamBlock(movie->timeline, std::move(block));
}
