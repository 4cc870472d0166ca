// Incremental reader of a yuv4mpeg stream, the format MPlayer's "yuv4mpeg" video output writes:
// a header line "YUV4MPEG2 W<width> H<height> [other parameters]", then per frame a line
// "FRAME[ parameters]" followed by the Y plane (width x height bytes) and the U and V planes
// (4:2:0: half width by half height each, odd sizes rounded up). Bytes may arrive cut anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One decoded frame; the planes point into the parser's buffer and stay valid only during the
// callback.
struct Y4mFrame {
    int width = 0;
    int height = 0;
    int chroma_width = 0;
    int chroma_height = 0;
    const uint8_t *y = nullptr;
    const uint8_t *u = nullptr;
    const uint8_t *v = nullptr;
    std::string params; // what follows "FRAME" on its line, without the separating blank
};

class Y4mParser {
public:
    static constexpr int kMaxSide = 4096;
    // Longer header or FRAME lines are not yuv4mpeg.
    static constexpr size_t kMaxLineBytes = 1024;

    using FrameHandler = std::function<void(const Y4mFrame &)>;

    // Takes the next bytes of the stream and calls `on_frame` for each frame they complete.
    // Returns false once the stream has been refused; error() then says why and later bytes are
    // ignored.
    bool feed(const uint8_t *data, size_t size, const FrameHandler &on_frame);

    bool failed() const { return !error_.empty(); }
    const std::string &error() const { return error_; }
    // The stream's frame size, known once the header has been read (0 before).
    int width() const { return width_; }
    int height() const { return height_; }

private:
    enum class Stage { Header, FrameLine, Planes };

    // Adds bytes to line_ up to a line feed; returns how many bytes it used, and sets `done` when
    // the line is complete (line_ then holds it without the line feed).
    size_t takeLine(const uint8_t *data, size_t size, bool &done);
    bool parseHeader();
    bool parseFrameLine();
    bool refuse(const std::string &why);

    Stage stage_ = Stage::Header;
    std::string line_;
    std::string frame_params_;
    int width_ = 0;
    int height_ = 0;
    size_t luma_bytes_ = 0;
    size_t chroma_bytes_ = 0;
    std::vector<uint8_t> planes_;
    size_t filled_ = 0;
    std::string error_;
};
