// System fonts drawn through the engine: glyph outlines from FreeType become shapes that the
// rasteriser fills with the text colour, insides filled and counters empty; codes the default
// face lacks come from a face that has them; the cache bound and a system without fonts.
// Expected pixels come from the construction (a glyph's own outline box as FreeType reports it,
// FreeType's own rendering of the same outline), not from stored pixel values.
#include "raster_test_support.h"
#include "yx_device_font.h"
#include "yx_device_font_cache.h"
#include "yx_device_outline.h"
#include "yx_limits.h"
#include "yx_units.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int SIZE = 64; // image side in pixels

// Alpha of each pixel of a SIZE x SIZE image, row by row.
struct Coverage {
    std::vector<int> alpha = std::vector<int>(SIZE * SIZE, 0);
    int at(int x, int y) const {
        return x < 0 || y < 0 || x >= SIZE || y >= SIZE ? 0 : alpha[size_t(y * SIZE + x)];
    }
    int ink() const {
        return int(std::count_if(alpha.begin(), alpha.end(), [](int a) { return a > 0; }));
    }
};

// The shape drawn as a glyph of the height (twips as a fixed-point scale) with its origin at
// pixel (originX, originY), through instancing, a glyph fill and the rasteriser.
Coverage drawGlyph(const yxShape *shape, int height, int originX, int originY) {
    Coverage out;
    ImagePtr image(yxImage_new(SIZE, SIZE));
    const yxRect clip = yxRect_set(0, px(SIZE), 0, px(SIZE));
    yxImage_clearRect(image.get(), clip);
    InstancePtr instance(yxShapeInstance_new(shape));
    yxShapeInstance_setGlyphFill(instance.get(), 0x000000ff);
    yxShapeInstance_update(instance.get(), nullptr,
                           yxMatrix_init(height, 0, 0, height, px(originX), px(originY)));
    yxShapeInstance_render(instance.get(), image.get(), yxCXform_identity, clip);
    for (int y = 0; y < SIZE; y++)
        for (int x = 0; x < SIZE; x++)
            out.alpha[size_t(y * SIZE + x)] = int(yxImage_getRow(image.get(), y)[x] & 0xff);
    return out;
}

// Runs of ink (alpha above half) along a row or a column.
int inkRuns(const Coverage &c, bool alongRow, int line) {
    int runs = 0;
    bool inside = false;
    for (int i = 0; i < SIZE; i++) {
        const bool ink = (alongRow ? c.at(i, line) : c.at(line, i)) > 127;
        if (ink && !inside) runs++;
        inside = ink;
    }
    return runs;
}

// FreeType straight: the face fontconfig gives for the family and code, for what the tests
// compare against.
class FreeTypeFace {
public:
    explicit FreeTypeFace(uint32_t code, const char *family = "sans-serif") {
        FT_Init_FreeType(&library_);
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
        FcCharSet *charset = FcCharSetCreate();
        FcCharSetAddChar(charset, code);
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern *match = FcFontMatch(nullptr, pattern, &result);
        FcChar8 *file = nullptr;
        int index = 0;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            if (FT_New_Face(library_, reinterpret_cast<const char *>(file), index, &face_) != 0)
                face_ = nullptr;
        }
        if (face_ && FT_Get_Char_Index(face_, code) == 0) {
            FT_Done_Face(face_);
            face_ = nullptr;
        }
        if (match) FcPatternDestroy(match);
        FcCharSetDestroy(charset);
        FcPatternDestroy(pattern);
    }
    ~FreeTypeFace() {
        if (face_) FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FreeTypeFace(const FreeTypeFace &) = delete;
    FreeTypeFace &operator=(const FreeTypeFace &) = delete;

    FT_Face face() const { return face_; }

    // The glyph's outline box in font units.
    FT_BBox box(uint32_t code) const {
        FT_Load_Char(face_, code, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        FT_BBox box;
        FT_Outline_Get_CBox(&face_->glyph->outline, &box);
        return box;
    }

    // FreeType's own anti-aliased rendering at pixels per em, origin at (originX, originY).
    Coverage render(uint32_t code, int pixelsPerEm, int originX, int originY) const {
        Coverage out;
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixelsPerEm));
        if (FT_Load_Char(face_, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) return out;
        const FT_Bitmap &bitmap = face_->glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; row++)
            for (unsigned col = 0; col < bitmap.width; col++) {
                const int x = originX + face_->glyph->bitmap_left + int(col);
                const int y = originY - face_->glyph->bitmap_top + int(row);
                if (x >= 0 && y >= 0 && x < SIZE && y < SIZE)
                    out.alpha[size_t(y * SIZE + x)] = bitmap.buffer[row * bitmap.pitch + col];
            }
        return out;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// Pixels solid in one and clear in the other, as a share of the pixels inked in either.
double disagreement(const Coverage &a, const Coverage &b) {
    int inked = 0, opposite = 0;
    for (size_t i = 0; i < a.alpha.size(); i++) {
        if (a.alpha[i] > 0 || b.alpha[i] > 0) inked++;
        if ((a.alpha[i] >= 192 && b.alpha[i] <= 63) || (b.alpha[i] >= 192 && a.alpha[i] <= 63))
            opposite++;
    }
    return inked ? double(opposite) / inked : 0;
}

constexpr int HEIGHT = 48 * YX_TWIPS_PER_PIXEL; // a 48-pixel em

yxDeviceFont *sans() {
    yxDeviceFont *font = yxDeviceFont_get(nullptr);
    if (!font) ADD_FAILURE() << "no system font (install fonts-dejavu-core)";
    return font;
}

TEST(DeviceFont, CapitalIInksTheColumnsAndRowsOfItsOutlineBox) {
    yxDeviceFont *font = sans();
    ASSERT_NE(font, nullptr);
    const yxDeviceGlyph *glyph = yxDeviceFont_glyph(font, 'I');
    ASSERT_NE(glyph->shape, nullptr);
    FreeTypeFace ft('I');
    ASSERT_NE(ft.face(), nullptr);
    const FT_BBox box = ft.box('I');
    const double em = 48.0 / ft.face()->units_per_EM; // pixels per font unit
    const int originX = 8, baseline = 52;
    const Coverage c = drawGlyph(glyph->shape, HEIGHT, originX, baseline);
    const double left = originX + box.xMin * em, right = originX + box.xMax * em;
    const double top = baseline - box.yMax * em, bottom = baseline - box.yMin * em;
    for (int y = 0; y < SIZE; y++)
        for (int x = 0; x < SIZE; x++) {
            const bool outside = x + 1 <= left || x >= right || y + 1 <= top || y >= bottom;
            const bool inside =
                x >= left + 1 && x + 1 <= right - 1 && y >= top + 1 && y + 1 <= bottom - 1;
            if (outside) {
                EXPECT_EQ(c.at(x, y), 0) << "ink outside the box at " << x << "," << y;
            } else if (inside) {
                EXPECT_EQ(c.at(x, y), 255) << "a gap inside the stem at " << x << "," << y;
            }
        }
}

struct CounterCase {
    uint32_t code;
    bool alongRow; // through the middle row (else the middle column) of the outline box
    int runs;      // of ink met on the way across
};

class DeviceFontCounters : public testing::TestWithParam<CounterCase> {};

TEST_P(DeviceFontCounters, InsidesHaveInkAndCountersStayEmpty) {
    const CounterCase &k = GetParam();
    yxDeviceFont *font = sans();
    ASSERT_NE(font, nullptr);
    const yxDeviceGlyph *glyph = yxDeviceFont_glyph(font, k.code);
    ASSERT_NE(glyph->shape, nullptr);
    FreeTypeFace ft(k.code);
    ASSERT_NE(ft.face(), nullptr);
    const FT_BBox box = ft.box(k.code);
    const double em = 48.0 / ft.face()->units_per_EM;
    const int originX = 8, baseline = 52;
    const Coverage c = drawGlyph(glyph->shape, HEIGHT, originX, baseline);
    const int line = k.alongRow ? int(baseline - (box.yMin + box.yMax) / 2.0 * em)
                                : int(originX + (box.xMin + box.xMax) / 2.0 * em);
    EXPECT_EQ(inkRuns(c, k.alongRow, line), k.runs);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, DeviceFontCounters,
                         testing::Values(CounterCase{'o', true, 2}, CounterCase{'o', false, 2},
                                         CounterCase{'8', false, 3}, CounterCase{'e', false, 3},
                                         CounterCase{'B', false, 3}, CounterCase{'l', true, 1},
                                         CounterCase{'u', true, 2}));

// Every printable ASCII glyph and a few Chinese ones drawn by the engine cover what FreeType's
// own rasteriser covers: a side taken wrongly (an inside left empty, a counter or the space
// between two strokes filled) would put solid pixels against clear ones.
TEST(DeviceFont, GlyphsCoverWhatFreeTypeCovers) {
    yxDeviceFont *font = sans();
    ASSERT_NE(font, nullptr);
    std::vector<uint32_t> codes;
    for (uint32_t c = '!'; c <= '~'; c++)
        codes.push_back(c);
    for (uint32_t c : {0x4E2Du, 0x56FDu, 0x6C49u, 0x5B57u, 0x9F98u, 0x00E9u, 0x00C5u})
        codes.push_back(c);
    for (uint32_t code : codes) {
        const yxDeviceGlyph *glyph = yxDeviceFont_glyph(font, code);
        ASSERT_NE(glyph->shape, nullptr) << std::hex << code;
        FreeTypeFace ft(code);
        ASSERT_NE(ft.face(), nullptr) << std::hex << code;
        const Coverage ours = drawGlyph(glyph->shape, HEIGHT, 8, 48);
        const Coverage theirs = ft.render(code, 48, 8, 48);
        EXPECT_GT(ours.ink(), 0) << std::hex << code;
        EXPECT_LT(disagreement(ours, theirs), 0.03) << "code 0x" << std::hex << code;
    }
}

TEST(DeviceFont, ChineseComesFromAFaceThatHasItWithAFullWidthAdvance) {
    yxDeviceFont *font = sans();
    ASSERT_NE(font, nullptr);
    FreeTypeFace primary('a');
    ASSERT_NE(primary.face(), nullptr);
    if (FT_Get_Char_Index(primary.face(), 0x4E2D) != 0) GTEST_SKIP() << "the default face has 中";
    const yxDeviceGlyph *glyph = yxDeviceFont_glyph(font, 0x4E2D);
    ASSERT_NE(glyph->shape, nullptr) << "no Chinese face (install fonts-wqy-microhei)";
    const Coverage c = drawGlyph(glyph->shape, HEIGHT, 8, 52);
    EXPECT_GT(c.ink(), 100);
    const int32_t em = yxDeviceOutline_emUnits();
    EXPECT_GT(glyph->advance, em * 8 / 10);
    EXPECT_LT(glyph->advance, em * 12 / 10);
}

TEST(DeviceFont, SpaceHasNoShapeAndAnAdvance) {
    yxDeviceFont *font = sans();
    ASSERT_NE(font, nullptr);
    const yxDeviceGlyph *space = yxDeviceFont_glyph(font, ' ');
    EXPECT_EQ(space->shape, nullptr);
    EXPECT_GT(space->advance, 0);
    EXPECT_LT(space->advance, yxDeviceOutline_emUnits());
    EXPECT_GT(yxDeviceFont_ascent(font), yxDeviceOutline_emUnits() / 2);
    EXPECT_GT(yxDeviceFont_descent(font), 0);
}

TEST(DeviceFont, CodesNoFontHasGiveAnEmptyGlyph) {
    yxDeviceFont *font = sans();
    ASSERT_NE(font, nullptr);
    for (uint32_t code : {0x10FFFDu, 0x0FFFFEu, 0xFFFFFFFFu}) {
        const yxDeviceGlyph *glyph = yxDeviceFont_glyph(font, code);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->shape, nullptr) << std::hex << code;
        EXPECT_EQ(yxDeviceFont_glyph(font, code), glyph); // remembered
    }
}

TEST(DeviceFont, FamiliesGiveOneFontEachAndGlyphsAreKept) {
    yxDeviceFont *font = sans();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(yxDeviceFont_get("_sans"), font);
    EXPECT_EQ(yxDeviceFont_get("sans-serif"), font);
    EXPECT_NE(yxDeviceFont_get("Arial"), nullptr); // an unknown name still gives a face
    EXPECT_EQ(yxDeviceFont_glyph(font, 'a'), yxDeviceFont_glyph(font, 'a'));
    EXPECT_EQ(yxDeviceFont_glyph(font, 'a')->shape, yxDeviceFont_glyph(font, 'a')->shape);
}

// A cache of its own starts empty, and past its bound gives empty glyphs with one warning; its
// faces and shapes go with it (the sanitizer build checks that nothing is left behind).
TEST(DeviceFont, AFreshCacheStopsKeepingGlyphsAtItsBound) {
    CapturedMessages messages;
    yxDeviceFontCache cache;
    yxDeviceFont *font = cache.font(nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(cache.glyphCount(), 0);
    const yxDeviceGlyph *a = cache.glyph(font, 'a');
    ASSERT_NE(a->shape, nullptr);
    EXPECT_NE(a, yxDeviceFont_glyph(yxDeviceFont_get(nullptr), 'a')); // not the process's
    EXPECT_EQ(yxDeviceFontCache::glyphIn(font, 'a'), a);
    // Chinese codes: each its own glyph.
    uint32_t code = 0x4E00;
    while (cache.glyphCount() < MAX_DEVICE_GLYPHS && code < 0xA000)
        cache.glyph(font, code++);
    if (cache.glyphCount() < MAX_DEVICE_GLYPHS) GTEST_SKIP() << "too few glyphs installed";
    EXPECT_TRUE(messages.warnings().empty());
    const yxDeviceGlyph *past = cache.glyph(font, code++);
    EXPECT_EQ(past->shape, nullptr);
    cache.glyph(font, code++);
    EXPECT_EQ(cache.glyphCount(), MAX_DEVICE_GLYPHS);
    ASSERT_EQ(messages.warnings().size(), 1u);
    EXPECT_NE(messages.warnings()[0].find("system-font glyphs"), std::string::npos);
    // What was kept stays as it was.
    EXPECT_EQ(cache.glyph(font, 'a'), a);
}

TEST(DeviceFont, NoFontsAtAllGiveANullFontThatDrawsNothing) {
    CapturedMessages messages;
    FcConfig *empty = FcConfigCreate();
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(
        empty,
        reinterpret_cast<const FcChar8 *>("<?xml version=\"1.0\"?><fontconfig></fontconfig>"),
        FcTrue));
    FcConfigBuildFonts(empty);
    {
        yxDeviceFontCache cache(empty);
        EXPECT_EQ(cache.font(nullptr), nullptr);
        EXPECT_EQ(cache.font("Arial"), nullptr);
        EXPECT_EQ(cache.font(nullptr), nullptr); // asked once
        const yxDeviceGlyph *glyph = yxDeviceFont_glyph(nullptr, 'a');
        EXPECT_EQ(glyph->shape, nullptr);
        EXPECT_EQ(glyph->advance, 0);
        EXPECT_EQ(yxDeviceFont_ascent(nullptr), 0);
        EXPECT_EQ(messages.warnings().size(), 2u);
    }
    FcConfigDestroy(empty);
}

// A face with cubic outlines (CFF), when one is installed.
TEST(DeviceFont, CubicOutlineFontDrawsLikeFreeType) {
    ASSERT_NE(sans(), nullptr); // fontconfig loads its configuration through the engine
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8 *>("CFF"));
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *set = FcFontList(nullptr, pattern, objects);
    std::string family;
    FcChar8 *name = nullptr;
    if (set && set->nfont > 0 &&
        FcPatternGetString(set->fonts[0], FC_FAMILY, 0, &name) == FcResultMatch)
        family = reinterpret_cast<const char *>(name);
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (family.empty()) GTEST_SKIP() << "no font with cubic outlines installed";
    yxDeviceFont *font = yxDeviceFont_get(family.c_str());
    ASSERT_NE(font, nullptr);
    for (uint32_t code : {'o', 'e', 'S', 'g'}) {
        const yxDeviceGlyph *glyph = yxDeviceFont_glyph(font, code);
        ASSERT_NE(glyph->shape, nullptr);
        FreeTypeFace ft(code, family.c_str());
        ASSERT_NE(ft.face(), nullptr);
        EXPECT_LT(disagreement(drawGlyph(glyph->shape, HEIGHT, 8, 48), ft.render(code, 48, 8, 48)),
                  0.03);
    }
}

// Outlines made by hand, in font units of a 1000-unit em.

struct OutlineData {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contourEnds;
    FT_Outline outline{};

    void contour(const std::vector<std::pair<FT_Vector, char>> &ps) {
        for (const auto &[p, tag] : ps) {
            points.push_back(p);
            tags.push_back(tag);
        }
        contourEnds.push_back(short(points.size() - 1));
    }
    const FT_Outline *get() {
        outline.n_points = short(points.size());
        outline.n_contours = short(contourEnds.size());
        outline.points = points.data();
        outline.tags = tags.data();
        outline.contours = contourEnds.data();
        outline.flags = 0;
        return &outline;
    }
};

constexpr char ON = FT_CURVE_TAG_ON;
constexpr char CUBIC = FT_CURVE_TAG_CUBIC;

// A square ring: an outer square of 800 units and a hole of 400, in the direction TrueType
// uses (outer contours clockwise, y up) or reversed (as PostScript outlines run).
OutlineData squareRing(bool trueTypeDirection) {
    auto square = [](FT_Pos x0, FT_Pos y0, FT_Pos x1, FT_Pos y1, bool clockwise) {
        std::vector<std::pair<FT_Vector, char>> ps = {
            {{x0, y0}, ON}, {{x0, y1}, ON}, {{x1, y1}, ON}, {{x1, y0}, ON}};
        if (!clockwise) std::reverse(ps.begin() + 1, ps.end());
        return ps;
    };
    OutlineData d;
    d.contour(square(100, 0, 900, 800, trueTypeDirection));
    d.contour(square(300, 200, 700, 600, !trueTypeDirection));
    return d;
}

TEST(DeviceOutline, EitherDirectionFillsTheRingAndLeavesTheHole) {
    for (bool trueType : {true, false}) {
        OutlineData d = squareRing(trueType);
        ShapePtr shape(yxDeviceOutline_toShape(d.get(), 1000));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->vertices[0].type, trueType ? VERTEX_FILL1 : VERTEX_FILL0);
        EXPECT_EQ(shape->vertices[0].x, 0);
        // A 50-pixel em: the ring spans 5..45 px across and 10..50 px down from the top.
        const Coverage c = drawGlyph(shape.get(), 50 * YX_TWIPS_PER_PIXEL, 0, 50);
        EXPECT_EQ(c.at(7, 30), 255) << trueType;  // the ring's left side
        EXPECT_EQ(c.at(25, 30), 0) << trueType;   // the hole
        EXPECT_EQ(c.at(25, 45), 255) << trueType; // the ring's bottom
        EXPECT_EQ(c.at(2, 30), 0) << trueType;    // outside
        // Solid inside the ring less a pixel on each of its edges, nothing beyond a pixel.
        int solid = 0;
        for (int a : c.alpha)
            solid += a == 255;
        EXPECT_GE(solid, 38 * 38 - 22 * 22) << trueType;
        EXPECT_LE(c.ink(), 42 * 42 - 18 * 18) << trueType;
    }
}

TEST(DeviceOutline, FontUnitsBecomeGlyphSpaceWithYNegated) {
    OutlineData d = squareRing(true);
    ShapePtr shape(yxDeviceOutline_toShape(d.get(), 1000));
    ASSERT_NE(shape, nullptr);
    const int32_t em = yxDeviceOutline_emUnits();
    EXPECT_EQ(em, yx_twipsToUnits(1024));
    EXPECT_EQ(shape->bounds.xMin, yxDeviceOutline_toGlyphSpace(100, 1000));
    EXPECT_EQ(shape->bounds.xMax, yxDeviceOutline_toGlyphSpace(900, 1000));
    EXPECT_EQ(shape->bounds.yMin, -yxDeviceOutline_toGlyphSpace(800, 1000));
    EXPECT_EQ(shape->bounds.yMax, 0);
    EXPECT_EQ(yxDeviceOutline_toGlyphSpace(1000, 1000), em);
    EXPECT_EQ(yxDeviceOutline_toGlyphSpace(1000, 0), 0);
    // Empty outlines and ems give no shape.
    OutlineData none;
    EXPECT_EQ(yxDeviceOutline_toShape(none.get(), 1000), nullptr);
    EXPECT_EQ(yxDeviceOutline_toShape(d.get(), 0), nullptr);
}

struct DPoint {
    double x, y;
};

DPoint cubicAt(const DPoint p[4], double t) {
    const double u = 1 - t;
    return {
        u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
        u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
}

// A contour of one line and one strongly bent cubic: the cubic becomes quadratics only, each
// lying within the tolerance (and the rounding to whole units) of the cubic.
TEST(DeviceOutline, CubicsBecomeQuadraticsCloseToThem) {
    OutlineData d;
    d.contour({{{0, 0}, ON}, {{0, 900}, CUBIC}, {{1000, -300}, CUBIC}, {{1000, 700}, ON}});
    ShapePtr shape(yxDeviceOutline_toShape(d.get(), 1000));
    ASSERT_NE(shape, nullptr);
    const double s = double(yxDeviceOutline_emUnits()) / 1000;
    const DPoint cubic[4] = {{0, 0}, {0, -900 * s}, {1000 * s, 300 * s}, {1000 * s, -700 * s}};
    // Dense points of the cubic, to measure the distance to.
    std::vector<DPoint> dense;
    for (int i = 0; i <= 2000; i++)
        dense.push_back(cubicAt(cubic, i / 2000.0));
    // To the nearest segment of the dense polyline.
    auto distance = [&](DPoint q) {
        double best = 1e30;
        for (size_t i = 0; i + 1 < dense.size(); i++) {
            const DPoint a = dense[i], b = dense[i + 1];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double len = dx * dx + dy * dy;
            double t = len > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / len : 0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(a.x + t * dx - q.x, a.y + t * dy - q.y));
        }
        return best;
    };
    int curves = 0;
    DPoint pen{0, 0}, lastEnd{0, 0};
    double worst = 0;
    for (const yxVertex &v : shape->vertices) {
        if (v.type == VERTEX_MOVE) pen = {double(v.x), double(v.y)};
        if (v.type == VERTEX_LINE) {
            pen = {double(v.x), double(v.y)};
            continue; // the closing line back to the start
        }
        if (v.type != VERTEX_CURVE) continue;
        curves++;
        for (int i = 0; i <= 20; i++) {
            const double t = i / 20.0, u = 1 - t;
            const DPoint q = {u * u * pen.x + 2 * u * t * v.x + t * t * v.ax,
                              u * u * pen.y + 2 * u * t * v.y + t * t * v.ay};
            worst = std::max(worst, distance(q));
        }
        pen = {double(v.ax), double(v.ay)};
        lastEnd = pen;
    }
    EXPECT_GT(curves, 1);
    EXPECT_LT(curves, 64);
    EXPECT_LT(worst, DEVICE_CUBIC_TOLERANCE + 2);
    // The last quadratic ends on the cubic's end point exactly.
    EXPECT_EQ(lastEnd.x, std::lround(1000 * s));
    EXPECT_EQ(lastEnd.y, std::lround(-700 * s));
}

// Segments of no length (a contour closed onto its own first point) are left out: the
// rasteriser takes a layer's topmost edge to tell inside from outside.
TEST(DeviceOutline, SegmentsOfNoLengthAreLeftOut) {
    OutlineData d;
    d.contour({{{100, 0}, ON},
               {{100, 800}, ON},
               {{100, 800}, ON},
               {{900, 800}, ON},
               {{900, 0}, ON},
               {{100, 0}, ON}});
    ShapePtr shape(yxDeviceOutline_toShape(d.get(), 1000));
    ASSERT_NE(shape, nullptr);
    int lines = 0;
    for (const yxVertex &v : shape->vertices)
        lines += v.type == VERTEX_LINE;
    EXPECT_EQ(lines, 4);
}

} // namespace
