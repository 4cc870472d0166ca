// FlashSound: a FlashSoundDevice pulled by Qt Multimedia's audio output (pull mode: the output
// reads the device whenever its buffer has room), or, with TANSY_AUDIO_NULL=1 in the
// environment, pulled by a timer at the output rate instead of any audio device: the "null
// device", so tests can count the frames asked for under Xvfb without sound hardware. Without
// Qt Multimedia at build time there is only the null device.
#include "flash_sound.h"

#include "flash_sound_device.h"

#include "yx_sound_mixer.h"

#include <QElapsedTimer>
#include <QTimer>

#ifdef TANSY_HAVE_QT_MULTIMEDIA
#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#endif

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *const NO_OUTPUT = "tansy-flash: no audio output: sound is off\n";
// The null device's timer: how often it pulls what the elapsed time calls for.
const int NULL_PULL_MS = 10;

bool nullDeviceWanted() { return qgetenv("TANSY_AUDIO_NULL") == "1"; }

#ifdef TANSY_HAVE_QT_MULTIMEDIA
// While the audio output is looked for, Qt's audio plugins say why a device or sound server is
// missing on their own lines ("PulseAudioService: pa_context_connect() failed"); the viewer says
// it in its one line instead. Critical and fatal messages still go through.
QtMessageHandler previousHandler = nullptr;

void quietProbe(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    if (previousHandler)
        previousHandler(type, context, text);
    else
        fprintf(stderr, "%s\n", qPrintable(text));
}

struct QuietProbe {
    QuietProbe() { previousHandler = qInstallMessageHandler(quietProbe); }
    ~QuietProbe() { qInstallMessageHandler(previousHandler); }
};
#endif

} // namespace

struct FlashSound::Impl {
    FlashSoundDevice device;
    bool paused = false;
    bool told = false; // the "no audio output" line was printed
#ifdef TANSY_HAVE_QT_MULTIMEDIA
    QAudioOutput *output = nullptr; // a child of the FlashSound while it plays
#endif
    // The null device: frames owed follow the time elapsed since it started (pauses excluded).
    QTimer *nullTimer = nullptr;
    QElapsedTimer clock;
    int64_t nullPulled = 0;
    int64_t nullBefore = 0; // output frames of the runs before the last pause
    std::vector<char> scratch;

    void sayNoOutput() {
        if (!told) fputs(NO_OUTPUT, stderr);
        told = true;
    }

    void pullNull() {
        const int64_t due = nullBefore + clock.elapsed() * device.outputRate() / 1000;
        // A read hands out at most a second: a long stall of the event loop takes several.
        while (nullPulled < due) {
            const int64_t frames = std::min<int64_t>(due - nullPulled, device.outputRate());
            scratch.resize(static_cast<size_t>(frames) * SOUND_FRAME_BYTES);
            const qint64 got = device.read(scratch.data(), static_cast<qint64>(scratch.size()));
            if (got <= 0) break;
            nullPulled += got / SOUND_FRAME_BYTES;
        }
    }
};

FlashSound::FlashSound(QObject *parent) : QObject(parent), impl_(std::make_unique<Impl>()) {
    impl_->device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

FlashSound::~FlashSound() { stop(); }

void FlashSound::setPlayer(yxPlayer *player) { impl_->device.setPlayer(player); }

bool FlashSound::start() {
    Impl &d = *impl_;
    if (hasDevice() || d.nullTimer) {
        setPaused(false); // already started: resumes
        return true;
    }
    d.paused = false;
    d.device.setPaused(false);
    if (nullDeviceWanted()) {
        d.nullTimer = new QTimer(this);
        d.nullTimer->setInterval(NULL_PULL_MS);
        connect(d.nullTimer, &QTimer::timeout, this, [&d] { d.pullNull(); });
        d.device.setOutputRate(SOUND_OUTPUT_RATE);
        d.nullPulled = d.nullBefore = 0;
        d.clock.start();
        d.nullTimer->start();
        return true;
    }
#ifdef TANSY_HAVE_QT_MULTIMEDIA
    const QuietProbe quiet;
    const QAudioDeviceInfo info = QAudioDeviceInfo::defaultOutputDevice();
    QAudioFormat format;
    format.setSampleRate(SOUND_OUTPUT_RATE);
    format.setChannelCount(2);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec("audio/pcm");
    if (info.isNull()) {
        d.sayNoOutput();
        return false;
    }
    if (!info.isFormatSupported(format)) {
        // Another rate is resampled; other sample layouts are not made.
        const QAudioFormat nearest = info.nearestFormat(format);
        if (nearest.sampleRate() <= 0 || nearest.channelCount() != 2 ||
            nearest.sampleSize() != 16 || nearest.sampleType() != QAudioFormat::SignedInt ||
            nearest.byteOrder() != QAudioFormat::LittleEndian) {
            d.sayNoOutput();
            return false;
        }
        format = nearest;
    }
    d.device.setOutputRate(format.sampleRate());
    d.output = new QAudioOutput(info, format, this);
    // The output's own buffer size is kept (a quarter of a second with PulseAudio): the sound
    // heard lags the frame shown by that much, steadily.
    d.output->start(&d.device);
    if (d.output->error() != QAudio::NoError || d.output->state() == QAudio::StoppedState) {
        delete d.output;
        d.output = nullptr;
        d.sayNoOutput();
        return false;
    }
    // A device lost while playing (unplugged, server gone) ends the sound, not the viewer.
    connect(d.output, &QAudioOutput::stateChanged, this, [this](QAudio::State state) {
        Impl &i = *impl_;
        if (state != QAudio::StoppedState || !i.output || i.output->error() == QAudio::NoError)
            return;
        i.output->deleteLater();
        i.output = nullptr;
        i.sayNoOutput();
    });
    return true;
#else
    d.sayNoOutput();
    return false;
#endif
}

void FlashSound::setPaused(bool paused) {
    Impl &d = *impl_;
    if (paused == d.paused) return;
    d.paused = paused;
    d.device.setPaused(paused);
    if (d.nullTimer) {
        if (paused) {
            d.pullNull();
            d.nullTimer->stop();
            d.nullBefore = d.nullPulled;
        } else {
            d.clock.start();
            d.nullTimer->start();
        }
    }
#ifdef TANSY_HAVE_QT_MULTIMEDIA
    if (d.output) {
        if (paused)
            d.output->suspend();
        else
            d.output->resume();
    }
#endif
}

void FlashSound::stop() {
    Impl &d = *impl_;
    if (d.nullTimer) {
        delete d.nullTimer;
        d.nullTimer = nullptr;
    }
#ifdef TANSY_HAVE_QT_MULTIMEDIA
    if (d.output) {
        d.output->stop();
        delete d.output;
        d.output = nullptr;
    }
#endif
}

int64_t FlashSound::framesDelivered() const { return impl_->device.framesDelivered(); }

bool FlashSound::hasDevice() const {
#ifdef TANSY_HAVE_QT_MULTIMEDIA
    return impl_->output != nullptr;
#else
    return false;
#endif
}
