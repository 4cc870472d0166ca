// The source the audio output pulls the Flash viewer's sound from: a read-only, sequential
// QIODevice whose reads mix the player's sounds for exactly the frames asked for and hand them
// out as 16-bit signed little-endian stereo frames. Reads are answered on the thread that plays
// the movie's frames (Qt's audio output pulls from a timer of the thread it lives in), so the
// player needs no lock.
//
// The mixer writes an MP3 frame whole and may reach up to SOUND_MIX_ROOM frames past a request;
// those frames are kept and start the next read. Without a player, or while paused, reads give
// silence. A read hands out at most a second of frames. When the output runs at another rate than
// the mixer's, the mixed frames are resampled by linear interpolation.
#pragma once

#include <QIODevice>

#include <cstdint>
#include <vector>

struct yxPlayer;

// Bytes of one output frame: two 16-bit samples.
constexpr int SOUND_FRAME_BYTES = 4;

// A mixer accumulator as a 16-bit sample: held at the nearest end of the range, not wrapped.
int16_t soundSample(int32_t accumulator);

class FlashSoundDevice : public QIODevice {
    Q_OBJECT

public:
    explicit FlashSoundDevice(QObject *parent = nullptr);

    // The player to mix (not owned); the frames kept from the last one are dropped.
    void setPlayer(yxPlayer *player);
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }
    // The output's frames a second (the mixer's rate by default); drops the resampler's state.
    void setOutputRate(int rate);
    int outputRate() const { return outputRate_; }

    // Output frames handed out so far, silence included.
    int64_t framesDelivered() const { return delivered_; }
    // Frames asked of the mixer so far (equal to framesDelivered at the mixer's rate, while a
    // player plays).
    int64_t framesMixed() const { return mixed_; }

    bool isSequential() const override { return true; }
    // Always a second of sound: the source never runs dry.
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    // Appends `frames` mixed frames (two accumulators each) to out, starting with the kept ones.
    void mixInto(std::vector<int32_t> &out, int frames);
    // `frames` output frames into data, through the resampler when the rates differ.
    void produce(int16_t *data, int frames);

    yxPlayer *player_ = nullptr;
    bool paused_ = false;
    int outputRate_;
    int64_t delivered_ = 0;
    int64_t mixed_ = 0;
    std::vector<int32_t> buffer_;  // one mix: the frames asked for and the room beyond
    std::vector<int32_t> carried_; // frames the last mix wrote past its count
    std::vector<int16_t> samples_; // one read's output samples
    // Resampling: mixed frames not yet passed, and the position of the next output frame
    // between source_[0] and source_[1].
    std::vector<int32_t> source_;
    double position_ = 0;
};
