// Bounds that keep a damaged or hostile movie from exhausting memory, the stack or the time of a
// frame. Each is enforced by one layer (named in each group); what happens past a bound (a
// refusal, a cut, a warning) is said where it is enforced.
#pragma once

#include <cstddef>
#include <cstdint>

// Render: images and tessellation.

// The widest and tallest image: the stride, width * 4, and the height are 16-bit fields.
constexpr int IMAGE_MAX_WIDTH = 0xffff / 4;
constexpr int IMAGE_MAX_HEIGHT = 0xffff;
// Curves are halved at most this many times (4096 edges a curve): curves up to 4096 pixels long,
// twice the widest render target, are flattened fully; longer ones (off-screen in any frame) get
// longer edges instead of millions of them.
constexpr int CURVE_MAX_DEPTH = 12;
// System-font glyphs converted to shapes and kept for the process. Shapes handed to glyph
// instances must outlive them, so the cache never drops one; past the bound (far more than the
// characters a movie's fields show) further codes are drawn as empty glyphs.
constexpr int MAX_DEVICE_GLYPHS = 8192;
// High quality: the stroke outline edges one shape instance builds for one transform (about 80
// MiB of edges). A shape of many short, wide lines would otherwise ask for hundreds of edges per
// line (each open end is a whole pen); the lines past the bound are not drawn, with a warning.
constexpr int64_t MAX_OUTLINE_EDGES = int64_t{1} << 22;

// Load: the file container, the dictionary and the timelines.

// Largest uncompressed length a compressed file may claim (256 MiB); larger ones are refused.
constexpr uint32_t MAX_INFLATED_LENGTH = 256u * 1024 * 1024;
// Deflate cannot expand data by more than about 1032 to 1; a little margin on top.
constexpr uint64_t MAX_DEFLATE_RATIO = 1040;
// Largest number of dictionary slots: ids are 16-bit.
constexpr int DICTIONARY_MAX_SLOTS = 65536;
// At most this many place records are copied into frame snapshots for one movie: a few hundred
// kilobytes of ShowFrame blocks after many placed objects would otherwise ask for gigabytes.
constexpr int64_t MAX_SNAPSHOT_RECORDS = 2000000;
// Pixels one bitmap may have (16 Mi: 4096 x 4096, 64 MiB of image), and all the bitmaps of one
// movie together (64 Mi, 256 MiB): a header claiming 65535 x 65535 would otherwise ask for 16 GiB,
// and a few hundred small blocks each claiming a large JPEG whose rows are then completed with
// transparent pixels would ask for as much. A bitmap past either bound is not defined (a warning
// names it), so a shape filling with it draws nothing there.
constexpr int64_t MAX_BITMAP_PIXELS = 16 << 20;
constexpr int64_t MAX_MOVIE_BITMAP_PIXELS = 64 << 20;
// Glyph outlines of the fonts and glyphs of the static texts one movie may hold together (1 Mi):
// a text record of zero-bit glyphs costs two bytes for 255 glyphs, so a small block could
// otherwise ask for gigabytes. Past it, font glyphs are left empty and text glyphs are dropped
// (one warning).
constexpr int64_t MAX_MOVIE_GLYPHS = 1 << 20;
// Button records one button may hold (each goes into up to four state frames) and the button
// records of one movie together. Real buttons show a few characters a state; each record is
// inserted by walking its state frame and costs a place record, so a block of thousands of
// six-byte records, or thousands of such blocks under one id defined again and again, would
// otherwise take quadratic time and gigabytes. Past either bound further records are read and
// dropped (one warning a button).
constexpr int MAX_BUTTON_RECORDS = 512;
constexpr int64_t MAX_MOVIE_BUTTON_RECORDS = 1 << 16;
// Condition actions one button may hold and the buttons of one movie together: each takes four
// bytes of the file and a decoded block (a key-driven button has one per key it answers).
// Past either bound further condition actions are skipped (one warning a button).
constexpr int MAX_BUTTON_ACTIONS = 1024;
constexpr int64_t MAX_MOVIE_BUTTON_ACTIONS = 1 << 16;
// Scans one progressive JPEG may have. Each scan passes over every block of the image, so a
// small hostile block of thousands of empty scans over a large image would take minutes to
// decode; real files have about ten. Past it the decode fails like any libjpeg error.
constexpr int MAX_JPEG_SCANS = 256;
// StartSound records one frame may hold. Each costs three bytes of the file and is inserted at
// the front of its frame's list, and the mixer starts them all when the frame is entered, so a
// block of thousands would take quadratic time to read and flood the mixer; real frames start a
// few. Past it further records of the frame are dropped (one warning a timeline).
constexpr int MAX_FRAME_SOUNDS = 256;
// Sounds scripts may have playing at once through Sound.start (beyond the engine's original
// design), and the loops one start may ask for: a script that starts a sound at every frame, or
// asks for a billion loops, would otherwise make the mixer's work grow without end. A start past
// the bound is refused; the loop count is clamped to the 16 bits a StartSound record can hold.
constexpr int MAX_SCRIPT_SOUNDS = 32;
constexpr int MAX_SCRIPT_SOUND_LOOPS = 65535;

// Play: the clips of one player.

// Clips that may live at once in one player, and how deep clips may nest (a sprite that places
// itself would otherwise nest without end).
constexpr int PLAYER_MAX_CLIPS = 16384;
constexpr int PLAYER_MAX_CLIP_NESTING = 64;
// Glyphs one text field lays out. A 240 x 320 screen shows a few thousand characters at most; a
// script may set a field's variable to a string of megabytes, which would otherwise become a
// glyph instance per character on every change. Layout stops there (what lies beyond the
// field's bounds is never laid out either).
constexpr int MAX_FIELD_GLYPHS = 4096;

// Script: decoding action bytes.

// Function definitions nested deeper than this are not decoded: each level is one more
// recursion of the reader, and a hostile file could otherwise nest thousands deep.
constexpr int MAX_FUNCTION_NESTING = 64;
// Bytes of constant-pool strings one movie may copy into decoded ops. Every push of a constant
// copies its string, so a small block holding one long pool string and many two-byte pushes
// of it would otherwise ask for gigabytes. Past the budget such pushes leave an End op.
constexpr int64_t MAX_ACTION_CONSTANT_BYTES = 64 << 20;

// Script: running scripts.

// Iterations one run may take: at most RUN_BUDGET - 1 run.
constexpr int RUN_BUDGET = 200000;
// Iterations all the runs of one frame step, or of one action run, may take together (see
// yx_startFrameBudget); runs that would start after that do not happen. A player's own
// allowances (yx_setOpLimits), when set, take the place of both.
constexpr int64_t FRAME_BUDGET = 5LL * RUN_BUDGET;
// Run loops that may be nested (native code running scripts running native code ...).
constexpr int MAX_NESTED_RUNS = 32;
// Contexts that may be open above a run's own: script calls and with bodies. Deeper calls are
// refused like nested runs. Each level's locals sit in its target's table, so endless recursion
// made every name lookup walk tens of thousands of entries (seconds a frame).
constexpr int MAX_CALL_DEPTH = 256;
// Values one context's stack may hold; pushes beyond it are dropped with a warning.
constexpr int MAX_STACK = 1 << 20;

// Script: objects and values.

// Links walked along a __proto__ chain before giving up. Scripts can make a chain loop (or make
// one very long) by writing __proto__; reads, class searches and instance tests then stop here
// and behave as "not found".
constexpr int MAX_CHAIN_LINKS = 256;
// The longest string a script can make (1 MiB): longer results of concatenation are cut.
constexpr size_t MAX_STRING_LENGTH = size_t(1) << 20;
// Bytes the live string values of one player's scripts may hold together; past it that
// player's new strings are empty (one warning).
constexpr size_t MAX_LIVE_STRING_BYTES = size_t(256) << 20;
// The longest array the class makes or grows: a longer length is refused with a warning.
constexpr int MAX_ARRAY_LENGTH = 1000000;
// The longest Key listener list: a script adding listeners in a loop would grow it by up to a
// million entries a frame, for ever.
constexpr size_t MAX_KEY_LISTENERS = 65536;
// Text fields scripts make with createTextField over a player's life: each keeps a small
// definition until the movie goes.
constexpr size_t MAX_CREATED_FIELDS = 4096;

// Script: timers and watches (beyond the engine's original design).

// Intervals (setInterval) one player may have live: a script making them in a loop would
// otherwise add one call to every frame step per interval, for ever. Past it setInterval gives
// undefined (one warning).
constexpr size_t MAX_INTERVALS = 1024;
// Interval calls one frame step runs; the intervals left wait for the next step (one warning).
constexpr int MAX_INTERVAL_CALLS_PER_STEP = 256;
// Watches (Object.watch) one player may have live: each write looks through them.
constexpr size_t MAX_WATCHES = 1024;
