// The sound character: type, destroy operation and the mapping of the file's format and rate
// fields to the engine's values.
#include "yx_sound_character.h"

namespace {

void destroySoundCharacter(yxCharacter *character) {
    delete static_cast<yxSoundCharacter *>(character);
}

} // namespace

yxSoundCharacter *yxSound_new() {
    yxSoundCharacter *sound = new yxSoundCharacter;
    sound->type = CHARACTER_SOUND;
    sound->destroy = destroySoundCharacter;
    return sound;
}

yxSoundCharacter *yxSound_cast(yxCharacter *character) {
    if (!character || character->type != CHARACTER_SOUND) return nullptr;
    return static_cast<yxSoundCharacter *>(character);
}

int yxSound_formatCode(int swfFormat) {
    switch (swfFormat) {
    case 0:
        return SOUND_PCM_NATIVE;
    case 1:
        return SOUND_ADPCM;
    case 2:
        return SOUND_MP3;
    case 3:
        return SOUND_PCM_LE;
    case 6:
        return SOUND_NELLYMOSER;
    default:
        return SOUND_UNKNOWN;
    }
}

int yxSound_rate(int swfRate) {
    static const int rates[4] = {5500, 11000, 22000, 44000};
    return rates[swfRate & 3];
}
