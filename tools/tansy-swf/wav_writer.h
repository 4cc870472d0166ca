// A WAV writer for what the sound mixer makes: 16-bit signed little-endian PCM in a RIFF file
// with one "fmt " and one "data" chunk. The length is given when the file is opened, so the
// header is written once at the start and the file can be a pipe; the frames follow in as many
// pieces as the caller likes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The 44 bytes of the header of a file of `frames` frames of `channels` 16-bit samples each at
// `rate` frames a second.
std::vector<uint8_t> wavHeader(uint32_t frames, int rate, int channels);

// The most frames of `channels` 16-bit samples a WAV file can hold: the RIFF chunk's 32-bit
// length covers the data and the 36 bytes of header after it.
uint64_t wavMaxFrames(int channels);

// A mixer accumulator as a 16-bit sample: held at the nearest end of the range, not wrapped.
inline int16_t clipSample(int32_t accumulator) {
    if (accumulator > INT16_MAX) return INT16_MAX;
    if (accumulator < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(accumulator);
}

class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;
    // A file opened and not finished is closed and, when it is a regular file, removed: a WAV
    // shorter than its header says is not left behind.
    ~WavWriter();

    // Creates the file and writes the header for exactly `frames` frames. On failure returns
    // false with the reason in error.
    bool open(const std::string &path, uint32_t frames, int rate, int channels, std::string &error);
    // Appends frames (channels interleaved samples each).
    bool write(const int16_t *samples, size_t frames, std::string &error);
    // Closes the file; false when the frames written are not the number announced or the data
    // did not reach the file.
    bool finish(std::string &error);

private:
    void abandon();

    std::string path_;
    FILE *file_ = nullptr;
    bool regular_ = false;
    int channels_ = 0;
    uint64_t announced_ = 0;
    uint64_t written_ = 0;
    std::vector<uint8_t> bytes_; // one piece in little-endian order
};
