// Fill styles, line styles and gradients, shared by shapes and morph shapes (code 46 reads the
// start and end styles together).
#include "yx_shape_reader.h"

#include "yx_bitmap_character.h"
#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_input_stream.h"
#include "yx_movie.h"
#include "yx_shape.h"
#include "yx_units.h"

namespace {

// Decides how many bytes a style takes: a morph style stores its values for the start and the end
// shape, so a wrong answer here puts the rest of the block out of step.
bool isMorph(int code) { return code == BLOCK_DEFINEMORPHSHAPE; }

// Colours take four bytes for these codes and three for the others. Morph colours carry alpha at
// both ends.
bool hasAlpha(int code) { return code == BLOCK_DEFINESHAPE3 || isMorph(code); }

uint32_t readColour(yxInputStream *s, bool withAlpha) {
    return withAlpha ? yxInputStream_readRGBA(s) : yxInputStream_readRGB(s);
}

// The count of a style array: one byte, 255 meaning that 16 bits follow.
int readStyleCount(yxInputStream *s) {
    // For example, a first byte of 12 gives 12 styles, while 255 followed by the 16-bit value 300
    // gives 300.
    int count = yxInputStream_readUInt8(s);
    if (count == 255) count = yxInputStream_readUInt16(s);
    return count;
}

// The SWF gradient square (-16384..16384 twips) becomes the fill space's -65280..65280.
yxMatrix gradientMatrix(yxMatrix m) {
    constexpr int32_t gradientScale = 13159;
    // Only the four scale and skew terms change; the translation is kept as read. The matrix is
    // passed by value, so the caller's own copy stays untouched.
    m.a = yxFixed_mul(m.a, gradientScale);
    m.b = yxFixed_mul(m.b, gradientScale);
    m.c = yxFixed_mul(m.c, gradientScale);
    m.d = yxFixed_mul(m.d, gradientScale);
    return m;
}

// Bitmap fill space has 1024 units per bitmap pixel, which is 20 twips.
yxMatrix bitmapMatrix(yxMatrix m) {
    // A bitmap drawn at its natural size has a scale of 20.0 in the file, one pixel being 20
    // twips, and becomes 1.0 here. The translation is not divided.
    m.a /= YX_TWIPS_PER_PIXEL;
    m.b /= YX_TWIPS_PER_PIXEL;
    m.c /= YX_TWIPS_PER_PIXEL;
    m.d /= YX_TWIPS_PER_PIXEL;
    return m;
}

// The bitmap fill for the id, or a transparent solid fill when there is no such bitmap.
void initBitmapFill(yxMovie *movie, yxFill *fill, int styleType, int bitmapId, yxMatrix m,
                    bool warn) {
    // The id is read as a signed 16-bit number, so 65535 in the file arrives as -1 and gives the
    // transparent fill without a warning.
    if (bitmapId < 0) {
        yxFill_initSolid(fill, 0);
        return;
    }
    yxCharacter *character = yxMovie_getCharacter(movie, bitmapId);
    // The type has to be checked before the cast below, because the dictionary holds characters of
    // several kinds under the same range of ids.
    if (!character || character->type != CHARACTER_BITMAP) {
        if (warn) yx_warning("Requested character id is not a bitmap");
        yxFill_initSolid(fill, 0);
        return;
    }
    yxImage *image = static_cast<yxBitmapCharacter *>(character)->image;
    int type = styleType == 0x40 ? FILL_BITMAP_REPEAT : FILL_BITMAP_CLIPPED;
    yxFill_initBitmap(fill, type, image, bitmapMatrix(m));
}

} // namespace

void readFillStyleArray(yxMovie *movie, yxInputStream *s, int code, yxShape *shape,
                        yxShape *endShape) {
    int count = readStyleCount(s);
    // The count comes from the file and may promise more styles than the block holds, so the loop
    // also stops at the block's end and the shape gets the styles read so far.
    for (int i = 0; i < count && yxInputStream_inBlock(s); ++i) {
        yxFill fill = {};
        yxFill endFill = {};
        // A morph code passes an end fill even when there is no end shape: the end values must
        // still be read, or the next style would start in the middle of this one.
        readFillStyle(movie, s, code, &fill, isMorph(code) ? &endFill : nullptr);
        yxShape_addFill(shape, &fill);
        // The local fill is released on every pass, and below the end fill too, whether or not
        // there was an end shape to add it to.
        yxFill_free(&fill);
        if (isMorph(code)) {
            if (endShape) yxShape_addFill(endShape, &endFill);
            yxFill_free(&endFill);
        }
    }
}

void readFillStyle(yxMovie *movie, yxInputStream *s, int code, yxFill *fill, yxFill *endFill) {
    // For a morph code the caller has to pass endFill. Without it the end values would stay unread
    // in the stream.
    bool morph = isMorph(code) && endFill;
    int type = yxInputStream_readUInt8(s);
    switch (type) {
    case 0x00: {
        yxFill_initSolid(fill, readColour(s, hasAlpha(code)));
        // The end colour directly follows the start colour, four bytes each.
        if (morph) yxFill_initSolid(endFill, yxInputStream_readRGBA(s));
        return;
    }
    case 0x10:
    case 0x12: {
        int fillType = type == 0x10 ? FILL_LINEAR : FILL_RADIAL;
        yxMatrix m = yxInputStream_readMatrix(s);
        if (morph) {
            // Both matrices come before the stops, so the end matrix must be read before
            // readMorphGradient.
            yxMatrix endM = yxInputStream_readMatrix(s);
            yxGradient *start = nullptr;
            yxGradient *end = nullptr;
            readMorphGradient(s, &start, &end);
            yxFill_initGradient(fill, fillType, start, gradientMatrix(m));
            yxFill_initGradient(endFill, fillType, end, gradientMatrix(endM));
        } else {
            // The new gradient is handed to the fill and not freed here.
            yxFill_initGradient(fill, fillType, readGradient(s, code), gradientMatrix(m));
        }
        return;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43: {
        // One id serves both ends of a morph; only the matrix is stored twice.
        int bitmapId = yxInputStream_readSInt16(s);
        yxMatrix m = yxInputStream_readMatrix(s);
        initBitmapFill(movie, fill, type, bitmapId, m, true);
        if (morph) {
            yxMatrix endM = yxInputStream_readMatrix(s);
            // No warning this time: the start fill has already reported the same id if it is not a
            // bitmap.
            initBitmapFill(movie, endFill, type, bitmapId, endM, false);
        }
        return;
    }
    default:
        yx_fatal("Unknown fill type: %i", type);
        // When the handler returns, the style becomes a transparent solid fill.
        yxFill_initSolid(fill, 0);
        if (morph) yxFill_initSolid(endFill, 0);
        return;
    }
}

void readLineStyleArray(yxInputStream *s, int code, std::vector<yxLineStyle> *styles,
                        std::vector<yxLineStyle> *endStyles) {
    styles->clear();
    // The end list is emptied for plain shapes too, so no end styles of an earlier call survive.
    if (endStyles) endStyles->clear();
    bool morph = isMorph(code);
    int count = readStyleCount(s);
    for (int i = 0; i < count && yxInputStream_inBlock(s); ++i) {
        int width = yxInputStream_readUInt16(s);
        // The file order is both widths, then both colours. The end values are read even when
        // endStyles is null, to keep the stream in step.
        int endWidth = morph ? yxInputStream_readUInt16(s) : 0;
        uint32_t colour = readColour(s, hasAlpha(code));
        uint32_t endColour = morph ? yxInputStream_readRGBA(s) : 0;
        styles->push_back(yxLineStyle{width, colour});
        // Pushed in the same pass as the start style, so the same index in both lists means the
        // same line.
        if (morph && endStyles) endStyles->push_back(yxLineStyle{endWidth, endColour});
    }
}

// Returns a new gradient that the caller has to pass on or free. A count of zero, or a block that
// ends early, gives a gradient with no or fewer stops, not null.
yxGradient *readGradient(yxInputStream *s, int code) {
    yxGradient *gradient = yxGradient_new();
    int count = yxInputStream_readUInt8(s);
    for (int i = 0; i < count && yxInputStream_inBlock(s); ++i) {
        int ratio = yxInputStream_readUInt8(s);
        // Morph codes are not tested here because their stops go through readMorphGradient.
        uint32_t colour = readColour(s, code == BLOCK_DEFINESHAPE3);
        yxGradient_addStop(gradient, colour, ratio);
    }
    return gradient;
}

void readMorphGradient(yxInputStream *s, yxGradient **startGradient, yxGradient **endGradient) {
    *startGradient = yxGradient_new();
    *endGradient = yxGradient_new();
    int count = yxInputStream_readUInt8(s);
    // Each pass takes ten bytes: ratio and RGBA for the start, then the same for the end. One stop
    // goes to each gradient, so both end up with the same number of stops and can be paired by
    // index.
    for (int i = 0; i < count && yxInputStream_inBlock(s); ++i) {
        int startRatio = yxInputStream_readUInt8(s);
        uint32_t startColour = yxInputStream_readRGBA(s);
        int endRatio = yxInputStream_readUInt8(s);
        uint32_t endColour = yxInputStream_readRGBA(s);
        yxGradient_addStop(*startGradient, startColour, startRatio);
        yxGradient_addStop(*endGradient, endColour, endRatio);
    }
}
