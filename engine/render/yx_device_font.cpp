// The device-font functions: fonts come from the process-wide cache; glyphs and metrics from the
// cache that made the font.
#include "yx_device_font.h"

#include "yx_device_font_cache.h"

yxDeviceFont *yxDeviceFont_get(const char *family) {
    return yxDeviceFontCache_process()->font(family);
}

const yxDeviceGlyph *yxDeviceFont_glyph(yxDeviceFont *font, uint32_t code) {
    return yxDeviceFontCache::glyphIn(font, code);
}

int32_t yxDeviceFont_ascent(const yxDeviceFont *font) { return yxDeviceFontCache::ascent(font); }

int32_t yxDeviceFont_descent(const yxDeviceFont *font) { return yxDeviceFontCache::descent(font); }
