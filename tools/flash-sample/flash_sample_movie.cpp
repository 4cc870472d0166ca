// The viewer's bundled sample movie.
#include "flash_sample_movie.h"

#include "action_writer.h"
#include "swf_button_writer.h"
#include "swf_sound_writer.h"
#include "swf_writer.h"

#include <string>

namespace flash_sample {

namespace {

constexpr int TWIPS = 20;
constexpr uint8_t ACTION_NOT = 0x12;
constexpr uint8_t ACTION_GETPROPERTY = 0x22;
constexpr uint8_t ACTION_SETPROPERTY = 0x23;
constexpr uint8_t ACTION_TRACE = 0x26;
constexpr int PROPERTY_VISIBLE = 7;
// These flags open a PlaceObject2 body and tell the reader which fields follow, in the order
// depth, character, matrix, name.
enum { PO2_MOVE = 0x01, PO2_CHARACTER = 0x02, PO2_MATRIX = 0x04, PO2_NAME = 0x20 };
// Ids in the movie's one character dictionary, so they must stay distinct.
enum { SQUARE = 1, BUTTON_UP = 2, BUTTON_OVER = 3, BUTTON = 4, TONE = 5, BOX = 6 };

// DefineShape3 of a w x h px rectangle at the origin in one colour (0xRRGGBBAA).
SwfWriter rectangle(int id, int w, int h, uint32_t colour) {
    SwfWriter body;
    body.u16(id).rect(0, w * TWIPS, 0, h * TWIPS);
    body.styleCount(1).solidFill(colour, true).styleCount(0);
    // One bit for each fill index and none for line indexes; the styleChange call below must be
    // given the same 1 and 0.
    body.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = 0;
    start.moveY = 0;
    start.fill1 = 1;
    body.styleChange(start, 1, 0);
    // Right, down, left, up runs clockwise with y growing downwards, so the inside lies to the
    // right of each edge, the side fill1 paints.
    body.straightEdge(w * TWIPS, 0).straightEdge(0, h * TWIPS).straightEdge(-w * TWIPS, 0);
    body.straightEdge(0, -h * TWIPS).endShape();
    return SwfWriter().block(SWF_DEFINESHAPE3, body);
}

SwfMatrix at(int x, int y) {
    SwfMatrix m;
    m.translateX = x * TWIPS;
    m.translateY = y * TWIPS;
    return m;
}

// The button's release: trace("button pressed"); box._visible = !box._visible.
std::vector<uint8_t> releaseCode() {
    ActionWriter a;
    a.pushString("button pressed").op(ACTION_TRACE);
    // SetProperty needs target, property and value on the stack. This first pair waits there while
    // GetProperty uses up the second, and Not turns its result into the value.
    a.pushString("box").pushInt(PROPERTY_VISIBLE);
    a.pushString("box").pushInt(PROPERTY_VISIBLE).op(ACTION_GETPROPERTY).op(ACTION_NOT);
    a.op(ACTION_SETPROPERTY).end();
    return a.bytes();
}

} // namespace

int boxX(int frame) {
    // To the right over the first half of the loop, back over the second.
    const int half = FRAMES / 2;
    // Integer division gives whole-pixel steps: (240 - 20 - 40) / 24 is 7. The square goes from 10
    // at frame 0 to 178 at frame 24 and is back at 17 at frame 47, one step from the start.
    const int step = (WIDTH - 20 - BOX_SIZE) / half;
    const int f = frame % FRAMES;
    return 10 + step * (f < half ? f : FRAMES - f);
}

std::vector<uint8_t> movie() {
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xF0F4FF));
    blocks.raw(rectangle(SQUARE, BOX_SIZE, BOX_SIZE, 0xE03020FF));
    // The square in a clip of its own, so that scripts can show and hide it.
    SwfWriter box;
    box.u16(BOX).u16(1);
    box.block(SWF_PLACEOBJECT2, SwfWriter().u8(PO2_CHARACTER).u16(1).u16(SQUARE));
    box.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, box);
    blocks.raw(rectangle(BUTTON_UP, BUTTON_WIDTH, BUTTON_HEIGHT, 0x30A050FF));
    blocks.raw(rectangle(BUTTON_OVER, BUTTON_WIDTH, BUTTON_HEIGHT, 0x2060D0FF));

    SwfButton button;
    button.id = BUTTON;
    // The up shape also serves as the hit area, so the full rectangle reacts to the mouse.
    button.records = {{SWF_BUTTON_UP | SWF_BUTTON_HIT, BUTTON_UP, 1, {}, {}},
                      {SWF_BUTTON_OVER | SWF_BUTTON_DOWN, BUTTON_OVER, 1, {}, {}}};
    button.condActions = {{SWF_COND_RELEASE, releaseCode(), {}}};
    blocks.block(SWF_DEFINEBUTTON2, swfButton2Body(button));

    // A fifth of a second of 660 Hz, quietly.
    SwfSound tone;
    tone.id = TONE;
    tone.rate = SWF_RATE_22K;
    // Must equal the number of samples generated below; 4400 at about 22 kHz last 0.2 seconds.
    tone.sampleCount = 4400;
    tone.data = swfSinePCM(660, 22000, 16, false, 4400, 0.25);
    blocks.block(SWF_DEFINESOUND, swfDefineSoundBody(tone));

    SwfWriter placeBox;
    placeBox.u8(PO2_CHARACTER | PO2_MATRIX | PO2_NAME).u16(1).u16(BOX).matrix(at(boxX(0), BOX_Y));
    // The release script finds the clip by this name.
    placeBox.str("box");
    blocks.block(SWF_PLACEOBJECT2, placeBox);
    SwfWriter placeButton;
    placeButton.u8(PO2_CHARACTER | PO2_MATRIX).u16(2).u16(BUTTON).matrix(at(BUTTON_X, BUTTON_Y));
    blocks.block(SWF_PLACEOBJECT2, placeButton);
    blocks.block(SWF_STARTSOUND, swfStartSoundBody(TONE));
    blocks.block(SWF_SHOWFRAME, {});
    // Frame 0 is already shown, so this adds 47 more and the total matches frameCount. Each move
    // names only depth 1 and a new matrix, leaving the clip's character and name alone.
    for (int f = 1; f < FRAMES; f++) {
        SwfWriter move;
        move.u8(PO2_MOVE | PO2_MATRIX).u16(1).matrix(at(boxX(f), BOX_Y));
        blocks.block(SWF_PLACEOBJECT2, move).block(SWF_SHOWFRAME, {});
    }
    blocks.block(SWF_END, {});

    SwfHeader header;
    header.frameXMax = WIDTH * TWIPS;
    header.frameYMax = HEIGHT * TWIPS;
    // The header holds the rate as 8.8 fixed point, with whole frames in the high byte.
    header.frameRate = FRAME_RATE << 8;
    header.frameCount = FRAMES;
    return swfMovie(header, blocks);
}

} // namespace flash_sample
