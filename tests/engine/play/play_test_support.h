// Helpers for the playback tests: small movies built block by block, a player running them
// into an image the way a host does, and the engine's messages captured.
#pragma once

#include "swf_writer.h"
#include "yx_geometry.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct yxImage;
struct yxPlayer;
struct yxMovieClip;

// Block codes the shared writer has no name for.
enum {
    SWF_REMOVEOBJECT2 = 28,
};

// PlaceObject2 flags.
enum {
    PO2_MOVE = 0x01,
    PO2_CHARACTER = 0x02,
    PO2_MATRIX = 0x04,
    PO2_CXFORM = 0x08,
    PO2_NAME = 0x20,
};

// Pixel and twip helpers: 20 twips to the pixel.
constexpr int32_t px(double pixels) { return static_cast<int32_t>(pixels * 20); }

// DefineShape3 of a rectangle (twips) filled with one solid colour (0xRRGGBBAA).
SwfWriter rectShape(int id, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
// DefineShape3 of a rectangle filled with a gradient (type SWF_FILL_LINEAR or SWF_FILL_RADIAL)
// whose gradient square (-16384..16384 twips) is mapped onto the rectangle.
SwfWriter gradientRectShape(int id, int type, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                            const std::vector<SwfGradientStop> &stops);
SwfWriter background(uint32_t rgb);
// PlaceObject2 of a character at a depth, moved by (dx, dy) twips when given.
SwfWriter place(int id, int depth, int32_t dx = 0, int32_t dy = 0);
SwfWriter placeNamed(int id, int depth, const std::string &name);
// PlaceObject2 that moves the object at a depth to (dx, dy) twips.
SwfWriter moveTo(int depth, int32_t dx, int32_t dy);
// PlaceObject2 that gives the object at a depth a scale (16.16) and translation.
SwfWriter placeScaled(int id, int depth, int32_t scale16, int32_t dx, int32_t dy);
SwfWriter removeAt(int depth);
SwfWriter removeObject(int id, int depth);
SwfWriter showFrame();
// DoAction whose bytes are the given action codes followed by the end code.
SwfWriter doAction(const std::vector<uint8_t> &codes);
// DefineSprite of the given frame count around the blocks (which should end with ShowFrames).
SwfWriter sprite(int id, int frames, const SwfWriter &blocks);

// A whole movie of the size (pixels) and frame count around the blocks (End appended).
std::vector<uint8_t> movie(int widthPx, int heightPx, int frames, const SwfWriter &blocks);

// A prepared player over the movie's bytes drawing into its own image; withScripts false makes
// it without a script side (yxPlayer_create without a host), as playback alone would.
class TestPlayer {
public:
    // folder: where the movie's own files (imported libraries) are found; empty for none.
    TestPlayer(const std::vector<uint8_t> &bytes, int width, int height, bool withScripts = true,
               const std::string &folder = "");
    ~TestPlayer();
    TestPlayer(const TestPlayer &) = delete;
    TestPlayer &operator=(const TestPlayer &) = delete;

    bool prepared() const { return prepared_; }
    yxPlayer *player() const { return player_; }
    yxImage *image() const { return image_; }
    yxMovieClip *root() const;
    // One host cycle: advance, run the actions until the queue is empty, render. Returns the
    // rectangles render handed out, in pixels.
    std::vector<yxRect> cycle();
    // The pixel as 0xRRGGBBAA.
    uint32_t pixel(int x, int y) const;

private:
    FILE *file_ = nullptr;
    yxImage *image_ = nullptr;
    yxPlayer *player_ = nullptr;
    bool prepared_ = false;
};

// True when the pixel (x, y) lies inside one of the rectangles (pixels).
bool covers(const std::vector<yxRect> &rects, int x, int y);

// The player's trace output, one entry a trace, from its making on.
struct Traces {
    std::vector<std::string> lines;
    explicit Traces(yxPlayer *player);
    Traces(const Traces &) = delete;
    Traces &operator=(const Traces &) = delete;
};

// Collects yx_warning texts while alive; fatal errors are collected too and return.
class Messages {
public:
    Messages();
    ~Messages();
    Messages(const Messages &) = delete;
    Messages &operator=(const Messages &) = delete;
    static std::vector<std::string> &warnings();
    int count(const std::string &text) const;
};
