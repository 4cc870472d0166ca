// Text on its way to the window: whole lines from MPlayer (and the bridge's own messages) in
// arrival order, written out as fast as the window takes them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Cuts a byte stream into lines (each with its line feed). A line longer than kMaxLine without
// a line feed is passed on in pieces of that size, so nothing waits for ever and memory stays
// bounded.
class LineSplitter {
public:
    static constexpr size_t kMaxLine = 4096;
    using LineHandler = std::function<void(const std::string &)>;

    void feed(const char *data, size_t size, const LineHandler &on_line);
    // Passes on what is left of an unfinished line (at the end of the stream).
    void finish(const LineHandler &on_line);

private:
    std::string partial_;
};

class OutputQueue {
public:
    void append(const std::string &text) { text_ += text; }
    size_t size() const { return text_.size() - written_; }
    bool empty() const { return size() == 0; }
    void clear();

    enum class Result { Done, Blocked, Failed };
    // Writes as much as `fd` (non-blocking) takes now. `progressed` tells whether any byte went.
    Result write(int fd, bool &progressed);

private:
    std::string text_;
    size_t written_ = 0;
};
