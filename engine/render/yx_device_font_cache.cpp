// The device-font store: fontconfig finds the file for a family name and, for a code that face
// lacks, the faces that have it; FreeType opens each file once and loads each glyph's outline
// once, which becomes a shape kept for the cache's life.
#include "yx_device_font_cache.h"

#include "yx_device_outline.h"
#include "yx_diagnostics.h"
#include "yx_limits.h"
#include "yx_shape.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YX_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define YX_LEAK_CHECKED 1
#endif
#ifdef YX_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

struct yxDeviceFontCache::Face {
    FT_Face face = nullptr;
    int id = 0;         // its place in the order the cache opened faces
    int unitsPerEm = 0; // > 0
};

struct yxDeviceFont {
    yxDeviceFontCache *cache = nullptr;
    yxDeviceFontCache::Face *face = nullptr; // the face fontconfig matched for the family
    FcPattern *pattern = nullptr;            // the request, for the fallback search (owned)
    FcFontSet *fallbacks = nullptr;          // made at the first code the face lacks (owned)
    bool fallbacksSearched = false;
    std::unordered_map<uint32_t, const yxDeviceGlyph *> codes; // resolved so far
    yxDeviceGlyph missing;                                     // a code no font has
    int32_t ascent = 0, descent = 0;
};

namespace {

// Codes one font remembers: every code of Unicode would be 1.1 million entries; past the bound
// codes are still resolved, only not remembered.
constexpr size_t MAX_REMEMBERED_CODES = 4 * MAX_DEVICE_GLYPHS;
constexpr uint32_t LOAD_FLAGS = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// The generic families movies name ("_sans", "_serif", "_typewriter") as fontconfig calls them;
// no name asks for the default face.
const char *familyForFontconfig(const char *family) {
    if (!family || !*family || std::strcmp(family, "_sans") == 0) return "sans-serif";
    if (std::strcmp(family, "_serif") == 0) return "serif";
    if (std::strcmp(family, "_typewriter") == 0) return "monospace";
    return family;
}

FT_Library libraryOf(void *library) { return static_cast<FT_Library>(library); }

const yxDeviceGlyph noGlyph{};

// fontconfig keeps the values of its patterns (and of the configuration it loads at its first
// call, which lives for the process) at offsets from the pattern rather than through pointers,
// so a leak checker takes the memory of every pattern still alive at exit for lost. What
// fontconfig allocates inside these calls is left out of the check; the patterns and font sets
// the cache owns are still destroyed with it.
class FontconfigCall {
public:
#ifdef YX_LEAK_CHECKED
    FontconfigCall() { __lsan_disable(); }
    ~FontconfigCall() { __lsan_enable(); }
#else
    FontconfigCall() {}
#endif
    FontconfigCall(const FontconfigCall &) = delete;
    FontconfigCall &operator=(const FontconfigCall &) = delete;
};

} // namespace

yxDeviceFontCache::yxDeviceFontCache(FcConfig *config) : config_(config) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        yx_warning("FreeType cannot start: text fields without glyph outlines draw nothing");
        library = nullptr;
    }
    library_ = library;
}

yxDeviceFontCache::~yxDeviceFontCache() {
    for (auto &[family, font] : fonts_) {
        if (!font) continue;
        if (font->fallbacks) FcFontSetDestroy(font->fallbacks);
        if (font->pattern) FcPatternDestroy(font->pattern);
    }
    for (yxShape *shape : shapes_)
        yxShape_destroy(shape);
    for (auto &[key, face] : faces_)
        FT_Done_Face(face->face);
    if (library_) FT_Done_FreeType(libraryOf(library_));
}

yxDeviceFontCache::Face *yxDeviceFontCache::face(const char *file, int index) {
    if (!library_ || !file) return nullptr;
    const auto key = std::make_pair(std::string(file), index);
    const auto found = faces_.find(key);
    if (found != faces_.end()) return found->second.get();
    FT_Face ftFace = nullptr;
    std::unique_ptr<Face> face;
    if (FT_New_Face(libraryOf(library_), file, index, &ftFace) == 0) {
        if (FT_IS_SCALABLE(ftFace) && ftFace->units_per_EM > 0) {
            face = std::make_unique<Face>();
            face->face = ftFace;
            face->id = static_cast<int>(faces_.size());
            face->unitsPerEm = ftFace->units_per_EM;
        } else {
            FT_Done_Face(ftFace);
        }
    }
    if (!face) yx_warning("cannot use the font file %s (face %d)", file, index);
    // A file that cannot be used is remembered as such, and not opened again.
    Face *result = face.get();
    faces_[key] = std::move(face);
    return result;
}

yxDeviceFont *yxDeviceFontCache::font(const char *family) {
    const char *name = familyForFontconfig(family);
    const auto found = fonts_.find(name);
    if (found != fonts_.end()) return found->second.get();
    std::unique_ptr<yxDeviceFont> font;
    FontconfigCall call;
    FcPattern *pattern = FcPatternCreate();
    if (pattern) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name));
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern *match = FcFontMatch(config_, pattern, &result);
        FcChar8 *file = nullptr;
        int index = 0;
        Face *face = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            face = this->face(reinterpret_cast<const char *>(file), index);
        }
        if (match) FcPatternDestroy(match);
        if (face) {
            font = std::make_unique<yxDeviceFont>();
            font->cache = this;
            font->face = face;
            font->pattern = pattern;
            pattern = nullptr;
            FT_Face f = face->face;
            font->ascent = yxDeviceOutline_toGlyphSpace(f->ascender, face->unitsPerEm);
            font->descent = yxDeviceOutline_toGlyphSpace(-int64_t{f->descender}, face->unitsPerEm);
            if (FT_Load_Glyph(f, 0, LOAD_FLAGS) == 0)
                font->missing.advance =
                    yxDeviceOutline_toGlyphSpace(f->glyph->advance.x, face->unitsPerEm);
        }
        if (pattern) FcPatternDestroy(pattern);
    }
    if (!font) yx_warning("no system font for \"%s\": text fields in it draw nothing", name);
    yxDeviceFont *result = font.get();
    fonts_[name] = std::move(font);
    return result;
}

const yxDeviceGlyph *yxDeviceFontCache::glyphOf(Face *face, unsigned glyphIndex) {
    const uint64_t key = uint64_t(static_cast<uint32_t>(face->id)) << 32 | glyphIndex;
    const auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second.get();
    if (glyphs_.size() >= static_cast<size_t>(MAX_DEVICE_GLYPHS)) {
        if (!limitReported_)
            yx_warning("More than %d system-font glyphs: further glyphs are drawn empty",
                       MAX_DEVICE_GLYPHS);
        limitReported_ = true;
        return nullptr;
    }
    auto glyph = std::make_unique<yxDeviceGlyph>();
    FT_Face f = face->face;
    if (FT_Load_Glyph(f, glyphIndex, LOAD_FLAGS) == 0) {
        glyph->advance = yxDeviceOutline_toGlyphSpace(f->glyph->advance.x, face->unitsPerEm);
        if (f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            yxShape *shape = yxDeviceOutline_toShape(&f->glyph->outline, face->unitsPerEm);
            if (shape) {
                shapes_.push_back(shape);
                glyph->shape = shape;
            }
        }
    }
    const yxDeviceGlyph *result = glyph.get();
    glyphs_[key] = std::move(glyph);
    return result;
}

// The first face of fontconfig's list for the family (best first, each adding codes the ones
// before it lack) whose character set has the code.
const yxDeviceGlyph *yxDeviceFontCache::fallback(yxDeviceFont *font, uint32_t code) {
    if (!font->fallbacksSearched) {
        FontconfigCall call;
        font->fallbacksSearched = true;
        FcResult result = FcResultNoMatch;
        font->fallbacks = FcFontSort(config_, font->pattern, FcTrue, nullptr, &result);
    }
    if (!font->fallbacks) return nullptr;
    for (int i = 0; i < font->fallbacks->nfont; i++) {
        FcPattern *candidate = font->fallbacks->fonts[i];
        FcCharSet *charset = nullptr;
        if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, code))
            continue;
        FcChar8 *file = nullptr;
        int index = 0;
        if (FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch) continue;
        if (FcPatternGetInteger(candidate, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        Face *face = this->face(reinterpret_cast<const char *>(file), index);
        if (!face || face == font->face) continue;
        const FT_UInt glyphIndex = FT_Get_Char_Index(face->face, code);
        if (glyphIndex != 0) return glyphOf(face, glyphIndex);
    }
    return nullptr;
}

const yxDeviceGlyph *yxDeviceFontCache::glyph(yxDeviceFont *font, uint32_t code) {
    if (!font) return &noGlyph;
    const auto found = font->codes.find(code);
    if (found != font->codes.end()) return found->second;
    const FT_UInt glyphIndex = FT_Get_Char_Index(font->face->face, code);
    const yxDeviceGlyph *glyph =
        glyphIndex != 0 ? glyphOf(font->face, glyphIndex) : fallback(font, code);
    if (!glyph) glyph = &font->missing;
    if (font->codes.size() < MAX_REMEMBERED_CODES) font->codes.emplace(code, glyph);
    return glyph;
}

const yxDeviceGlyph *yxDeviceFontCache::glyphIn(yxDeviceFont *font, uint32_t code) {
    return font ? font->cache->glyph(font, code) : &noGlyph;
}

int32_t yxDeviceFontCache::ascent(const yxDeviceFont *font) { return font ? font->ascent : 0; }

int32_t yxDeviceFontCache::descent(const yxDeviceFont *font) { return font ? font->descent : 0; }

yxDeviceFontCache *yxDeviceFontCache_process() {
    // Never destroyed: glyph shapes handed out stay valid until the process ends.
    static yxDeviceFontCache *cache = new yxDeviceFontCache();
    return cache;
}
