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
    for (yxCharacter *character : d->entries)
        destroyCharacter(character);
    for (yxCharacter *character : d->replaced)
        destroyCharacter(character);
    delete d;
}

void yxDictionary_add(yxDictionary *d, int id, yxCharacter *character) {
    if (id < 0 || id >= DICTIONARY_MAX_SLOTS) {
        // Only a read past the end of the data gives such an id; nothing can refer to it.
        yx_warning("Character id %i out of range; definition dropped", id);
        destroyCharacter(character);
        return;
    }
    if (id >= static_cast<int>(d->entries.size())) d->entries.resize(id + 1, nullptr);
    yxCharacter *&slot = d->entries[id];
    if (slot && slot != character) d->replaced.push_back(slot);
    slot = character;
}

yxCharacter *yxDictionary_get(const yxDictionary *d, int id) {
    if (!d || id < 0 || id >= static_cast<int>(d->entries.size())) return nullptr;
    return d->entries[id];
}

int yxDictionary_getSlotCount(const yxDictionary *d) {
    return d ? static_cast<int>(d->entries.size()) : 0;
}
