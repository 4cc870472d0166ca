/*
 * Cuts a byte stream into lines and drains queued text into a descriptor that may take only part
 * of it. Both halves carry state from call to call: partial_ holds the line still being gathered,
 * and written_ counts how much of text_ has already gone out. The last feed must be followed by
 * finish, or a tail without a line feed is never passed on.
 */
#include "text_queue.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

void LineSplitter::feed(const char *data, size_t size, const LineHandler &on_line) {
    while (size > 0) {
        const auto *feed = static_cast<const char *>(std::memchr(data, '\n', size));
        const size_t take = feed ? static_cast<size_t>(feed - data) + 1 : size;
        // The line feed counts towards the limit. With 4000 bytes held, room is 96. A piece that
        // filled up exactly leaves room at 0, and the next byte then sends it off before being
        // stored.
        const size_t room = kMaxLine - partial_.size();
        if (take > room) {
            partial_.append(data, room);
            data += room;
            size -= room;
            on_line(partial_);
            partial_.clear();
            continue;
        }
        partial_.append(data, take);
        data += take;
        size -= take;
        if (feed) {
            on_line(partial_);
            partial_.clear();
        }
    }
}

void LineSplitter::finish(const LineHandler &on_line) {
    if (!partial_.empty()) on_line(partial_);
    partial_.clear();
}

void OutputQueue::clear() {
    text_.clear();
    written_ = 0;
}

OutputQueue::Result OutputQueue::write(int fd, bool &progressed) {
    progressed = false;
    while (written_ < text_.size()) {
        const ssize_t n = ::write(fd, text_.data() + written_, text_.size() - written_);
        if (n > 0) {
            written_ += static_cast<size_t>(n);
            progressed = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Drop what is written once it is a good part of the buffer.
            if (written_ >= 16384) {
                // Erasing moves the unsent rest to the front, which is too costly to do after each
                // small write. size() stays the same, since text_ and written_ shrink by the same
                // amount.
                text_.erase(0, written_);
                written_ = 0;
            }
            return Result::Blocked;
        }
        return Result::Failed;
    }
    clear();
    return Result::Done;
}
