/*
 * Writes 16-bit PCM sound to a file as a stream: open announces the frame count in the header,
 * write appends converted samples and counts them, and finish accepts the file only if the two
 * counts agree. A failure in any of these steps after the file is opened closes it and clears
 * file_, so later calls report that it is not open and the destructor has nothing left to do.
 */
#include "wav_writer.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

const int HEADER_BYTES = 44;
// The bytes of the RIFF chunk before the data: "WAVE", the "fmt " chunk (8 + 16) and the data
// chunk's own 8.
const int RIFF_OVERHEAD = 36;

void put16(std::vector<uint8_t> &out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Low half first: 0x12345678 comes out as 78 56 34 12.
void put32(std::vector<uint8_t> &out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void putTag(std::vector<uint8_t> &out, const char *tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace

// The frame count must be within wavMaxFrames, or the 32-bit sizes wrap; open checks this first.
// For 1000 stereo frames at 44100, a frame is 4 bytes, the data 4000, the RIFF length 4036 and the
// byte rate 176400.
std::vector<uint8_t> wavHeader(uint32_t frames, int rate, int channels) {
    const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
    const uint32_t dataBytes = frames * blockAlign;
    std::vector<uint8_t> out;
    out.reserve(HEADER_BYTES);
    putTag(out, "RIFF");
    put32(out, dataBytes + RIFF_OVERHEAD);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);                                       // the format chunk's length
    put16(out, 1);                                        // integer PCM
    put16(out, static_cast<uint32_t>(channels));          // channels
    put32(out, static_cast<uint32_t>(rate));              // frames a second
    put32(out, static_cast<uint32_t>(rate) * blockAlign); // bytes a second
    put16(out, blockAlign);                               // bytes a frame
    put16(out, 16);                                       // bits a sample
    putTag(out, "data");
    put32(out, dataBytes);
    return out;
}

// For stereo this is 4294967259 / 4 = 1073741814 frames. Channels must not be zero.
uint64_t wavMaxFrames(int channels) {
    return (UINT32_MAX - RIFF_OVERHEAD) / (static_cast<uint64_t>(channels) * 2);
}

WavWriter::~WavWriter() {
    if (file_) abandon();
}

// Needs an open file. Callers read errno before calling, since fclose may change it.
void WavWriter::abandon() {
    fclose(file_);
    file_ = nullptr;
    if (regular_) std::remove(path_.c_str());
}

bool WavWriter::open(const std::string &path, uint32_t frames, int rate, int channels,
                     std::string &error) {
    // The channel test comes first so that wavMaxFrames never divides by zero.
    if (channels < 1 || frames > wavMaxFrames(channels)) {
        error = "a WAV file cannot hold " + std::to_string(frames) + " frames";
        return false;
    }
    file_ = fopen(path.c_str(), "wb");
    if (!file_) {
        error = strerror(errno);
        return false;
    }
    path_ = path;
    struct stat status {};
    regular_ = fstat(fileno(file_), &status) == 0 && S_ISREG(status.st_mode);
    channels_ = channels;
    announced_ = frames;
    written_ = 0;
    const std::vector<uint8_t> header = wavHeader(frames, rate, channels);
    if (fwrite(header.data(), 1, header.size(), file_) != header.size()) {
        error = strerror(errno);
        abandon();
        return false;
    }
    return true;
}

bool WavWriter::write(const int16_t *samples, size_t frames, std::string &error) {
    if (!file_) {
        error = "the file is not open";
        return false;
    }
    const size_t count = frames * static_cast<size_t>(channels_);
    bytes_.clear();
    bytes_.reserve(count * 2);
    // Bytes are laid out one by one, so the result does not depend on the host's byte order: -2
    // becomes FE FF.
    for (size_t i = 0; i < count; ++i)
        put16(bytes_, static_cast<uint16_t>(samples[i]));
    if (fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size()) {
        error = strerror(errno);
        abandon();
        return false;
    }
    // Extra frames are not refused here; finish notices the mismatch.
    written_ += frames;
    return true;
}

bool WavWriter::finish(std::string &error) {
    if (!file_) {
        error = "the file is not open";
        return false;
    }
    if (written_ != announced_) {
        error = std::to_string(written_) + " frames written where the header says " +
                std::to_string(announced_);
        abandon();
        return false;
    }
    // Flushed separately so that the reason for a failed write is kept before fclose can replace
    // it.
    const bool flushed = fflush(file_) == 0;
    const int flushErrno = errno;
    const bool closed = fclose(file_) == 0;
    // Cleared even when fclose fails, because the stream is unusable either way and the destructor
    // must not close it again.
    file_ = nullptr;
    if (flushed && closed) return true;
    error = strerror(flushed ? errno : flushErrno);
    if (regular_) std::remove(path_.c_str());
    return false;
}
