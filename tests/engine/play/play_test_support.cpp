/*
 * Builds small SWF movies in memory and plays them through a player. The block functions return a
 * writer holding one finished block, so callers join them with raw() in playing order, and movie()
 * puts the header in front and the End block behind. TestPlayer writes those bytes to a temporary
 * file, gives file and image to a player and prepares it; each cycle() then advances, runs actions
 * and renders. Messages gathers warnings in one static list shared by its instances, while Traces
 * collects into its own lines.
 */
#include "play_test_support.h"

#include "yx_action_object.h"

#include "yx_diagnostics.h"
#include "yx_engine.h"
#include "yx_image.h"
#include "yx_player.h"

#include <algorithm>

SwfWriter rectShape(int id, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    SwfWriter body;
    // The bounds go in as both x values and then both y values, unlike the corner order of the
    // parameters.
    body.u16(id).rect(x0, x1, y0, y1);
    body.styleCount(1).solidFill(colour, true).styleCount(0);
    // Fill indexes take one bit and line indexes none, enough for one fill style and no line
    // style. The 1 and 0 given to styleChange below must match these widths.
    body.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = x0;
    start.moveY = y0;
    // The outline runs right, down, left, up, which keeps the inside on its right-hand side, the
    // side fill1 paints.
    start.fill1 = 1;
    body.styleChange(start, 1, 0);
    // Edges are relative steps; the four add up to zero, so the outline closes where it began.
    body.straightEdge(x1 - x0, 0).straightEdge(0, y1 - y0).straightEdge(x0 - x1, 0);
    body.straightEdge(0, y0 - y1).endShape();
    return SwfWriter().block(SWF_DEFINESHAPE3, body);
}

SwfWriter gradientRectShape(int id, int type, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                            const std::vector<SwfGradientStop> &stops) {
    SwfMatrix m;
    m.hasScale = true;
    // The gradient square is 32768 twips wide; scale it onto the rectangle (16.16 fixed point).
    m.scaleX = static_cast<int32_t>(static_cast<int64_t>(x1 - x0) * 65536 / 32768);
    // The product is taken in 64 bits because a span of 32768 twips or more would overflow 32. A
    // height of 800 twips gives 1600.
    m.scaleY = static_cast<int32_t>(static_cast<int64_t>(y1 - y0) * 65536 / 32768);
    // The gradient square is centred on its origin, so it moves to the middle of the rectangle:
    // 0..4000 twips gives 2000.
    m.translateX = (x0 + x1) / 2;
    m.translateY = (y0 + y1) / 2;
    SwfWriter body;
    body.u16(id).rect(x0, x1, y0, y1);
    body.styleCount(1).gradientFill(type, m, stops, true).styleCount(0);
    body.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = x0;
    start.moveY = y0;
    start.fill1 = 1;
    body.styleChange(start, 1, 0);
    body.straightEdge(x1 - x0, 0).straightEdge(0, y1 - y0).straightEdge(x0 - x1, 0);
    body.straightEdge(0, y0 - y1).endShape();
    return SwfWriter().block(SWF_DEFINESHAPE3, body);
}

SwfWriter background(uint32_t rgb) {
    return SwfWriter().block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(rgb));
}

SwfWriter place(int id, int depth, int32_t dx, int32_t dy) {
    SwfWriter body;
    SwfMatrix m;
    m.translateX = dx;
    m.translateY = dy;
    // The flags byte tells the reader which fields follow, so flags and written fields must agree,
    // and their order is fixed: depth, id, matrix.
    body.u8(PO2_CHARACTER | PO2_MATRIX).u16(depth).u16(id).matrix(m);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

SwfWriter placeNamed(int id, int depth, const std::string &name) {
    SwfWriter body;
    body.u8(PO2_CHARACTER | PO2_NAME).u16(depth).u16(id).str(name);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

SwfWriter moveTo(int depth, int32_t dx, int32_t dy) {
    SwfWriter body;
    SwfMatrix m;
    m.translateX = dx;
    m.translateY = dy;
    // The move flag without the character flag changes what already stands at the depth, so no id
    // is written and an earlier place is needed.
    body.u8(PO2_MOVE | PO2_MATRIX).u16(depth).matrix(m);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

SwfWriter placeScaled(int id, int depth, int32_t scale16, int32_t dx, int32_t dy) {
    SwfWriter body;
    SwfMatrix m;
    m.hasScale = true;
    m.scaleX = m.scaleY = scale16;
    m.translateX = dx;
    m.translateY = dy;
    // With the character flag and no move flag this places a new object. A scale16 of 65536 is
    // full size, 32768 half.
    body.u8(PO2_CHARACTER | PO2_MATRIX).u16(depth).u16(id).matrix(m);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

SwfWriter removeAt(int depth) {
    return SwfWriter().block(SWF_REMOVEOBJECT2, SwfWriter().u16(depth));
}

SwfWriter removeObject(int id, int depth) {
    return SwfWriter().block(SWF_REMOVEOBJECT, SwfWriter().u16(id).u16(depth));
}

SwfWriter showFrame() { return SwfWriter().block(SWF_SHOWFRAME, {}); }

SwfWriter doAction(const std::vector<uint8_t> &codes) {
    SwfWriter body;
    for (uint8_t c : codes)
        body.u8(c);
    body.u8(0);
    return SwfWriter().block(SWF_DOACTION, body);
}

SwfWriter sprite(int id, int frames, const SwfWriter &blocks) {
    SwfWriter body;
    // The nested blocks need an End of their own, separate from the one movie() appends.
    body.u16(id).u16(frames).raw(blocks).block(SWF_END, {});
    return SwfWriter().block(SWF_DEFINESPRITE, body, true);
}

std::vector<uint8_t> movie(int widthPx, int heightPx, int frames, const SwfWriter &blocks) {
    SwfHeader header;
    header.frameXMax = px(widthPx);
    header.frameYMax = px(heightPx);
    header.frameCount = static_cast<uint16_t>(frames);
    SwfWriter all;
    all.raw(blocks).block(SWF_END, {});
    return swfMovie(header, all);
}

TestPlayer::TestPlayer(const std::vector<uint8_t> &bytes, int width, int height, bool withScripts,
                       const std::string &folder) {
    file_ = tmpfile();
    // Without a file the pointers stay null and prepared() false, so tests check prepared() before
    // anything else.
    if (!file_) return;
    fwrite(bytes.data(), 1, bytes.size(), file_);
    // The player reads from the start, and C requires repositioning between writing and reading
    // the same stream.
    rewind(file_);
    image_ = yxImage_new(width, height);
    player_ = withScripts ? yxPlayer_new(file_, image_) : yxPlayer_create(file_, image_, nullptr);
    if (player_ && !folder.empty()) yxPlayer_setMovieFolder(player_, folder.c_str());
    // A failed prepare still keeps the player, so player() can be set while prepared() is false.
    prepared_ = player_ && yxPlayer_prepare(player_) == 0;
}

TestPlayer::~TestPlayer() {
    // The player goes first because it was handed the image and the file.
    yxPlayer_destroy(player_);
    yxImage_free(image_);
    if (file_) fclose(file_);
}

yxMovieClip *TestPlayer::root() const { return player_ ? player_->root : nullptr; }

std::vector<yxRect> TestPlayer::cycle() {
    yxPlayer_advanceFrame(player_);
    while (yxPlayer_runActions(player_, 0)) {
    }
    yxRect *rects = nullptr;
    int n = 0;
    yxPlayer_render(player_, &rects, &n);
    std::vector<yxRect> out;
    // Render's rectangles are in 1/1024 pixel; the division drops fractions, so 10752 (10.5
    // pixels) becomes 10.
    for (int i = 0; i < n; i++)
        out.push_back(yxRect_set(rects[i].xMin / 1024, rects[i].xMax / 1024, rects[i].yMin / 1024,
                                 rects[i].yMax / 1024));
    return out;
}

// There is no range check: x and y must lie inside the image.
uint32_t TestPlayer::pixel(int x, int y) const { return yxImage_getRow(image_, y)[x]; }

bool covers(const std::vector<yxRect> &rects, int x, int y) {
    return std::any_of(rects.begin(), rects.end(), [&](const yxRect &r) {
        // The upper bounds are exclusive: a rectangle from 10 to 20 holds pixel 19 but not 20.
        return x >= r.xMin && x < r.xMax && y >= r.yMin && y < r.yMax;
    });
}

Messages::Messages() {
    warnings().clear();
    yx_setWarningHandler([](const char *text) { warnings().push_back(text); });
    yx_setFatalHandler([](const char *text) { warnings().push_back(text); });
}

Messages::~Messages() {
    // This drops the handlers altogether instead of restoring earlier ones, so only one Messages
    // should be alive at a time.
    yx_setWarningHandler(nullptr);
    yx_setFatalHandler(nullptr);
}

// The list is static because the handlers receive only the text and have no way to reach an
// instance.
std::vector<std::string> &Messages::warnings() {
    static std::vector<std::string> texts;
    return texts;
}

int Messages::count(const std::string &text) const {
    return static_cast<int>(std::count(warnings().begin(), warnings().end(), text));
}

// The player is given the address of lines, so this object must stay alive for as long as the
// player may trace.
Traces::Traces(yxPlayer *player) {
    yx_setTraceHandler(
        player,
        [](const char *text, void *data) {
            static_cast<std::vector<std::string> *>(data)->push_back(text);
        },
        &lines);
}
