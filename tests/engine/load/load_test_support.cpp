/*
 * Turns written blocks into movies, runs them through the engine and gathers what it reports. The
 * engine's message handlers are plain functions, so they reach the current MessageCapture through
 * one pointer shared across this file. ParsedMovie ties the parts together: capture first, then
 * the stream, then the read. The vertex helpers let tests compare shape outlines as lists and
 * print them readably on a mismatch.
 */
#include "load_test_support.h"

#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_movie.h"

namespace {

// Only one capture may live at a time: a second takes the pointer over, and its destructor sets
// null without restoring the first.
MessageCapture *activeCapture = nullptr;

void captureWarning(const char *message) {
    if (activeCapture) activeCapture->warnings.emplace_back(message);
}

void captureFatal(const char *message) {
    if (activeCapture) activeCapture->fatals.emplace_back(message);
}

} // namespace

TestStream::TestStream(std::vector<uint8_t> data) : bytes(std::move(data)) {
    // Uses the member, since the parameter has already been moved from.
    stream = yxInputStream_newMemory(bytes.data(), static_cast<int>(bytes.size()));
    yxInputStream_setActionDecoder(stream, yx_readActionHook, nullptr);
}

TestStream::~TestStream() { yxInputStream_destroy(stream); }

MessageCapture::MessageCapture() {
    activeCapture = this;
    yx_setWarningHandler(captureWarning);
    yx_setFatalHandler(captureFatal);
}

MessageCapture::~MessageCapture() {
    yx_setWarningHandler(nullptr);
    yx_setFatalHandler(nullptr);
    activeCapture = nullptr;
}

// The messages member is declared before the stream, so the handlers are in place before the
// stream is created and stay until after it is destroyed.
ParsedMovie::ParsedMovie(std::vector<uint8_t> data) : stream(std::move(data)) {
    result = readMovie(stream);
}

yxMovie *ParsedMovie::movie() const { return yxInputStream_getMovie(stream); }

std::vector<uint8_t> movieWith(const SwfWriter &blocks, const SwfHeader &header) {
    SwfWriter all;
    all.raw(blocks).block(SWF_END, SwfWriter{});
    return swfMovie(header, all);
}

bool operator==(const yxVertex &a, const yxVertex &b) {
    return a.type == b.type && a.x == b.x && a.y == b.y && a.ax == b.ax && a.ay == b.ay;
}

void PrintTo(const yxVertex &v, std::ostream *os) {
    // Indexed by the type's value; the two numbered entries hold places so that LINE stays at 8
    // and CURVE at 9.
    static const char *names[] = {"END",      "MOVE", "FILL0", "FILL1", "LINESTYLE",
                                  "NEWLAYER", "?6",   "?7",    "LINE",  "CURVE"};
    const char *name = v.type >= 0 && v.type <= 9 ? names[v.type] : "?";
    *os << name << "(" << v.x << ", " << v.y << ", " << v.ax << ", " << v.ay << ")";
}

yxVertex vEnd() { return {VERTEX_END, 0, 0, 0, 0}; }
yxVertex vMove(int32_t x, int32_t y) { return {VERTEX_MOVE, x, y, 0, 0}; }
yxVertex vLine(int32_t x, int32_t y) { return {VERTEX_LINE, x, y, 0, 0}; }
yxVertex vCurve(int32_t cx, int32_t cy, int32_t ax, int32_t ay) {
    return {VERTEX_CURVE, cx, cy, ax, ay};
}
yxVertex vFill0(int32_t index) { return {VERTEX_FILL0, index, 0, 0, 0}; }
yxVertex vFill1(int32_t index) { return {VERTEX_FILL1, index, 0, 0, 0}; }
// The colour's bits go into the signed y, so 0xFF0000FF is held as -16776961.
yxVertex vLineStyle(int32_t width, uint32_t colour) {
    return {VERTEX_LINESTYLE, width, static_cast<int32_t>(colour), 0, 0};
}
yxVertex vNewLayer() { return {VERTEX_NEWLAYER, 0, 0, 0, 0}; }

yxShape *shapeAt(yxMovie *movie, int id) {
    yxCharacter *c = yxMovie_getCharacter(movie, id);
    // The type must be checked first, because the static_cast below checks nothing.
    if (!c || c->type != CHARACTER_SHAPE) return nullptr;
    return static_cast<yxShapeCharacter *>(c)->shape;
}

void recordBlock(void *context, int64_t position, int code, int64_t length, int depth) {
    static_cast<std::vector<SeenBlock> *>(context)->push_back({position, code, length, depth});
}
