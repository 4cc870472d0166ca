// Stand-in until the button readers land (the loading side replaces this file).
#include "yx_button_character.h"

#include "yx_timeline.h"

yxButtonCharacter *yxButton_cast(yxCharacter *character) {
    return character && character->type == CHARACTER_BUTTON
               ? static_cast<yxButtonCharacter *>(character)
               : nullptr;
}
