/*
 * Reads the stream as a state machine: one header line, then a FRAME line and a block of planes by
 * turns. feed drives it and keeps its place in stage_, line_ and filled_, so a call may end at any
 * byte. The header fixes the size of planes_, and each frame overwrites that same buffer before it
 * goes to the callback. A refusal is final, since the loop stops as soon as error_ is set.
 */
#include "y4m_parser.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The 8-bit 4:2:0 colour spaces; they differ only in where chroma is sited, which does not
// matter at this size.
bool is420(std::string_view colour) {
    return colour == "420" || colour == "420jpeg" || colour == "420paldv" || colour == "420mpeg2";
}

// A side length: digits only, 1 to kMaxSide. Returns 0 when it is not one.
int side(std::string_view digits) {
    // Five digits keep value at 99999 or less, so the sum cannot overflow. Leading zeros count:
    // "00640" is 640, but "000640" is refused.
    if (digits.empty() || digits.size() > 5) return 0;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= Y4mParser::kMaxSide ? value : 0;
}

} // namespace

bool Y4mParser::refuse(const std::string &why) {
    // failed() tests only whether error_ is empty, so the reason must not be an empty string.
    error_ = why;
    planes_.clear();
    planes_.shrink_to_fit();
    return false;
}

size_t Y4mParser::takeLine(const uint8_t *data, size_t size, bool &done) {
    const auto *feed = static_cast<const uint8_t *>(std::memchr(data, '\n', size));
    const size_t used = feed ? static_cast<size_t>(feed - data) + 1 : size;
    const size_t text = feed ? used - 1 : used;
    // Only as much as the limit needs: a stream that is not yuv4mpeg is refused without keeping
    // it.
    const size_t room = kMaxLineBytes + 1 - std::min(line_.size(), kMaxLineBytes + 1);
    // line_ stops growing at 1025 bytes, one more than the limit, which is enough for feed to see
    // that the line is too long. The return value still counts all the bytes up to the line feed.
    line_.append(reinterpret_cast<const char *>(data), std::min(text, room));
    done = feed != nullptr;
    return used;
}

bool Y4mParser::parseHeader() {
    std::string_view rest(line_);
    std::string_view colour = "420jpeg"; // the default when no C parameter is given
    bool first = true;
    width_ = height_ = 0;
    while (!rest.empty()) {
        const size_t blank = rest.find(' ');
        const std::string_view token = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        if (first) {
            if (token != "YUV4MPEG2") return refuse("not a yuv4mpeg stream");
            first = false;
            continue;
        }
        // Two blanks in a row give an empty token, which has no first character to switch on.
        if (token.empty()) continue;
        switch (token[0]) {
        case 'W':
            width_ = side(token.substr(1));
            if (width_ == 0) return refuse("bad frame width in header: " + std::string(token));
            break;
        case 'H':
            height_ = side(token.substr(1));
            if (height_ == 0) return refuse("bad frame height in header: " + std::string(token));
            break;
        case 'C':
            colour = token.substr(1);
            break;
        default:
            break; // frame rate, interlacing, aspect and extensions do not matter here
        }
    }
    if (first) return refuse("not a yuv4mpeg stream");
    if (width_ == 0 || height_ == 0) return refuse("header without frame size");
    if (!is420(colour)) return refuse("colour space " + std::string(colour) + " is not 4:2:0");
    // Odd sides round up: 241 x 181 has chroma planes of 121 x 91, so 43621 + 2 * 11011 = 65643
    // bytes. kMaxSide bounds the buffer at 4096 * 4096 * 3 / 2 bytes, 24 MiB.
    const size_t chroma_width = (static_cast<size_t>(width_) + 1) / 2;
    const size_t chroma_height = (static_cast<size_t>(height_) + 1) / 2;
    luma_bytes_ = static_cast<size_t>(width_) * height_;
    chroma_bytes_ = chroma_width * chroma_height;
    planes_.assign(luma_bytes_ + 2 * chroma_bytes_, 0);
    return true;
}

bool Y4mParser::parseFrameLine() {
    // The sixth character must be a blank, so "FRAMES" is refused while "FRAME" and "FRAME Ip"
    // pass.
    if (line_.compare(0, 5, "FRAME") != 0 || (line_.size() > 5 && line_[5] != ' '))
        return refuse("expected a FRAME line");
    frame_params_ = line_.size() > 5 ? line_.substr(6) : std::string();
    return true;
}

bool Y4mParser::feed(const uint8_t *data, size_t size, const FrameHandler &on_frame) {
    while (size > 0 && !failed()) {
        if (stage_ == Stage::Planes) {
            const size_t n = std::min(size, planes_.size() - filled_);
            std::memcpy(planes_.data() + filled_, data, n);
            filled_ += n;
            data += n;
            size -= n;
            // Both sides are at least 1 here, so planes_ is never empty and a frame needs at least
            // one byte to complete.
            if (filled_ == planes_.size()) {
                Y4mFrame frame;
                frame.width = width_;
                frame.height = height_;
                frame.chroma_width = (width_ + 1) / 2;
                frame.chroma_height = (height_ + 1) / 2;
                frame.y = planes_.data();
                frame.u = frame.y + luma_bytes_;
                frame.v = frame.u + chroma_bytes_;
                frame.params = frame_params_;
                stage_ = Stage::FrameLine;
                on_frame(frame);
            }
            continue;
        }
        bool done = false;
        const size_t used = takeLine(data, size, done);
        data += used;
        size -= used;
        // Tested before done, so an overlong line is refused even when its line feed came in the
        // same call. Exactly 1024 bytes still pass.
        if (line_.size() > kMaxLineBytes)
            return refuse(stage_ == Stage::Header ? "header line too long" : "FRAME line too long");
        if (!done) continue;
        const bool header = stage_ == Stage::Header;
        const bool ok = header ? parseHeader() : parseFrameLine();
        // Cleared only after parsing, which reads line_; the next line must start empty.
        line_.clear();
        if (!ok) return false;
        stage_ = header ? Stage::FrameLine : Stage::Planes;
        filled_ = 0;
    }
    return !failed();
}
