// The Flash viewer's sound: the player's mixed sound (44000 stereo frames a second) played
// through the desktop's audio output with Qt Multimedia, pulled by the output as it needs
// samples, so stream sound stays in step with the frames the viewer plays. Without an audio
// device it plays silently and says so once.
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>

struct yxPlayer;

class FlashSound : public QObject {
    Q_OBJECT

public:
    // Plays player's sound (not owned; it must outlive this object or be handed over with
    // setPlayer(nullptr) first).
    explicit FlashSound(QObject *parent = nullptr);
    ~FlashSound() override;

    void setPlayer(yxPlayer *player);
    // Starts or resumes the output; false (and one line on standard error) without a device.
    bool start();
    // Pauses (the output is asked for nothing while paused) and resumes.
    void setPaused(bool paused);
    void stop();
    // Stereo frames handed to the output so far (silence included), for tests and figures.
    int64_t framesDelivered() const;
    // True when an audio device plays the sound.
    bool hasDevice() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
