// The transform properties scripts read and write on a clip. The placed matrix stays as the
// timeline left it apart from its translation; scripts change the script scale, rotation,
// translation and colour transform, and from then on the timeline no longer moves the clip.
#include "yx_movie_clip.h"

#include "yx_units.h"

#include <cmath>

namespace {

// The placed matrix's scale along its x and y axes.
double placedXScale(const yxMovieClip *clip) {
    return std::hypot(yx_fixedToDouble(clip->matrix.a), yx_fixedToDouble(clip->matrix.c));
}

double placedYScale(const yxMovieClip *clip) {
    return std::hypot(yx_fixedToDouble(clip->matrix.b), yx_fixedToDouble(clip->matrix.d));
}

void changedByScript(yxMovieClip *clip) {
    clip->clipFlags &= ~CLIP_FOLLOWS_TIMELINE;
    yxMovieClip_updateTransform(clip);
}

// A script factor from a wanted scale over the placed one; a degenerate placed matrix leaves
// the factor alone instead of storing an infinity.
void setFactor(float *factor, double wanted, double placed) {
    const double f = wanted / placed;
    if (std::isfinite(f)) *factor = static_cast<float>(f);
}

} // namespace

double yxMovieClip_getX(const yxMovieClip *clip) { return clip->matrix.tx; }

double yxMovieClip_getY(const yxMovieClip *clip) { return clip->matrix.ty; }

void yxMovieClip_setX(yxMovieClip *clip, int32_t x) {
    clip->matrix.tx = x;
    changedByScript(clip);
}

void yxMovieClip_setY(yxMovieClip *clip, int32_t y) {
    clip->matrix.ty = y;
    changedByScript(clip);
}

void yxMovieClip_moveBy(yxMovieClip *clip, int32_t dx, int32_t dy) {
    clip->matrix.tx = static_cast<int32_t>(static_cast<uint32_t>(clip->matrix.tx) + dx);
    clip->matrix.ty = static_cast<int32_t>(static_cast<uint32_t>(clip->matrix.ty) + dy);
    changedByScript(clip);
}

double yxMovieClip_getXScale(const yxMovieClip *clip) { return placedXScale(clip) * clip->xScale; }

double yxMovieClip_getYScale(const yxMovieClip *clip) { return placedYScale(clip) * clip->yScale; }

void yxMovieClip_setXScale(yxMovieClip *clip, double scale) {
    setFactor(&clip->xScale, scale, placedXScale(clip));
    changedByScript(clip);
}

void yxMovieClip_setYScale(yxMovieClip *clip, double scale) {
    setFactor(&clip->yScale, scale, placedYScale(clip));
    changedByScript(clip);
}

double yxMovieClip_getRotation(const yxMovieClip *clip) {
    return clip->rotation + std::atan2(clip->matrix.c, clip->matrix.a);
}

void yxMovieClip_setRotation(yxMovieClip *clip, double radians) {
    const double r = radians - std::atan2(clip->matrix.c, clip->matrix.a);
    if (std::isfinite(r)) clip->rotation = static_cast<float>(r);
    changedByScript(clip);
}

double yxMovieClip_getWidth(const yxMovieClip *clip) { return yxRect_width(clip->bounds); }

double yxMovieClip_getHeight(const yxMovieClip *clip) { return yxRect_height(clip->bounds); }

void yxMovieClip_setWidth(yxMovieClip *clip, double width) {
    const double w = yxRect_width(clip->bounds);
    if (w == 0) return;
    yxMovieClip_setXScale(clip, width / w);
}

void yxMovieClip_setHeight(yxMovieClip *clip, double height) {
    const double h = yxRect_height(clip->bounds);
    if (h == 0) return;
    yxMovieClip_setYScale(clip, height / h);
}

// Alpha is the colour transform's multiplier, 8.8 fixed point like every multiplier (256 is
// 1.0): read and written on that scale, an untouched clip reads 1.0 (not 256/255) and a script
// setting 1.0 gets the identity back. A change is drawn: the clip is marked changed.
double yxMovieClip_getAlpha(const yxMovieClip *clip) { return clip->cxform.aMult / 256.0; }

void yxMovieClip_setAlpha(yxMovieClip *clip, double alpha) {
    clip->clipFlags &= ~CLIP_FOLLOWS_TIMELINE;
    const double v = std::rint(alpha * 256);
    // Kept in the 16-bit field: out-of-range values wrap as a 16-bit store does.
    const long long bits = std::isfinite(v) && std::fabs(v) < 1e15 ? static_cast<long long>(v) : 0;
    const int16_t aMult = static_cast<int16_t>(static_cast<uint16_t>(bits & 0xffff));
    if (aMult == clip->cxform.aMult) return;
    clip->cxform.aMult = aMult;
    yxDrawable_markChanged(clip);
}

int yxMovieClip_getVisible(const yxMovieClip *clip) {
    return (clip->clipFlags & CLIP_VISIBLE) != 0;
}

// Showing or hiding a clip is drawn: the clip is marked changed, so its area (the old one when
// it is hidden) is redrawn.
void yxMovieClip_setVisible(yxMovieClip *clip, int visible) {
    const int flags = visible ? clip->clipFlags | CLIP_VISIBLE : clip->clipFlags & ~CLIP_VISIBLE;
    if (flags == clip->clipFlags) return;
    clip->clipFlags = flags;
    yxDrawable_markChanged(clip);
}
