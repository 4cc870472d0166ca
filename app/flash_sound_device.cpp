#include "flash_sound_device.h"

#include "yx_player.h"
#include "yx_sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const int CHANNELS = 2;
// The most frames one read hands out: a second. The mixer is asked once a read for exactly the
// frames handed out (each call is a boundary for its sounds), and a read beyond this would only
// make a large buffer; the audio output asks for far less.
const qint64 MAX_READ_FRAMES = SOUND_OUTPUT_RATE;

} // namespace

int16_t soundSample(int32_t accumulator) {
    return static_cast<int16_t>(std::clamp<int32_t>(accumulator, INT16_MIN, INT16_MAX));
}

FlashSoundDevice::FlashSoundDevice(QObject *parent)
    : QIODevice(parent), outputRate_(SOUND_OUTPUT_RATE) {}

void FlashSoundDevice::setPlayer(yxPlayer *player) {
    player_ = player;
    carried_.clear();
    source_.clear();
    position_ = 0;
}

void FlashSoundDevice::setPaused(bool paused) { paused_ = paused; }

void FlashSoundDevice::setOutputRate(int rate) {
    outputRate_ = rate > 0 ? rate : SOUND_OUTPUT_RATE;
    source_.clear();
    position_ = 0;
}

qint64 FlashSoundDevice::bytesAvailable() const {
    return qint64(outputRate_) * SOUND_FRAME_BYTES + QIODevice::bytesAvailable();
}

qint64 FlashSoundDevice::writeData(const char *, qint64) { return -1; }

void FlashSoundDevice::mixInto(std::vector<int32_t> &out, int frames) {
    buffer_.assign(static_cast<size_t>(frames + SOUND_MIX_ROOM) * CHANNELS, 0);
    // The kept frames are at most SOUND_MIX_ROOM, so they fit whatever the count.
    std::copy(carried_.begin(), carried_.end(), buffer_.begin());
    const int carriedFrames = static_cast<int>(carried_.size() / CHANNELS);
    int count = frames;
    yxPlayer_mixSound(player_, buffer_.data(), &count);
    mixed_ += frames;
    const int reached = std::clamp(std::max(count, carriedFrames), frames, frames + SOUND_MIX_ROOM);
    const auto end = buffer_.begin() + static_cast<std::ptrdiff_t>(frames) * CHANNELS;
    carried_.assign(end, buffer_.begin() + static_cast<std::ptrdiff_t>(reached) * CHANNELS);
    out.insert(out.end(), buffer_.begin(), end);
}

void FlashSoundDevice::produce(int16_t *data, int frames) {
    if (outputRate_ == SOUND_OUTPUT_RATE) {
        source_.clear();
        mixInto(source_, frames);
        std::transform(source_.begin(), source_.end(), data, soundSample);
        source_.clear();
        return;
    }
    // Output frame j lies at position_ + j * step in source_; the last one needs the frame after
    // the one it starts from.
    const double step = double(SOUND_OUTPUT_RATE) / outputRate_;
    const size_t needed = static_cast<size_t>(std::floor(position_ + (frames - 1) * step)) + 2;
    const size_t have = source_.size() / CHANNELS;
    if (needed > have) mixInto(source_, static_cast<int>(needed - have));
    for (int j = 0; j < frames; ++j) {
        const double at = position_ + j * step;
        const size_t i = static_cast<size_t>(at);
        const double f = at - double(i);
        for (int c = 0; c < CHANNELS; ++c) {
            const double a = source_[i * CHANNELS + c], b = source_[(i + 1) * CHANNELS + c];
            data[j * CHANNELS + c] =
                soundSample(static_cast<int32_t>(std::lround(a + (b - a) * f)));
        }
    }
    position_ += frames * step;
    const size_t passed = static_cast<size_t>(position_);
    position_ -= double(passed);
    source_.erase(source_.begin(),
                  source_.begin() + static_cast<std::ptrdiff_t>(passed) * CHANNELS);
}

qint64 FlashSoundDevice::readData(char *data, qint64 maxSize) {
    if (maxSize <= 0) return 0;
    const int frames = static_cast<int>(std::min(maxSize / SOUND_FRAME_BYTES, MAX_READ_FRAMES));
    if (frames == 0) return 0;
    if (!player_ || paused_) {
        memset(data, 0, static_cast<size_t>(frames) * SOUND_FRAME_BYTES);
    } else {
        samples_.resize(static_cast<size_t>(frames) * CHANNELS);
        produce(samples_.data(), frames);
        // Little-endian 16-bit samples, whatever the machine's order.
        for (size_t k = 0; k < samples_.size(); ++k) {
            const auto v = static_cast<uint16_t>(samples_[k]);
            data[2 * k] = static_cast<char>(v & 0xFF);
            data[2 * k + 1] = static_cast<char>(v >> 8);
        }
    }
    delivered_ += frames;
    return qint64(frames) * SOUND_FRAME_BYTES;
}
