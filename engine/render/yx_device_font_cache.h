// The store behind yx_device_font.h: FreeType, the faces it has opened (one per font file and
// face index), the fonts by family name with the codes they have resolved, and every glyph
// converted to a shape (one per face and glyph index). The process has one
// (yxDeviceFontCache_process); a benchmark or a test may make its own, which starts empty and
// frees its faces and shapes when it is destroyed.
#pragma once

#include "yx_device_font.h"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class yxDeviceFontCache {
public:
    // config: the fontconfig configuration to search (not owned; it must outlive the cache);
    // null for the current one.
    explicit yxDeviceFontCache(FcConfig *config = nullptr);
    ~yxDeviceFontCache();
    yxDeviceFontCache(const yxDeviceFontCache &) = delete;
    yxDeviceFontCache &operator=(const yxDeviceFontCache &) = delete;

    // As yxDeviceFont_get and yxDeviceFont_glyph, for the fonts of this cache.
    yxDeviceFont *font(const char *family);
    const yxDeviceGlyph *glyph(yxDeviceFont *font, uint32_t code);
    // Glyph records kept (each with its shape, if it has ink).
    int glyphCount() const { return static_cast<int>(glyphs_.size()); }

    // For a font of any cache (null: an empty glyph, and 0).
    static const yxDeviceGlyph *glyphIn(yxDeviceFont *font, uint32_t code);
    static int32_t ascent(const yxDeviceFont *font);
    static int32_t descent(const yxDeviceFont *font);

    // An opened face (defined with the cache).
    struct Face;

private:
    Face *face(const char *file, int index);
    const yxDeviceGlyph *glyphOf(Face *face, unsigned glyphIndex);
    const yxDeviceGlyph *fallback(yxDeviceFont *font, uint32_t code);

    FcConfig *config_;
    void *library_ = nullptr; // FT_Library
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
    std::map<std::string, std::unique_ptr<yxDeviceFont>> fonts_; // null: fontconfig found none
    std::unordered_map<uint64_t, std::unique_ptr<yxDeviceGlyph>> glyphs_;
    std::vector<yxShape *> shapes_; // owned
    bool limitReported_ = false;
};

// The cache the yxDeviceFont functions use, made at the first call and kept for the process.
yxDeviceFontCache *yxDeviceFontCache_process();
