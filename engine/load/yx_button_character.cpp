// The button character: its state timeline of five empty frames and its condition actions
// (play gives it its instantiate operation).
#include "yx_button_character.h"

#include "yx_timeline.h"

namespace {

// The action array grows this many entries at a time: buttons have a few.
constexpr size_t ACTION_GROWTH = 8;

void destroyButton(yxCharacter *character) {
    yxButtonCharacter *button = static_cast<yxButtonCharacter *>(character);
    // The action blocks are shared references: the last holder frees each.
    yxTimeline_destroy(button->states);
    delete button;
}

} // namespace

yxButtonCharacter *yxButton_new() {
    yxButtonCharacter *button = new yxButtonCharacter;
    button->type = CHARACTER_BUTTON;
    button->destroy = destroyButton;
    button->states = yxTimeline_new();
    while (yxTimeline_getFrameCount(button->states) < BUTTON_STATE_FRAMES)
        yxTimeline_addFrame(button->states);
    return button;
}

void yxButton_addAction(yxButtonCharacter *button, yxActionRef actions, int conditions) {
    if (button->actions.size() == button->actions.capacity())
        button->actions.reserve(button->actions.size() + ACTION_GROWTH);
    button->actions.push_back({std::move(actions), conditions});
    button->nActions = static_cast<int>(button->actions.size());
}

yxButtonCharacter *yxButton_cast(yxCharacter *character) {
    if (!character || character->type != CHARACTER_BUTTON) return nullptr;
    return static_cast<yxButtonCharacter *>(character);
}
