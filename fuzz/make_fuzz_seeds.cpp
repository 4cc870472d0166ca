// make_fuzz_seeds FOLDER: writes small movies made with the test SWF writer into FOLDER, one per
// feature the loader reads (header forms, shapes with every fill kind, every bitmap block,
// morph shapes, sprites, place and remove records, labels, exports, buttons, sounds), a movie
// that changes every frame it plays (moves, removals, nested sprites, masks, colour transforms,
// actions) and one whose masks and masked content are placed and removed in every order, as
// starting points for the fuzzer beside the peer movies. Then, for every compressed ("CWS") movie
// in FOLDER, it writes a plain ("FWS") copy named <name>.fws: the fuzzer's mutations of a
// compressed body almost never inflate, those of a plain body reach the block readers.
//
// make_fuzz_seeds --actions FOLDER [MOVIES...]: the corpus of the script fuzz target instead:
// the writer-made scripts (action_seeds.h), and the action blocks of every .swf file found in
// the MOVIES files and folders (searched recursively), each distinct block once.
#include "action_seeds.h"
#include "action_writer.h"
#include "bitmap_writer.h"
#include "movie_actions.h"
#include "swf_button_writer.h"
#include "swf_import_writer.h"
#include "swf_morph_writer.h"
#include "swf_sound_writer.h"
#include "swf_text_writer.h"
#include "swf_writer.h"
#include "yx_action.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

SwfWriter shapeBody(int id, bool withAlpha, bool twoStyleSets) {
    SwfWriter shape;
    shape.u16(id).rect(-100, 300, -50, 250);
    SwfMatrix m;
    m.hasScale = true;
    m.scaleX = 3 * 65536;
    m.scaleY = 65536 / 2;
    m.translateX = 40;
    shape.styleCount(4);
    shape.solidFill(0x11223380, withAlpha);
    shape.gradientFill(SWF_FILL_LINEAR, m, {{0, 0xFF0000FF}, {255, 0x0000FFFF}}, withAlpha);
    shape.gradientFill(SWF_FILL_RADIAL, m, {{0, 0xFFFFFFFF}, {128, 0x00FF0080}, {255, 0}},
                       withAlpha);
    shape.bitmapFill(SWF_FILL_BITMAP_CLIPPED, 9, m);
    shape.styleCount(1).lineStyle(20, 0x000000FF, withAlpha);
    shape.ub(4, 3).ub(4, 1);
    SwfStyleChange start;
    start.moveX = 10;
    start.moveY = 20;
    start.fill0 = 1;
    start.fill1 = 2;
    start.line = 1;
    shape.styleChange(start, 3, 1);
    shape.straightEdge(100, 0).curvedEdge(50, 50, -50, 50).straightEdge(0, -100);
    shape.generalEdge(-3, 7).straightEdge(-97, -57);
    if (twoStyleSets) {
        SwfWriter styles;
        styles.styleCount(1).solidFill(0x00FF00FF, withAlpha).styleCount(0);
        SwfStyleChange change;
        change.moveX = -20;
        change.fill1 = 1;
        change.newStyles = &styles;
        change.newFillBits = 1;
        change.newLineBits = 0;
        shape.styleChange(change, 3, 1);
        shape.straightEdge(40, 40).straightEdge(-40, 0).straightEdge(0, -40);
    }
    shape.endShape();
    return shape;
}

SwfWriter placeObject2(int depth, int id, const char *name) {
    SwfWriter place;
    int flags = 0x04; // HasMatrix
    if (id) flags |= 0x02;
    if (name) flags |= 0x20;
    place.u8(flags).u16(depth);
    if (id) place.u16(id);
    SwfMatrix m;
    m.hasRotate = true;
    m.rotateSkew0 = 30000;
    m.rotateSkew1 = -30000;
    m.translateX = 500;
    m.translateY = -250;
    place.matrix(m);
    if (name) place.str(name);
    return place;
}

SwfWriter mainMovie() {
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x204060));
    blocks.block(SWF_DEFINESHAPE, shapeBody(1, false, false));
    blocks.block(SWF_DEFINESHAPE2, shapeBody(2, false, true));
    blocks.block(SWF_DEFINESHAPE3, shapeBody(3, true, true), true);
    SwfWriter sprite;
    sprite.u16(4).u16(2);
    sprite.block(SWF_PLACEOBJECT2, placeObject2(1, 1, nullptr)).block(SWF_SHOWFRAME, {});
    sprite.block(28 /* RemoveObject2 */, SwfWriter().u16(1)).block(SWF_SHOWFRAME, {});
    sprite.block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, sprite);
    blocks.block(SWF_EXPORTASSETS, SwfWriter().u16(2).u16(4).str("Clip").u16(1).str("clip"));
    blocks.block(SWF_FRAMELABEL, SwfWriter().str("start"));
    blocks.block(SWF_PLACEOBJECT2, placeObject2(1, 4, "inst"));
    SwfWriter place;
    place.u16(2).u16(5).matrix(SwfMatrix{});
    blocks.block(SWF_PLACEOBJECT, place);
    blocks.block(SWF_SHOWFRAME, {});
    blocks.block(SWF_PLACEOBJECT2, placeObject2(1, 0, nullptr));
    blocks.block(SWF_REMOVEOBJECT, SwfWriter().u16(2).u16(5));
    blocks.block(SWF_PROTECT, {}).block(27, SwfWriter().u32(7));
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    return blocks;
}

// PlaceObject2 flags.
enum {
    PLACE_MOVE = 0x01,
    PLACE_CHARACTER = 0x02,
    PLACE_MATRIX = 0x04,
    PLACE_CXFORM = 0x08,
    PLACE_RATIO = 0x10,
    PLACE_NAME = 0x20,
    PLACE_CLIP_DEPTH = 0x40,
    PLACE_CLIP_ACTIONS = 0x80,
};

// Block codes the writer has no name for.
enum {
    SWF_REMOVEOBJECT2 = 28,
    SWF_DOINITACTION = 59,
};

// Actions: stop, play, and gotoFrame with its 16-bit frame.
enum {
    ACTION_END = 0x00,
    ACTION_PLAY = 0x06,
    ACTION_STOP = 0x07,
    ACTION_GOTOFRAME = 0x81,
};

// The fields of a PlaceObject2 that its flags select, in file order.
struct Place {
    int flags = 0;
    int depth = 1;
    int id = 0;
    SwfMatrix matrix;
    SwfCXform cxform;
    int ratio = 0;
    const char *name = nullptr;
    int clipDepth = 0;
    const SwfWriter *clipActions = nullptr;
};

SwfWriter placeObject2(const Place &p) {
    SwfWriter place;
    place.u8(p.flags).u16(p.depth);
    if (p.flags & PLACE_CHARACTER) place.u16(p.id);
    if (p.flags & PLACE_MATRIX) place.matrix(p.matrix);
    if (p.flags & PLACE_CXFORM) place.cxform(p.cxform, true);
    if (p.flags & PLACE_RATIO) place.u16(p.ratio);
    if (p.flags & PLACE_NAME) place.str(p.name);
    if (p.flags & PLACE_CLIP_DEPTH) place.u16(p.clipDepth);
    if (p.flags & PLACE_CLIP_ACTIONS) place.raw(*p.clipActions);
    return place;
}

SwfMatrix translated(int32_t x, int32_t y) {
    SwfMatrix m;
    m.translateX = x;
    m.translateY = y;
    return m;
}

// A square of solid colour, side in twips.
SwfWriter squareShape(int id, int32_t side, uint32_t colour) {
    SwfWriter shape;
    shape.u16(id).rect(0, side, 0, side);
    shape.styleCount(1).solidFill(colour, false).styleCount(0);
    shape.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = 0;
    start.fill1 = 1;
    shape.styleChange(start, 1, 0);
    shape.straightEdge(side, 0).straightEdge(0, side).straightEdge(-side, 0).straightEdge(0, -side);
    shape.endShape();
    return shape;
}

// Clip actions of a version 6 movie: a load and an enter-frame handler, each a stop action.
SwfWriter clipActions() {
    SwfWriter actions;
    actions.u16(0).u32(0x03);
    actions.u32(0x01).u32(2).u8(ACTION_STOP).u8(ACTION_END);
    actions.u32(0x02).u32(2).u8(ACTION_PLAY).u8(ACTION_END);
    actions.u32(0);
    return actions;
}

// A movie that changes every frame: a three-frame sprite that places, moves, removes and
// re-places, a sprite nesting two of it, a mask, colour transforms, a character replaced at a
// depth, clip actions, init and frame actions that jump and stop, and a removal of a clip.
SwfWriter animatedMovie() {
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x808000));
    blocks.block(SWF_DEFINESHAPE3, shapeBody(1, true, false), true);
    blocks.block(SWF_DEFINESHAPE, squareShape(2, 600, 0xFF0000FF));

    SwfWriter walker;
    walker.u16(3).u16(3);
    Place square;
    square.flags = PLACE_CHARACTER | PLACE_MATRIX;
    square.id = 2;
    walker.block(SWF_PLACEOBJECT2, placeObject2(square)).block(SWF_SHOWFRAME, {});
    Place step;
    step.flags = PLACE_MOVE | PLACE_MATRIX;
    step.matrix = translated(300, 150);
    walker.block(SWF_PLACEOBJECT2, placeObject2(step)).block(SWF_SHOWFRAME, {});
    walker.block(SWF_REMOVEOBJECT2, SwfWriter().u16(1));
    Place other = square;
    other.depth = 2;
    other.id = 1;
    walker.block(SWF_PLACEOBJECT2, placeObject2(other)).block(SWF_SHOWFRAME, {});
    walker.block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, walker);
    blocks.block(SWF_DOINITACTION, SwfWriter().u16(3).u8(ACTION_PLAY).u8(ACTION_END));

    SwfWriter nest;
    nest.u16(4).u16(2);
    Place inner;
    inner.flags = PLACE_CHARACTER | PLACE_MATRIX;
    inner.id = 3;
    nest.block(SWF_PLACEOBJECT2, placeObject2(inner)).block(SWF_SHOWFRAME, {});
    Place named = inner;
    named.flags |= PLACE_NAME;
    named.depth = 2;
    named.matrix = translated(-200, 400);
    named.name = "walker";
    nest.block(SWF_PLACEOBJECT2, placeObject2(named)).block(SWF_SHOWFRAME, {});
    nest.block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, nest);

    // Frame 1: the nest with clip actions, a tinted square, a mask over depths 4 and 5.
    const SwfWriter handlers = clipActions();
    Place outer;
    outer.flags = PLACE_CHARACTER | PLACE_MATRIX | PLACE_NAME | PLACE_CLIP_ACTIONS;
    outer.id = 4;
    outer.matrix = translated(1000, 1000);
    outer.name = "outer";
    outer.clipActions = &handlers;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(outer));
    Place tinted;
    tinted.flags = PLACE_CHARACTER | PLACE_MATRIX | PLACE_CXFORM;
    tinted.depth = 2;
    tinted.id = 2;
    tinted.cxform.hasMult = true;
    tinted.cxform.mult[3] = 128;
    tinted.cxform.hasAdd = true;
    tinted.cxform.add[1] = 60;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(tinted));
    Place mask;
    mask.flags = PLACE_CHARACTER | PLACE_MATRIX | PLACE_CLIP_DEPTH;
    mask.depth = 3;
    mask.id = 1;
    mask.clipDepth = 5;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(mask));
    Place masked = square;
    masked.depth = 4;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(masked)).block(SWF_SHOWFRAME, {});

    // Frame 2: the nest moves, the tint changes.
    Place move;
    move.flags = PLACE_MOVE | PLACE_MATRIX;
    move.matrix = translated(1500, 800);
    blocks.block(SWF_PLACEOBJECT2, placeObject2(move));
    Place retint;
    retint.flags = PLACE_MOVE | PLACE_CXFORM | PLACE_RATIO;
    retint.depth = 2;
    retint.cxform.hasMult = true;
    retint.cxform.mult[0] = 512;
    retint.ratio = 300;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(retint)).block(SWF_SHOWFRAME, {});

    // Frame 3: the mask goes, a walker takes its depth.
    blocks.block(SWF_REMOVEOBJECT2, SwfWriter().u16(3));
    Place walkerAtThree = inner;
    walkerAtThree.depth = 3;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(walkerAtThree)).block(SWF_SHOWFRAME, {});

    // Frame 4: another character at depth 2.
    Place replace;
    replace.flags = PLACE_MOVE | PLACE_CHARACTER;
    replace.depth = 2;
    replace.id = 1;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(replace)).block(SWF_SHOWFRAME, {});

    // Frame 5: back to frame 2 and play on.
    blocks.block(SWF_DOACTION,
                 SwfWriter().u8(ACTION_GOTOFRAME).u16(2).u16(1).u8(ACTION_PLAY).u8(ACTION_END));
    blocks.block(SWF_SHOWFRAME, {});

    // Frame 6: the nest and the walker go.
    blocks.block(SWF_REMOVEOBJECT, SwfWriter().u16(4).u16(1));
    blocks.block(SWF_REMOVEOBJECT2, SwfWriter().u16(3)).block(SWF_SHOWFRAME, {});
    blocks.block(SWF_END, {});
    return blocks;
}

// A movie whose masks come and go in every order: masks placed before and after their content,
// content removed before and after its mask, a mask replaced at its depth by another character,
// a mask and what it masks removed in one frame, masked sprites that hold masks of their own and
// drop them, and a sprite as a mask (which only shapes can be). The root loops, so each frame's
// changes are undone and redone.
SwfWriter maskedMovie() {
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xFFFFFF));
    blocks.block(SWF_DEFINESHAPE, squareShape(1, 900, 0x00FF00FF));
    blocks.block(SWF_DEFINESHAPE3, shapeBody(2, true, true), true);

    // Sprite 3: its own mask over depths 2 and 3; frame 2 drops the mask, frame 3 puts it back
    // after its content and replaces the shape under it.
    SwfWriter inner;
    inner.u16(3).u16(3);
    Place content;
    content.flags = PLACE_CHARACTER | PLACE_MATRIX;
    content.id = 2;
    content.depth = 2;
    Place innerMask;
    innerMask.flags = PLACE_CHARACTER | PLACE_MATRIX | PLACE_CLIP_DEPTH;
    innerMask.id = 1;
    innerMask.depth = 1;
    innerMask.clipDepth = 4;
    inner.block(SWF_PLACEOBJECT2, placeObject2(innerMask));
    inner.block(SWF_PLACEOBJECT2, placeObject2(content)).block(SWF_SHOWFRAME, {});
    inner.block(SWF_REMOVEOBJECT2, SwfWriter().u16(1)).block(SWF_SHOWFRAME, {});
    Place replaced = content;
    replaced.flags |= PLACE_MOVE;
    replaced.id = 1;
    inner.block(SWF_PLACEOBJECT2, placeObject2(replaced));
    inner.block(SWF_PLACEOBJECT2, placeObject2(innerMask)).block(SWF_SHOWFRAME, {});
    inner.block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, inner);

    Place mask = innerMask;
    mask.clipDepth = 5;
    Place shape = content;
    Place clip = content;
    clip.id = 3;
    // Frame 1: a mask over depths 2 to 4 holding a shape and the sprite; a shape beyond it.
    blocks.block(SWF_PLACEOBJECT2, placeObject2(mask));
    blocks.block(SWF_PLACEOBJECT2, placeObject2(shape));
    clip.depth = 3;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(clip));
    shape.depth = 6;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(shape)).block(SWF_SHOWFRAME, {});
    // Frame 2: the masked shape goes before its mask.
    blocks.block(SWF_REMOVEOBJECT2, SwfWriter().u16(2)).block(SWF_SHOWFRAME, {});
    // Frame 3: the mask goes before the sprite it masks; a shape comes back at depth 2.
    blocks.block(SWF_REMOVEOBJECT2, SwfWriter().u16(1));
    shape.depth = 2;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(shape)).block(SWF_SHOWFRAME, {});
    // Frame 4: a mask after its content, over depths 2 to 7.
    Place late = mask;
    late.depth = 1;
    late.clipDepth = 8;
    late.matrix = translated(300, 200);
    blocks.block(SWF_PLACEOBJECT2, placeObject2(late)).block(SWF_SHOWFRAME, {});
    // Frame 5: another character takes the mask's depth, still a mask.
    Place other = late;
    other.flags |= PLACE_MOVE;
    other.id = 2;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(other)).block(SWF_SHOWFRAME, {});
    // Frame 6: the mask and the sprite it masks go in one frame, mask first; a sprite becomes a
    // mask over a shape.
    blocks.block(SWF_REMOVEOBJECT2, SwfWriter().u16(1));
    blocks.block(SWF_REMOVEOBJECT2, SwfWriter().u16(3));
    Place clipMask = clip;
    clipMask.flags |= PLACE_CLIP_DEPTH;
    clipMask.depth = 7;
    clipMask.clipDepth = 9;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(clipMask));
    shape.depth = 8;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(shape)).block(SWF_SHOWFRAME, {});
    blocks.block(SWF_END, {});
    return blocks;
}

// Morph shapes: every fill kind and a line style morphing, a new style set in the start
// outline, a straight edge facing a curve, a morph whose end outline sets a fill (the reader's
// fatal message), placed and given a new ratio every frame, one inside a sprite.
SwfWriter morphMovie() {
    SwfMorphShape rich;
    rich.id = 1;
    rich.startBounds[1] = rich.startBounds[3] = 400;
    rich.endBounds[0] = -100;
    rich.endBounds[1] = 600;
    rich.styles.styleCount(4);
    morphSolidFill(rich.styles, 0xFF0000FF, 0x00FF0080);
    SwfMatrix m;
    m.hasScale = true;
    m.scaleX = m.scaleY = 65536 / 8;
    SwfMatrix n = m;
    n.hasRotate = true;
    n.rotateSkew0 = 20000;
    n.translateX = 300;
    morphGradientFill(rich.styles, SWF_FILL_LINEAR, m, n,
                      {{0, 0xFF0000FF, 0, 0x0000FFFF}, {255, 0xFFFFFFFF, 128, 0x00000000}});
    morphGradientFill(rich.styles, SWF_FILL_RADIAL, n, m, {{0, 0xFFFF00FF, 255, 0x00FFFFFF}});
    morphBitmapFill(rich.styles, SWF_FILL_BITMAP_CLIPPED, 9, m, n);
    rich.styles.styleCount(1);
    morphLineStyle(rich.styles, 20, 80, 0xFFFFFFFF, 0x000000FF);
    rich.fillBits = 3;
    rich.lineBits = 1;
    SwfStyleChange first;
    first.moveX = 0;
    first.fill0 = 1;
    first.fill1 = 2;
    first.line = 1;
    rich.startEdges.styleChange(first, 3, 1).straightEdge(400, 0).curvedEdge(0, 200, -100, 200);
    rich.startEdges.straightEdge(-300, 0);
    SwfWriter styles;
    styles.styleCount(1);
    morphSolidFill(styles, 0x123456FF, 0x654321FF);
    styles.styleCount(0);
    SwfStyleChange restyle;
    restyle.moveX = 0;
    restyle.fill1 = 1;
    restyle.newStyles = &styles;
    restyle.newFillBits = 1;
    restyle.newLineBits = 0;
    rich.startEdges.styleChange(restyle, 3, 1).straightEdge(0, -400).endShape();
    SwfStyleChange move;
    move.moveX = -100;
    rich.endEdges.styleChange(move, 0, 0).curvedEdge(300, -100, 400, 100).straightEdge(-200, 300);
    rich.endEdges.straightEdge(-500, 0);
    move.moveX = -100;
    rich.endEdges.styleChange(move, 0, 0).straightEdge(0, -300).endShape();

    const int32_t from[4] = {0, 0, 600, 600};
    const int32_t to[4] = {1200, 300, 3000, 900};
    SwfMorphShape damaged = swfRectMorph(3, from, to, 0x00FF00FF, 0x0000FFFF);
    damaged.endEdges = SwfWriter();
    SwfStyleChange fill;
    fill.moveX = 1200;
    fill.moveY = 300;
    fill.fill0 = 1;
    damaged.endEdges.styleChange(fill, 1, 0).straightEdge(1800, 0).endShape();

    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xFFFFFF));
    blocks.block(SWF_DEFINEMORPHSHAPE, swfMorphShapeBody(rich));
    blocks.block(SWF_DEFINEMORPHSHAPE,
                 swfMorphShapeBody(swfRectMorph(2, from, to, 0xFF0000FF, 0x0000FF80)));
    blocks.block(SWF_DEFINEMORPHSHAPE, swfMorphShapeBody(damaged));
    SwfWriter inner;
    inner.u16(4).u16(2);
    Place morphInSprite;
    morphInSprite.flags = PLACE_CHARACTER | PLACE_RATIO;
    morphInSprite.id = 2;
    morphInSprite.ratio = 60000;
    inner.block(SWF_PLACEOBJECT2, placeObject2(morphInSprite)).block(SWF_SHOWFRAME, {});
    Place back;
    back.flags = PLACE_MOVE | PLACE_RATIO;
    back.ratio = 100;
    inner.block(SWF_PLACEOBJECT2, placeObject2(back)).block(SWF_SHOWFRAME, {});
    inner.block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, inner);
    for (int frame = 0; frame < 4; ++frame) {
        for (int depth = 1; depth <= 3; ++depth) {
            Place p;
            p.flags = PLACE_RATIO | PLACE_MATRIX | (frame == 0 ? PLACE_CHARACTER : PLACE_MOVE);
            p.depth = depth;
            p.id = depth;
            p.matrix = translated(depth * 200, frame * 300);
            p.ratio = (frame * 21845 + depth * 5000) % 65536;
            if (frame == 0 && depth == 1) p.flags &= ~PLACE_RATIO;
            blocks.block(SWF_PLACEOBJECT2, placeObject2(p));
        }
        if (frame == 1) {
            Place clip;
            clip.flags = PLACE_CHARACTER | PLACE_MATRIX;
            clip.depth = 4;
            clip.id = 4;
            blocks.block(SWF_PLACEOBJECT2, placeObject2(clip));
        }
        if (frame == 3) blocks.block(SWF_REMOVEOBJECT2, SwfWriter().u16(2));
        blocks.block(SWF_SHOWFRAME, {});
    }
    blocks.block(SWF_END, {});
    return blocks;
}

// Every bitmap block, each filling a square placed on the stage: JPEGTables with two DefineBits,
// DefineBitsJPEG2 (one with the leading end marker), DefineBitsJPEG3 with its alpha plane, and
// DefineBitsLossless and DefineBitsLossless2 in both formats.
SwfWriter bitmapsMovie() {
    const RgbImage picture = rgbImage(16, 8, [](int x, int y) {
        return uint32_t(x * 16) << 16 | uint32_t(y * 32) << 8 | uint32_t((x + y) * 8);
    });
    const JpegParts parts = jpegEncodeAbbreviated(picture, 75);
    std::vector<uint8_t> marked = {0xFF, 0xD9, 0xFF, 0xD8};
    const std::vector<uint8_t> whole = jpegEncode(picture, 60);
    marked.insert(marked.end(), whole.begin(), whole.end());
    std::vector<uint8_t> alpha(16 * 8);
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = static_cast<uint8_t>(i * 2);
    LosslessBitmap mapped;
    mapped.format = 3;
    mapped.width = 3;
    mapped.height = 2;
    mapped.table = {0xFF000080, 0x00FF00FF, 0x0000FF00};
    mapped.indices = {0, 1, 2, 3, 1, 0};
    LosslessBitmap trueColour;
    trueColour.width = 2;
    trueColour.height = 2;
    trueColour.pixels = {0xFF0000FF, 0x00FF0080, 0x0000FF40, 0xFFFFFF00};

    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x336699));
    blocks.raw(jpegTablesBlock(parts.tables)).raw(defineBitsBlock(1, parts.image));
    blocks.raw(defineBitsJPEG2Block(2, marked)).raw(defineBitsBlock(3, parts.image));
    blocks.raw(defineBitsJPEG3Block(4, whole, alpha));
    blocks.raw(defineBitsLosslessBlock(SWF_DEFINEBITSLOSSLESS, 5, mapped));
    blocks.raw(defineBitsLosslessBlock(SWF_DEFINEBITSLOSSLESS, 6, trueColour));
    blocks.raw(defineBitsLosslessBlock(SWF_DEFINEBITSLOSSLESS2, 7, mapped));
    blocks.raw(defineBitsLosslessBlock(SWF_DEFINEBITSLOSSLESS2, 8, trueColour));
    SwfMatrix fill;
    fill.hasScale = true;
    fill.scaleX = fill.scaleY = 40 * 65536;
    for (int i = 0; i < 8; ++i) {
        const int fillType = i % 2 ? SWF_FILL_BITMAP_REPEAT : SWF_FILL_BITMAP_CLIPPED;
        blocks.raw(bitmapRectShape(20 + i, 1 + i, fillType, 0, 0, 1200, 900, fill));
        SwfWriter place;
        SwfMatrix at;
        at.translateX = (i % 4) * 1200;
        at.translateY = (i / 4) * 900;
        place.u8(0x06).u16(1 + i).u16(20 + i).matrix(at);
        blocks.block(SWF_PLACEOBJECT2, place);
    }
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    return blocks;
}

// Damaged bitmaps, each reported and survived: lossless data cut inside its zlib stream and
// data inflating past the image (both through yx_fatal), a JPEG3 alpha plane that does not
// inflate, a JPEG cut in the middle, a DefineBits cut inside its header, and a bitmap claiming
// 65535 x 65535 pixels; a square filled with each.
SwfWriter damagedBitmapsMovie() {
    const RgbImage picture = rgbImage(32, 32, [](int x, int y) {
        return (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) & 0xFFFFFFu;
    });
    std::vector<uint8_t> jpeg = jpegEncode(picture, 80);
    const std::vector<uint8_t> cutJpeg(jpeg.begin(), jpeg.begin() + long(jpeg.size() * 2 / 3));
    const JpegParts parts = jpegEncodeAbbreviated(picture, 80);
    const std::vector<uint8_t> cutImage(parts.image.begin(), parts.image.begin() + 20);
    LosslessBitmap square;
    square.width = 8;
    square.height = 8;
    square.pixels.assign(64, 0x12345678);
    std::vector<uint8_t> cutData = swfCompress(losslessData(SWF_DEFINEBITSLOSSLESS2, square));
    cutData.resize(cutData.size() / 2);

    SwfWriter blocks;
    blocks.raw(defineBitsLosslessRawBlock(SWF_DEFINEBITSLOSSLESS2, 1, 5, 8, 8, 0, cutData));
    blocks.raw(defineBitsLosslessRawBlock(SWF_DEFINEBITSLOSSLESS, 2, 3, 2, 2, 0,
                                          swfCompress(std::vector<uint8_t>(4000, 1))));
    blocks.raw(defineBitsJPEG3RawBlock(3, jpeg, {0x78, 0x9C, 0xFF, 0x00}));
    blocks.raw(defineBitsJPEG2Block(4, cutJpeg));
    blocks.raw(jpegTablesBlock(parts.tables)).raw(defineBitsBlock(5, cutImage));
    blocks.raw(defineBitsLosslessRawBlock(SWF_DEFINEBITSLOSSLESS, 6, 5, 65535, 65535, 0,
                                          swfCompress({0, 0, 0, 0})));
    SwfMatrix fill;
    fill.hasScale = true;
    fill.scaleX = fill.scaleY = 30 * 65536;
    for (int i = 0; i < 6; ++i) {
        blocks.raw(bitmapRectShape(20 + i, 1 + i, SWF_FILL_BITMAP_CLIPPED, 0, 0, 1000, 1000, fill));
        SwfWriter place;
        SwfMatrix at;
        at.translateX = (i % 3) * 1000;
        at.translateY = (i / 3) * 1000;
        place.u8(0x06).u16(1 + i).u16(20 + i).matrix(at);
        blocks.block(SWF_PLACEOBJECT2, place);
    }
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    return blocks;
}

bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *file = fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

// Largest inflated body copied: the fuzzer cuts longer inputs anyway.
const uLongf MAX_PLAIN_BYTES = 1024 * 1024;

int writePlainCopies(const std::string &folder) {
    namespace fs = std::filesystem;
    int written = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const fs::path plain = entry.path().string() + ".fws";
        if (entry.path().extension() == ".fws" || fs::exists(plain)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        if (file.size() < 8 || file[0] != 'C' || file[1] != 'W' || file[2] != 'S') continue;
        const uLongf claimed =
            uLongf(file[4]) | uLongf(file[5]) << 8 | uLongf(file[6]) << 16 | uLongf(file[7]) << 24;
        if (claimed < 8 || claimed - 8 > MAX_PLAIN_BYTES) continue;
        std::vector<uint8_t> body(claimed - 8);
        uLongf length = body.size();
        if (uncompress(body.data(), &length, file.data() + 8, uLong(file.size() - 8)) != Z_OK)
            continue;
        body.resize(length);
        std::vector<uint8_t> out = {'F', 'W', 'S', file[3]};
        const uint32_t total = uint32_t(length + 8);
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(total >> (8 * i)));
        out.insert(out.end(), body.begin(), body.end());
        if (writeFile(plain.string(), out)) ++written;
    }
    return written;
}

std::vector<uint8_t> readFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// Action blocks longer than this are left out: the fuzzer cuts longer inputs anyway.
const size_t MAX_ACTION_SEED_BYTES = 65536;

// The .swf files named or found below the paths, sorted so the corpus file names are stable.
std::vector<std::filesystem::path> movieFiles(const std::vector<std::string> &paths) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const std::string &path : paths) {
        std::error_code error;
        if (fs::is_directory(path, error)) {
            for (fs::recursive_directory_iterator it(path, error), end; !error && it != end;
                 it.increment(error))
                if (it->is_regular_file(error) && it->path().extension() == ".swf")
                    files.push_back(it->path());
        } else if (fs::is_regular_file(path, error)) {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

int writeActionSeeds(const std::string &folder, const std::vector<std::string> &movies) {
    for (const ActionSeed &script : actionSeeds()) {
        if (!writeFile(folder + "/" + script.name, script.bytes)) {
            fprintf(stderr, "make_fuzz_seeds: cannot write %s/%s\n", folder.c_str(),
                    script.name.c_str());
            return 1;
        }
    }
    std::set<std::vector<uint8_t>> seen;
    int written = 0;
    for (const std::filesystem::path &movie : movieFiles(movies)) {
        for (std::vector<uint8_t> &block : movieActionBlocks(readFile(movie))) {
            if (block.size() > MAX_ACTION_SEED_BYTES || !seen.insert(block).second) continue;
            const std::string name = folder + "/movie_" + std::to_string(written) + ".act";
            if (!writeFile(name, block)) {
                fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", name.c_str());
                return 1;
            }
            ++written;
        }
    }
    printf("make_fuzz_seeds: %zu scripts and %d action blocks of movies\n", actionSeeds().size(),
           written);
    return 0;
}

// Fonts and texts: a DefineFont of a square and an empty glyph named by DefineFontInfo, a
// DefineFont2 with wide codes and a layout, texts of both kinds whose records continue each
// other's pen, and text fields with and without their optional parts.
SwfWriter fontsMovie() {
    SwfWriter square;
    square.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = 0;
    start.fill1 = 1;
    square.styleChange(start, 1, 0)
        .straightEdge(400, 0)
        .straightEdge(0, 400)
        .straightEdge(-400, 0)
        .straightEdge(0, -400)
        .endShape()
        .align();
    const uint32_t squareSize = static_cast<uint32_t>(square.size());
    SwfWriter font;
    font.u16(1).u16(4).u16(4 + squareSize).raw(square).u8(0x10);
    SwfWriter info;
    info.u16(1).u8(4).raw(std::vector<uint8_t>{'S', 'a', 'n', 's'}).u8(0).u8('A').u8(' ');
    SwfWriter font2;
    font2.u16(2).u8(0x84).u8(0).u8(1).u8('W').u16(2).u16(6).u16(6 + squareSize);
    font2.u16(6 + 2 * squareSize).raw(square).raw(square).u16(0x00E9).u16(0x4E2D);
    font2.s16(800).s16(200).s16(0).s16(420).s16(420).rect(0, 400, 0, 400).rect(0, 400, 0, 400);
    font2.u16(1).u16(0x00E9).u16(0x4E2D).s16(-20);
    SwfWriter text;
    text.u16(3).rect(0, 2000, 0, 600).matrix(SwfMatrix{}).u8(8).u8(16);
    text.u8(0x8F).u16(1).rgb(0x204060).s16(100).s16(500).u16(400).u8(2);
    text.ub(8, 0).sb(16, 420).ub(8, 1).sb(16, 200).align();
    text.u8(0x84).rgb(0xFF0000).u8(1).ub(8, 0).sb(16, 420).align().u8(0);
    SwfWriter text2;
    text2.u16(4).rect(0, 2000, 0, 600).matrix(SwfMatrix{}).u8(8).u8(16);
    text2.u8(0x8D).u16(2).rgba(0x00FF0080).s16(40).u16(400).u8(2);
    text2.ub(8, 0).sb(16, 420).ub(8, 1).sb(16, 420).align().u8(0);
    SwfWriter field;
    field.u16(5).rect(0, 2400, 0, 600).u8(0xA7).u8(0x20).u16(2).u16(300).rgba(0x000000FF);
    field.u16(20).u8(1).u16(40).u16(40).u16(0).u16(20).str("score").str("0");
    SwfWriter bare;
    bare.u16(6).rect(0, 2400, 0, 600).u8(0).u8(0).str("message");
    SwfWriter blocks;
    blocks.block(10, font).block(13, info).block(48, font2).block(11, text).block(33, text2);
    blocks.block(37, field).block(37, bare).block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    return blocks;
}

// Text fields that come and go while scripts use their variables: a field on the root and one
// in an exported sprite ("F") placed as s and attached as a, a script keeping a's object and
// setting the variables; the next frame removes s and the root's field and attaches a again at
// the same depth (the first a goes); the last reads the variables through the kept object and
// starts over.
SwfWriter fieldsMovie() {
    using namespace actions;
    SwfFont2 font;
    font.glyphs = {swfSquareGlyph(1000), swfSquareGlyph(500, 250)};
    font.codes = {'A', 'B'};
    font.advances = {1100, 600};
    SwfEditText field;
    field.id = 2;
    field.font = 1;
    field.colour = 0xFF0000FF;
    field.variable = "v";
    field.text = "AB";
    SwfEditText pathField = field;
    pathField.id = 3;
    pathField.variable = "_root.score";
    pathField.extraFlags = 0x0020; // multiline
    SwfWriter inner;
    inner.block(SWF_PLACEOBJECT2, placeObject2(1, 2, nullptr))
        .block(SWF_PLACEOBJECT2, placeObject2(2, 3, nullptr))
        .block(SWF_SHOWFRAME, {})
        .block(SWF_END, {});
    SwfWriter sprite;
    sprite.u16(4).u16(1).raw(inner);
    const auto attach = [](const char *name, int depth) {
        return seq({num(depth), str(name), str("F"), num(3), str("this"), op(ACTION_GETVARIABLE),
                    str("attachMovie"), op(ACTION_CALLMETHOD), op(ACTION_POP)});
    };
    ActionWriter first = seq({attach("a", 5), str("keep"), str("a"), op(ACTION_GETVARIABLE),
                              op(ACTION_SETVARIABLE), str("v"), str("BA"), op(ACTION_SETVARIABLE),
                              str("score"), num(7), op(ACTION_SETVARIABLE)});
    ActionWriter second = seq({str("a"), op(ACTION_GETVARIABLE), str("v"), str("AAB"),
                               op(ACTION_SETMEMBER), attach("a", 5)});
    ActionWriter third =
        seq({str("keep"), op(ACTION_GETVARIABLE), str("v"), op(ACTION_GETMEMBER), op(ACTION_TRACE),
             str("score"), op(ACTION_GETVARIABLE), op(ACTION_TRACE)});
    third.gotoFrame(0).op(ACTION_PLAY);
    SwfWriter blocks;
    blocks.block(SWF_DEFINEFONT2, swfFont2Body(font));
    blocks.block(SWF_DEFINEEDITTEXT, swfEditTextBody(field));
    blocks.block(SWF_DEFINEEDITTEXT, swfEditTextBody(pathField));
    blocks.block(SWF_DEFINESPRITE, sprite);
    blocks.block(SWF_EXPORTASSETS, SwfWriter().u16(1).u16(4).str("F"));
    blocks.block(SWF_PLACEOBJECT2, placeObject2(1, 2, nullptr));
    blocks.block(SWF_PLACEOBJECT2, placeObject2(2, 4, "s"));
    blocks.block(SWF_DOACTION, SwfWriter().raw(first.end().bytes())).block(SWF_SHOWFRAME, {});
    blocks.block(28 /* RemoveObject2 */, SwfWriter().u16(1));
    blocks.block(28 /* RemoveObject2 */, SwfWriter().u16(2));
    blocks.block(SWF_DOACTION, SwfWriter().raw(second.end().bytes())).block(SWF_SHOWFRAME, {});
    blocks.block(SWF_DOACTION, SwfWriter().raw(third.end().bytes())).block(SWF_SHOWFRAME, {});
    blocks.block(SWF_END, {});
    return blocks;
}

// Code that traces the text, then ends.
std::vector<uint8_t> traceCode(const char *text) {
    ActionWriter a;
    a.pushString(text).op(ACTION_TRACE).end();
    return a.bytes();
}

// Code that goes to the frame (0 is the first) and plays.
std::vector<uint8_t> gotoAndPlayCode(uint16_t frame) {
    ActionWriter a;
    a.gotoFrame(frame).op(ACTION_PLAY).end();
    return a.bytes();
}

SwfButtonRecord buttonRecord(int states, int character, int depth, int32_t x) {
    SwfButtonRecord r;
    r.states = states;
    r.character = character;
    r.depth = depth;
    r.matrix = translated(x, 0);
    return r;
}

// Buttons that come and go: a DefineButton (a shape in each state, release code that goes back
// to the first frame) and a DefineButton2 (TrackAsMenu, a shape in each state and a sprite in
// the over state, condition actions for rolling over and out, press and release, dragging and
// a key, the last one running to the block's end), placed on the root and in a sprite whose
// second frame removes one of them; the root's frames remove, move and place them again and
// its last frame goes back to the second.
SwfWriter buttonsMovie() {
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xFFFFFF));
    blocks.block(SWF_DEFINESHAPE, squareShape(1, 600, 0xFF0000FF));
    blocks.block(SWF_DEFINESHAPE, squareShape(2, 600, 0x00FF00FF));
    blocks.block(SWF_DEFINESHAPE, squareShape(3, 600, 0x0000FFFF));
    blocks.block(SWF_DEFINESHAPE, squareShape(4, 700, 0x808080FF));
    SwfWriter spinner;
    spinner.u16(5).u16(2);
    Place square;
    square.flags = PLACE_CHARACTER | PLACE_MATRIX;
    square.id = 2;
    spinner.block(SWF_PLACEOBJECT2, placeObject2(square)).block(SWF_SHOWFRAME, {});
    Place step;
    step.flags = PLACE_MOVE | PLACE_MATRIX;
    step.matrix = translated(100, 100);
    spinner.block(SWF_PLACEOBJECT2, placeObject2(step)).block(SWF_SHOWFRAME, {});
    spinner.block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, spinner);

    SwfButton simple;
    simple.id = 6;
    simple.records = {buttonRecord(SWF_BUTTON_UP, 1, 1, 0), buttonRecord(SWF_BUTTON_OVER, 2, 1, 0),
                      buttonRecord(SWF_BUTTON_DOWN, 3, 1, 0),
                      buttonRecord(SWF_BUTTON_HIT, 4, 1, 0)};
    simple.actions = gotoAndPlayCode(0);
    blocks.block(SWF_DEFINEBUTTON, swfButtonBody(simple));

    SwfButton menu;
    menu.id = 7;
    menu.flags = SWF_BUTTON_TRACK_AS_MENU;
    SwfButtonRecord tinted = buttonRecord(SWF_BUTTON_UP, 1, 1, 0);
    tinted.cxform.hasMult = true;
    tinted.cxform.mult[3] = 128;
    menu.records = {tinted, buttonRecord(SWF_BUTTON_OVER, 2, 1, 0),
                    buttonRecord(SWF_BUTTON_OVER, 5, 2, 200),
                    buttonRecord(SWF_BUTTON_DOWN, 3, 1, 0), buttonRecord(SWF_BUTTON_HIT, 4, 1, 0)};
    const auto cond = [](int conditions, std::vector<uint8_t> code) {
        SwfCondAction c;
        c.conditions = conditions;
        c.actions = std::move(code);
        return c;
    };
    menu.condActions = {
        cond(SWF_COND_ROLL_OVER, traceCode("over")),
        cond(SWF_COND_ROLL_OUT, traceCode("out")),
        cond(SWF_COND_PRESS | SWF_COND_RELEASE, traceCode("press or release")),
        cond(SWF_COND_DRAG_OUT | SWF_COND_DRAG_OVER | SWF_COND_RELEASE_OUTSIDE, traceCode("drag")),
        cond(swfKeyCondition(32), gotoAndPlayCode(2)),
        cond(SWF_COND_RELEASE, gotoAndPlayCode(0)),
    };
    blocks.block(SWF_DEFINEBUTTON2, swfButton2Body(menu));

    // Sprite 8: both buttons; its second frame drops the simple one and goes back to the first.
    SwfWriter holder;
    holder.u16(8).u16(2);
    Place simpleInside;
    simpleInside.flags = PLACE_CHARACTER | PLACE_MATRIX;
    simpleInside.id = 6;
    Place menuInside = simpleInside;
    menuInside.depth = 2;
    menuInside.id = 7;
    menuInside.matrix = translated(800, 0);
    holder.block(SWF_PLACEOBJECT2, placeObject2(simpleInside));
    holder.block(SWF_PLACEOBJECT2, placeObject2(menuInside)).block(SWF_SHOWFRAME, {});
    holder.block(SWF_REMOVEOBJECT2, SwfWriter().u16(1));
    holder.block(SWF_DOACTION, SwfWriter().raw(gotoAndPlayCode(0))).block(SWF_SHOWFRAME, {});
    holder.block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, holder);

    // Frame 1: the buttons and the sprite holding them.
    Place simpleOnRoot = simpleInside;
    simpleOnRoot.matrix = translated(200, 200);
    Place menuOnRoot = menuInside;
    menuOnRoot.flags |= PLACE_NAME;
    menuOnRoot.name = "menu";
    menuOnRoot.matrix = translated(1200, 200);
    Place holderOnRoot;
    holderOnRoot.flags = PLACE_CHARACTER | PLACE_MATRIX | PLACE_NAME;
    holderOnRoot.depth = 3;
    holderOnRoot.id = 8;
    holderOnRoot.matrix = translated(200, 2000);
    holderOnRoot.name = "holder";
    blocks.block(SWF_PLACEOBJECT2, placeObject2(simpleOnRoot));
    blocks.block(SWF_PLACEOBJECT2, placeObject2(menuOnRoot));
    blocks.block(SWF_PLACEOBJECT2, placeObject2(holderOnRoot)).block(SWF_SHOWFRAME, {});
    // Frame 2: the simple button goes, the menu moves.
    blocks.block(SWF_REMOVEOBJECT2, SwfWriter().u16(1));
    Place moveMenu;
    moveMenu.flags = PLACE_MOVE | PLACE_MATRIX;
    moveMenu.depth = 2;
    moveMenu.matrix = translated(1400, 600);
    blocks.block(SWF_PLACEOBJECT2, placeObject2(moveMenu)).block(SWF_SHOWFRAME, {});
    // Frame 3: the simple button comes back at another depth, the sprite goes.
    Place simpleAgain = simpleOnRoot;
    simpleAgain.depth = 4;
    blocks.block(SWF_PLACEOBJECT2, placeObject2(simpleAgain));
    blocks.block(SWF_REMOVEOBJECT2, SwfWriter().u16(3)).block(SWF_SHOWFRAME, {});
    // Frame 4: back to the second frame.
    blocks.block(SWF_DOACTION, SwfWriter().raw(gotoAndPlayCode(1))).block(SWF_SHOWFRAME, {});
    blocks.block(SWF_END, {});
    return blocks;
}

// Five MPEG-2 layer III frames, 22050 Hz mono at 24 kbit/s, 576 samples each: 0.07 s of a 440 Hz
// sine encoded once with ffmpeg (libmp3lame, no Xing or ID3 header) and pasted here, so the
// sound inputs hold real MP3 frames without the build needing an encoder. The frames start at
// the offsets of TINY_MP3_FRAMES (the padding bit makes some a byte longer).
const size_t TINY_MP3_FRAMES[] = {0, 78, 157, 235, 314, 392};
const uint8_t TINY_MP3[] = {
    0xff, 0xf3, 0x30, 0xc4, 0x00, 0x0e, 0x60, 0x5e, 0x8c, 0x5f, 0x4f, 0x18, 0x00, 0x01, 0xa7, 0xdb,
    0x6e, 0x00, 0x57, 0xa7, 0xd0, 0xf4, 0x3d, 0x0f, 0x57, 0xc7, 0x80, 0xac, 0x34, 0xc8, 0x38, 0x85,
    0x83, 0x9c, 0x24, 0x62, 0x66, 0x5c, 0xd4, 0x6f, 0xe2, 0x52, 0x8f, 0x22, 0x02, 0x01, 0x88, 0x3e,
    0x1f, 0x3f, 0x94, 0xe5, 0xcf, 0xf2, 0x8e, 0x9c, 0xe9, 0xf3, 0x9c, 0xbf, 0x9c, 0xe5, 0xfc, 0xe7,
    0x4f, 0xbb, 0x28, 0x09, 0x83, 0xe1, 0xf5, 0x46, 0xe2, 0xd1, 0x69, 0x59, 0x7b, 0x00, 0xff, 0xf3,
    0x32, 0xc4, 0x07, 0x10, 0x90, 0xda, 0x80, 0x01, 0x9c, 0x80, 0x00, 0x98, 0x9c, 0x50, 0x60, 0x66,
    0xcb, 0x58, 0x32, 0x10, 0x90, 0xa0, 0x18, 0x62, 0x08, 0x61, 0xa1, 0xc0, 0xc6, 0x07, 0x04, 0x0b,
    0x4d, 0x96, 0xe1, 0x8f, 0x41, 0x4e, 0xc8, 0x8e, 0x44, 0xa2, 0x21, 0x5f, 0xc8, 0x70, 0xe7, 0x0e,
    0x77, 0xe5, 0x12, 0x74, 0x8a, 0x99, 0x7f, 0x97, 0x8b, 0xc8, 0xa2, 0x63, 0xf2, 0xc0, 0xd0, 0x94,
    0x25, 0xfc, 0x1a, 0x12, 0x9d, 0x06, 0x95, 0x58, 0x33, 0x01, 0x40, 0x9c, 0x41, 0xff, 0xf3, 0x30,
    0xc4, 0x06, 0x0f, 0x28, 0x4a, 0x34, 0x01, 0x9e, 0x00, 0x00, 0x91, 0x50, 0xe0, 0x5d, 0x26, 0x03,
    0x60, 0x98, 0x62, 0x8c, 0x0a, 0x66, 0x49, 0xf8, 0x04, 0x60, 0xce, 0x0b, 0xe6, 0x8a, 0xa7, 0x42,
    0x0e, 0x31, 0x33, 0x2a, 0x9d, 0xd3, 0x35, 0xe8, 0x17, 0x03, 0x09, 0x10, 0x6d, 0x38, 0x5e, 0x08,
    0xb3, 0x0c, 0xd0, 0x11, 0x33, 0xb2, 0x1c, 0x93, 0x04, 0x30, 0x54, 0xff, 0xff, 0xbb, 0xd9, 0xff,
    0x52, 0xfb, 0xbf, 0x37, 0x56, 0x33, 0x22, 0x11, 0x43, 0x80, 0x28, 0xff, 0xf3, 0x32, 0xc4, 0x0a,
    0x11, 0x48, 0xf6, 0xac, 0x01, 0x99, 0x28, 0x00, 0x48, 0x65, 0x4a, 0x87, 0x87, 0xb0, 0x2d, 0x3c,
    0x5d, 0x3a, 0x9f, 0xee, 0x04, 0x14, 0x60, 0x14, 0x01, 0x00, 0x79, 0x08, 0x41, 0x20, 0xf1, 0xbc,
    0x3e, 0x73, 0x8a, 0x2b, 0x22, 0xfc, 0x8d, 0xca, 0x22, 0x60, 0x6b, 0x97, 0x0f, 0x82, 0x00, 0x31,
    0x2b, 0x96, 0xcf, 0x7c, 0xa3, 0x01, 0xe0, 0xa8, 0x2b, 0xfe, 0x5f, 0xa6, 0x71, 0x45, 0x42, 0x47,
    0xbf, 0xff, 0xf5, 0xd5, 0x05, 0x44, 0xa4, 0x92, 0xe0, 0x01, 0xff, 0xf3, 0x30, 0xc4, 0x06, 0x0a,
    0x18, 0x06, 0x5c, 0x7f, 0xc0, 0x18, 0x00, 0x60, 0x69, 0x60, 0xab, 0xc1, 0x57, 0x08, 0x8f, 0x08,
    0x83, 0xa5, 0x43, 0x57, 0x5f, 0x9d, 0x88, 0xba, 0xce, 0xf6, 0x7f, 0x89, 0x61, 0xaa, 0x8f, 0x7f,
    0xfa, 0x61, 0xda, 0xce, 0xff, 0x51, 0xe5, 0x1e, 0x82, 0xaa, 0x4c, 0x41, 0x4d, 0x45, 0x33, 0x2e,
    0x31, 0x30, 0x30, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa,
    0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa,
};

// Event sounds (8-bit and 16-bit PCM, stereo, MP3, ADPCM bytes that are garbage, an unknown
// format), StartSounds with loops, no-multiple, in and out points, an envelope and SyncStop, an
// MP3 stream head with a block per frame in the root and a PCM stream in a sprite, and a jump
// back so the frames loop.
SwfWriter soundsMovie() {
    SwfWriter blocks;
    const std::vector<uint8_t> mp3(std::begin(TINY_MP3), std::end(TINY_MP3));
    SwfSound tone8;
    tone8.id = 1;
    tone8.rate = SWF_RATE_11K;
    tone8.sixteenBits = false;
    tone8.sampleCount = 1100;
    tone8.data = swfSinePCM(440, 11000, 8, false, 1100);
    SwfSound tone16;
    tone16.id = 2;
    tone16.format = SWF_SOUND_PCM_NATIVE;
    tone16.rate = SWF_RATE_22K;
    tone16.stereo = true;
    tone16.sampleCount = 2200;
    tone16.data = swfSinePCM(660, 22000, 16, true, 2200);
    SwfSound coded;
    coded.id = 3;
    coded.format = SWF_SOUND_MP3;
    coded.rate = SWF_RATE_22K;
    coded.sampleCount = 5 * 576;
    coded.data = mp3;
    SwfSound adpcm;
    adpcm.id = 4;
    adpcm.format = SWF_SOUND_ADPCM;
    adpcm.data = {0x12, 0x34, 0x56, 0x78, 0x9A};
    SwfSound unknown;
    unknown.id = 5;
    unknown.format = 9;
    unknown.data = {1, 2, 3};
    for (const SwfSound *sound : {&tone8, &tone16, &coded, &adpcm, &unknown})
        blocks.block(SWF_DEFINESOUND, swfDefineSoundBody(*sound));

    // The sprite streams 5500 Hz PCM, one block a frame, and starts the 8-bit tone again.
    SwfStreamHead spriteHead;
    spriteHead.format = SWF_SOUND_PCM_LE;
    spriteHead.rate = SWF_RATE_5K;
    spriteHead.sixteenBits = false;
    spriteHead.samplesPerFrame = 458;
    SwfWriter nested;
    nested.block(SWF_SOUNDSTREAMHEAD2, swfStreamHeadBody(spriteHead));
    for (int frame = 0; frame < 2; ++frame) {
        nested.block(SWF_SOUNDSTREAMBLOCK,
                     swfStreamBlockBody(swfSinePCM(220 + 110 * frame, 5500, 8, false, 458)));
        if (frame == 1) nested.block(SWF_STARTSOUND, swfStartSoundBody(1));
        nested.block(SWF_SHOWFRAME, {});
    }
    blocks.block(SWF_DEFINESPRITE, SwfWriter().u16(10).u16(2).raw(nested));

    SwfStreamHead head;
    head.format = SWF_SOUND_MP3;
    head.rate = SWF_RATE_22K;
    head.samplesPerFrame = 576;
    head.latencySeek = 0;
    blocks.block(SWF_SOUNDSTREAMHEAD, swfStreamHeadBody(head));
    // Root frame 1: the sprite, a looped tone and the MP3 once, no multiple.
    blocks.block(SWF_PLACEOBJECT2, SwfWriter().u8(0x02).u16(1).u16(10));
    SwfSoundInfo looped;
    looped.loops = 3;
    blocks.block(SWF_STARTSOUND, swfStartSoundBody(1, looped));
    SwfSoundInfo once;
    once.noMultiple = true;
    blocks.block(SWF_STARTSOUND, swfStartSoundBody(3, once));
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<uint8_t> slice(mp3.begin() + TINY_MP3_FRAMES[frame],
                                         mp3.begin() + TINY_MP3_FRAMES[frame + 1]);
        blocks.block(SWF_SOUNDSTREAMBLOCK, swfMP3StreamBlockBody(576, 0, slice));
        if (frame == 1) {
            // Frame 2: the stereo tone between points with an envelope, the ADPCM and the
            // unknown sounds, and a SyncStop of the looped tone.
            SwfSoundInfo shaped;
            shaped.inPoint = 100;
            shaped.outPoint = 2000;
            shaped.noMultiple = true;
            shaped.envelope = std::vector<SwfEnvelopePoint>{{0, 0, 32768}, {44000, 32768, 0}};
            blocks.block(SWF_STARTSOUND, swfStartSoundBody(2, shaped));
            blocks.block(SWF_STARTSOUND, swfStartSoundBody(4));
            blocks.block(SWF_STARTSOUND, swfStartSoundBody(5));
            SwfSoundInfo stop;
            stop.syncStop = true;
            blocks.block(SWF_STARTSOUND, swfStartSoundBody(1, stop));
        }
        if (frame == 2) blocks.block(SWF_DOACTION, SwfWriter().raw(gotoAndPlayCode(0)));
        blocks.block(SWF_SHOWFRAME, {});
    }
    blocks.block(SWF_END, {});
    return blocks;
}

// Lines for both drawing qualities: one shape with line styles 0, 1, 5 and 20 pixels wide on
// polylines, curves, a dot and a closed path, and a self-intersecting star filled with one style
// over a square with a hole drawn the same way round; placed plain, scaled by 4 and stretched,
// the stretched one rotating each frame (its outlines rebuilt), and once as a mask.
// A movie that is its own library: it exports a sprite (with init actions) and a shape, and
// imports them back from "lib.swf", the name the play target writes its input under beside the
// movie; a name it does not export and a refused name besides. Both placed.
SwfWriter importsMovie() {
    SwfWriter shape;
    shape.u16(1).rect(0, 400, 0, 400).styleCount(1).solidFill(0x00FF00, false).styleCount(0);
    shape.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = 0;
    start.fill1 = 1;
    shape.styleChange(start, 1, 0).straightEdge(400, 0).straightEdge(0, 400);
    shape.straightEdge(-400, 0).straightEdge(0, -400).endShape();
    SwfWriter inner;
    inner.u16(2).u16(1);
    inner.block(SWF_PLACEOBJECT, SwfWriter().u16(1).u16(1).matrix(SwfMatrix{}));
    inner.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    ActionWriter init;
    init.pushString("init").op(ACTION_TRACE).end();
    SwfMatrix moved;
    moved.translateX = 600;
    SwfWriter blocks;
    blocks.block(SWF_DEFINESHAPE, shape)
        .block(SWF_DEFINESPRITE, inner)
        .raw(swfExportAssets({{2, "clip"}, {1, "square"}}))
        .raw(swfDoInitAction(2, init.bytes()))
        .raw(swfImportAssets("lib.swf", {{40, "clip"}, {41, "square"}, {42, "missing"}}))
        .raw(swfImportAssets("../outside.swf", {{43, "clip"}}))
        .block(SWF_PLACEOBJECT, SwfWriter().u16(40).u16(1).matrix(SwfMatrix{}))
        .block(SWF_PLACEOBJECT, SwfWriter().u16(41).u16(2).matrix(moved))
        .block(SWF_SHOWFRAME, {})
        .block(SWF_END, {});
    return blocks;
}

SwfWriter linesMovie() {
    SwfWriter shape;
    shape.u16(1).rect(-200, 2200, -200, 2200);
    shape.styleCount(2).solidFill(0xFF8000, false).solidFill(0x0080FF, false);
    shape.styleCount(4);
    for (uint32_t width : {0u, 20u, 100u, 400u})
        shape.lineStyle(width, 0x202020 + width, false);
    shape.ub(4, 2).ub(4, 3);
    SwfStyleChange star;
    star.moveX = 1000;
    star.moveY = 0;
    star.fill1 = 1;
    star.line = 2;
    shape.styleChange(star, 2, 3);
    const int32_t points[][2] = {
        {588, 1809}, {-951, -1118}, {1902, 0}, {-951, 1118}, {-588, -1809}};
    for (const auto &d : points)
        shape.straightEdge(d[0], d[1]);
    SwfStyleChange square;
    square.moveX = 1200;
    square.moveY = 1200;
    square.fill1 = 2;
    square.line = 4;
    shape.styleChange(square, 2, 3);
    shape.straightEdge(800, 0).straightEdge(0, 800).straightEdge(-800, 0).straightEdge(0, -800);
    SwfStyleChange hole;
    hole.moveX = 1400;
    hole.moveY = 1400;
    hole.line = 3;
    shape.styleChange(hole, 2, 3);
    shape.straightEdge(400, 0).straightEdge(0, 400).straightEdge(-400, 0).straightEdge(0, -400);
    SwfStyleChange curve;
    curve.moveX = 0;
    curve.moveY = 2000;
    curve.fill1 = 0;
    curve.line = 3;
    shape.styleChange(curve, 2, 3);
    shape.curvedEdge(500, -900, 500, 900).curvedEdge(300, -300, 0, -600).straightEdge(0, 0);
    SwfStyleChange dot;
    dot.moveX = 2100;
    dot.moveY = 100;
    dot.line = 1;
    shape.styleChange(dot, 2, 3);
    shape.straightEdge(1, 0).straightEdge(-1, 0);
    shape.endShape();

    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xFFFFFF));
    blocks.block(SWF_DEFINESHAPE, shape);
    for (int frame = 0; frame < 4; frame++) {
        Place plain;
        plain.flags = (frame ? PLACE_MOVE : PLACE_CHARACTER) | PLACE_MATRIX;
        plain.depth = 1;
        plain.id = 1;
        plain.matrix = translated(100 * frame, 100);
        blocks.block(SWF_PLACEOBJECT2, placeObject2(plain));
        if (frame == 0) {
            Place big = plain;
            big.depth = 2;
            big.matrix.hasScale = true;
            big.matrix.scaleX = big.matrix.scaleY = 4 << 16;
            blocks.block(SWF_PLACEOBJECT2, placeObject2(big));
            Place mask = plain;
            mask.flags |= PLACE_CLIP_DEPTH;
            mask.depth = 3;
            mask.clipDepth = 4;
            blocks.block(SWF_PLACEOBJECT2, placeObject2(mask));
            Place masked = plain;
            masked.depth = 4;
            masked.matrix = translated(500, 500);
            blocks.block(SWF_PLACEOBJECT2, placeObject2(masked));
        }
        Place stretched;
        stretched.flags = (frame ? PLACE_MOVE : PLACE_CHARACTER) | PLACE_MATRIX;
        stretched.depth = 5;
        stretched.id = 1;
        stretched.matrix = translated(3000, 2000);
        stretched.matrix.hasScale = true;
        stretched.matrix.scaleX = 3 << 16;
        stretched.matrix.scaleY = 1 << 15;
        stretched.matrix.hasRotate = true;
        stretched.matrix.rotateSkew0 = frame * 20000;
        stretched.matrix.rotateSkew1 = -frame * 20000;
        blocks.block(SWF_PLACEOBJECT2, placeObject2(stretched));
        blocks.block(SWF_SHOWFRAME, {});
    }
    blocks.block(SWF_END, {});
    return blocks;
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 3 && !strcmp(argv[1], "--actions"))
        return writeActionSeeds(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (argc != 2) {
        fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n"
                        "       make_fuzz_seeds --actions FOLDER [MOVIES...]\n");
        return 1;
    }
    const std::string folder = argv[1];
    SwfHeader plain;
    plain.frameCount = 3;
    SwfHeader compressed = plain;
    compressed.signature = "CWS";
    SwfWriter empty;
    empty.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    SwfHeader animated = plain;
    animated.frameCount = 6;
    SwfHeader animatedCompressed = animated;
    animatedCompressed.signature = "CWS";
    SwfHeader morphs = plain;
    morphs.frameCount = 4;
    SwfHeader buttons = plain;
    buttons.frameCount = 4;
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } seeds[] = {
        {"writer_empty.swf", swfMovie(plain, empty)},
        {"writer_empty_compressed.swf", swfMovie(compressed, empty)},
        {"writer_features.swf", swfMovie(plain, mainMovie())},
        {"writer_features_compressed.swf", swfMovie(compressed, mainMovie())},
        {"writer_animated.swf", swfMovie(animated, animatedMovie())},
        {"writer_animated_compressed.swf", swfMovie(animatedCompressed, animatedMovie())},
        {"writer_masks.swf", swfMovie(animated, maskedMovie())},
        {"writer_morphs.swf", swfMovie(morphs, morphMovie())},
        {"writer_bitmaps.swf", swfMovie(plain, bitmapsMovie())},
        {"writer_bitmaps_damaged.swf", swfMovie(plain, damagedBitmapsMovie())},
        {"writer_fonts.swf", swfMovie(plain, fontsMovie())},
        {"writer_fields.swf", swfMovie(plain, fieldsMovie())},
        {"writer_buttons.swf", swfMovie(buttons, buttonsMovie())},
        {"writer_sounds.swf", swfMovie(plain, soundsMovie())},
        {"writer_lines.swf", swfMovie(animated, linesMovie())},
        {"writer_imports.swf", swfMovie(plain, importsMovie())},
    };
    for (const auto &input : seeds) {
        if (!writeFile(folder + "/" + input.name, input.bytes)) {
            fprintf(stderr, "make_fuzz_seeds: cannot write %s/%s\n", folder.c_str(), input.name);
            return 1;
        }
    }
    printf("make_fuzz_seeds: %d plain copies of compressed movies\n", writePlainCopies(folder));
    return 0;
}
