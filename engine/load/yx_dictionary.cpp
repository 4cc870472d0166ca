// The character dictionary: a table indexed by 16-bit character id.
#include "yx_character.h"

#include "yx_diagnostics.h"
#include "yx_limits.h"

namespace {

void destroyCharacter(yxCharacter *character) {
    if (character && character->destroy) character->destroy(character);
}

} // namespace

yxDictionary *yxDictionary_new() { return new yxDictionary; }

void yxDictionary_destroy(yxDictionary *d) {
    if (!d) return;
    for (size_t id = 0; id < d->entries.size(); id++)
        if (!d->borrowed[id]) destroyCharacter(d->entries[id]);
    for (yxCharacter *character : d->replaced)
        destroyCharacter(character);
    delete d;
}

namespace {

// Puts the character in the slot; an owned character it displaces moves to the replaced list
// (place records may still point at it), a borrowed one is simply dropped from the table.
void store(yxDictionary *d, int id, yxCharacter *character, bool borrowed) {
    if (id >= static_cast<int>(d->entries.size())) {
        d->entries.resize(id + 1, nullptr);
        d->borrowed.resize(id + 1, 0);
    }
    yxCharacter *&slot = d->entries[id];
    if (slot && slot != character && !d->borrowed[id]) d->replaced.push_back(slot);
    // The same owned character stored again as borrowed stays owned.
    if (!(borrowed && slot == character && !d->borrowed[id])) d->borrowed[id] = borrowed ? 1 : 0;
    slot = character;
}

} // namespace

void yxDictionary_add(yxDictionary *d, int id, yxCharacter *character) {
    if (id < 0 || id >= DICTIONARY_MAX_SLOTS) {
        // Only a read past the end of the data gives such an id; nothing can refer to it.
        yx_warning("Character id %i out of range; definition dropped", id);
        destroyCharacter(character);
        return;
    }
    store(d, id, character, false);
}

void yxDictionary_borrow(yxDictionary *d, int id, yxCharacter *character) {
    if (!d || !character || id < 0 || id >= DICTIONARY_MAX_SLOTS) return;
    store(d, id, character, true);
}

bool yxDictionary_isBorrowed(const yxDictionary *d, int id) {
    return d && id >= 0 && id < static_cast<int>(d->borrowed.size()) && d->borrowed[id];
}

yxCharacter *yxDictionary_get(const yxDictionary *d, int id) {
    if (!d || id < 0 || id >= static_cast<int>(d->entries.size())) return nullptr;
    return d->entries[id];
}

int yxDictionary_getSlotCount(const yxDictionary *d) {
    return d ? static_cast<int>(d->entries.size()) : 0;
}
