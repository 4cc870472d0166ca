// Drawing quality. Low is the engine's own drawing for a small screen: every line a one-pixel
// stroke whatever its width, fills by the sides each edge names. High draws what desktop players
// draw: lines as wide as authored (round joins and caps), and each fill style's region by the
// odd-crossing rule (device-font glyphs, which come from TrueType outlines, by the non-zero
// rule).
//
// The setting is read when a shape instance builds its edges, so it applies to the next build;
// an instance built for the other quality rebuilds at its next update. The engine is
// single-threaded: the player sets it for the duration of each of its renders.
#pragma once

enum yxQuality {
    YX_QUALITY_LOW = 0,
    YX_QUALITY_HIGH = 1,
};

void yxRender_setQuality(yxQuality quality);
yxQuality yxRender_getQuality();
// "low" or "high": true and the value set; anything else: false, the value untouched.
bool yxQuality_parse(const char *name, yxQuality *quality);
const char *yxQuality_name(yxQuality quality);

// Sets the drawing quality until the end of the scope, then puts back what was set before.
class yxQualityScope {
public:
    explicit yxQualityScope(yxQuality quality) : saved_(yxRender_getQuality()) {
        yxRender_setQuality(quality);
    }
    ~yxQualityScope() { yxRender_setQuality(saved_); }
    yxQualityScope(const yxQualityScope &) = delete;
    yxQualityScope &operator=(const yxQualityScope &) = delete;

private:
    yxQuality saved_;
};
