// The character dictionary and the ownership of movies, sprites and characters.
#include "load_test_support.h"

#include "yx_character.h"
#include "yx_movie.h"
#include "yx_timeline.h"

#include <gtest/gtest.h>

namespace {

// A character that records its destruction.
struct ProbeCharacter : yxCharacter {
    int tag = 0;
    // Not owned: the vector must outlive whatever destroys the probe, so the tests declare it
    // before the dictionary.
    std::vector<int> *log = nullptr;
};

void destroyProbe(yxCharacter *c) {
    // The cast holds only because probe() is the one place that installs this function. The tag is
    // logged before the delete, which goes through the derived type and so needs no virtual
    // destructor in yxCharacter.
    ProbeCharacter *p = static_cast<ProbeCharacter *>(c);
    p->log->push_back(p->tag);
    delete p;
}

ProbeCharacter *probe(int tag, std::vector<int> *log) {
    ProbeCharacter *p = new ProbeCharacter;
    p->type = CHARACTER_SOUND;
    p->destroy = destroyProbe;
    p->tag = tag;
    p->log = log;
    return p;
}

} // namespace

TEST(Dictionary, GrowsToTheHighestIdDefined) {
    std::vector<int> log;
    yxDictionary *d = yxDictionary_new();
    EXPECT_EQ(yxDictionary_getSlotCount(d), 0);
    ProbeCharacter *c = probe(10, &log);
    yxDictionary_add(d, 10, c);
    // The table has highest id plus one slots: id 10 gives 11, with 0 to 9 empty. Ids outside the
    // table, such as 11 or -1, also answer null, so a lookup can't tell the two apart.
    EXPECT_EQ(yxDictionary_getSlotCount(d), 11);
    for (int id = 0; id < 10; ++id)
        EXPECT_EQ(yxDictionary_get(d, id), nullptr) << id;
    EXPECT_EQ(yxDictionary_get(d, 10), c);
    EXPECT_EQ(yxDictionary_get(d, 11), nullptr);
    EXPECT_EQ(yxDictionary_get(d, -1), nullptr);
    yxDictionary_add(d, 3, probe(3, &log)); // lower ids do not shrink or grow the table
    EXPECT_EQ(yxDictionary_getSlotCount(d), 11);
    yxDictionary_add(d, 65535, probe(65535, &log));
    EXPECT_EQ(yxDictionary_getSlotCount(d), 65536);
    yxDictionary_destroy(d);
    EXPECT_EQ(log, (std::vector<int>{3, 10, 65535})); // in id order
}

TEST(Dictionary, ALaterDefinitionTakesTheSlotAndTheEarlierOneLivesOn) {
    std::vector<int> log;
    yxDictionary *d = yxDictionary_new();
    ProbeCharacter *first = probe(1, &log);
    ProbeCharacter *second = probe(2, &log);
    yxDictionary_add(d, 5, first);
    yxDictionary_add(d, 5, second);
    EXPECT_EQ(yxDictionary_get(d, 5), second);
    EXPECT_TRUE(log.empty()); // the first may still be referred to
    yxDictionary_destroy(d);
    // The slot's holder goes first and the replaced one after it. A replaced character stays the
    // dictionary's to destroy, not the caller's.
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
}

TEST(Dictionary, IdsOutsideSixteenBitsAreDroppedWithAMessage) {
    MessageCapture messages;
    std::vector<int> log;
    yxDictionary *d = yxDictionary_new();
    // Adding hands over the character even when the id is refused: both probes are destroyed
    // inside the call, before the dictionary is, so a caller must not touch one afterwards.
    yxDictionary_add(d, -257, probe(1, &log));
    yxDictionary_add(d, 65536, probe(2, &log));
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_EQ(yxDictionary_getSlotCount(d), 0);
    EXPECT_EQ(messages.warnings.size(), 2u);
    yxDictionary_destroy(d);
}

TEST(Movie, NewMovieHasOneEmptyFrameAndItsOwnDictionary) {
    yxMovie *movie = yxMovie_new(nullptr);
    EXPECT_EQ(movie->type, CHARACTER_MOVIECLIP);
    EXPECT_EQ(movie->flags & MOVIE_OWNS_DICTIONARY, MOVIE_OWNS_DICTIONARY);
    EXPECT_NE(yxMovie_getDictionary(movie), nullptr);
    // The timeline starts with one frame to fill, while nFrames and framesLoaded are still 0; the
    // three numbers are separate and must not be swapped.
    EXPECT_EQ(yxTimeline_getFrameCount(movie->timeline), 1);
    EXPECT_EQ(yxTimeline_getRecords(movie->timeline, 0), nullptr);
    EXPECT_EQ(movie->framesLoaded, 0);
    EXPECT_EQ(movie->nFrames, 0);
    EXPECT_TRUE(movie->labels.empty());
    EXPECT_TRUE(movie->exports.empty());
    EXPECT_EQ(movie->initActions, nullptr);
    yxMovie_destroy(movie);
}

TEST(Movie, SpriteSharesTheDictionaryWhichDestroysIt) {
    std::vector<int> log;
    yxMovie *root = yxMovie_new(nullptr);
    // Passing a dictionary in makes the sprite a borrower of it, with the ownership flag clear.
    // Its destruction must then leave the dictionary alone, or destroying root would free the
    // table twice.
    yxMovie *sprite = yxMovie_new(yxMovie_getDictionary(root));
    EXPECT_EQ(sprite->flags & MOVIE_OWNS_DICTIONARY, 0);
    EXPECT_EQ(yxMovie_getDictionary(sprite), yxMovie_getDictionary(root));
    yxMovie_addCharacter(root, 1, sprite);
    yxMovie_addCharacter(sprite, 2, probe(2, &log)); // into the shared dictionary
    EXPECT_EQ(yxMovie_getCharacter(root, 2), yxMovie_getCharacter(sprite, 2));
    yxMovie_destroy(root); // destroys the sprite through the dictionary, and the probe once
    EXPECT_EQ(log, (std::vector<int>{2}));
}

TEST(Timeline, NewFramesCopyThePreviousRecords) {
    yxTimeline *t = yxTimeline_new();
    yxPlaceRecord *a = new yxPlaceRecord;
    a->depth = 1;
    a->name = "a";
    yxPlaceRecord *b = new yxPlaceRecord;
    b->depth = 2;
    a->next = b;
    // The frame takes the hand-built list over: the test never deletes a or b itself.
    t->frames[0].records = a;
    yxTimeline_addFrame(t);
    ASSERT_EQ(yxTimeline_getFrameCount(t), 2);
    const yxPlaceRecord *copy = yxTimeline_getRecords(t, 1);
    ASSERT_NE(copy, nullptr);
    // Both nodes must be new ones. Sharing them between frames would let a change in one frame
    // show in the other and could free them twice.
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->depth, 1);
    EXPECT_EQ(copy->name, "a");
    ASSERT_NE(copy->next, nullptr);
    EXPECT_NE(copy->next, b);
    EXPECT_EQ(copy->next->depth, 2);
    EXPECT_EQ(copy->next->next, nullptr);
    EXPECT_EQ(yxTimeline_getRecords(t, 2), nullptr);
    EXPECT_EQ(yxTimeline_getRecords(t, -1), nullptr);
    yxTimeline_destroy(t);
}

TEST(Timeline, DefaultPlaceRecord) {
    yxPlaceRecord r;
    EXPECT_EQ(r.depth, -1);
    EXPECT_EQ(r.ratio, -1);
    EXPECT_EQ(r.clipDepth, -1);
    // An unnamed record has no value at all, which is different from an empty name.
    EXPECT_FALSE(r.name.has_value());
    EXPECT_TRUE(yxMatrix_equals(r.matrix, yxMatrix{1024, 0, 0, 1024, 0, 0}));
    EXPECT_TRUE(yxCXform_equals(r.cxform, yxCXform{256, 256, 256, 256, 0, 0, 0, 0}));
}

// An imported library's characters sit in the importer's dictionary under the importer's ids;
// only the library's dictionary frees them, whatever the importer does with the slots.
TEST(Dictionary, BorrowedCharactersAreFoundButFreedOnlyByTheirOwner) {
    std::vector<int> log;
    yxDictionary *library = yxDictionary_new();
    ProbeCharacter *shared = probe(1, &log);
    ProbeCharacter *other = probe(2, &log);
    yxDictionary_add(library, 5, shared);
    yxDictionary_add(library, 6, other);

    yxDictionary *importer = yxDictionary_new();
    ProbeCharacter *own = probe(3, &log);
    yxDictionary_add(importer, 9, own);
    yxDictionary_borrow(importer, 9, shared); // over an owned one: that one is kept, replaced
    // One character may sit in several slots, here 9 and 12, so a dictionary that freed borrowed
    // slots would destroy it twice.
    yxDictionary_borrow(importer, 12, shared);
    yxDictionary_borrow(importer, 13, other);
    ProbeCharacter *later = probe(4, &log);
    // Defining over a borrowed slot clears its borrowed mark and drops the pointer without
    // destroying other, which the library still holds in slot 6.
    yxDictionary_add(importer, 13, later); // an own definition over a borrowed one
    EXPECT_EQ(yxDictionary_get(importer, 9), shared);
    EXPECT_EQ(yxDictionary_get(importer, 12), shared);
    EXPECT_EQ(yxDictionary_get(importer, 13), later);
    EXPECT_TRUE(yxDictionary_isBorrowed(importer, 9));
    EXPECT_TRUE(yxDictionary_isBorrowed(importer, 12));
    EXPECT_FALSE(yxDictionary_isBorrowed(importer, 13));

    yxDictionary_destroy(importer);
    EXPECT_EQ(log, (std::vector<int>{4, 3})); // its own two, in id order then the replaced one
    yxDictionary_destroy(library);
    EXPECT_EQ(log, (std::vector<int>{4, 3, 1, 2}));
}
