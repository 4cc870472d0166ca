// Mplayer: drives the MPlayer program as a child process in slave mode.
//
// The child's standard input, output and error are its end of one Unix stream socket pair, so
// every command written on our end reaches MPlayer's command reader and everything it prints comes
// back to us. A 500 ms object timer polls for answers; each poll reads at most 1023 bytes, cuts the
// text into lines (joining a line cut across reads) and reacts to six line prefixes.
#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

class Mplayer : public QObject {
    Q_OBJECT

public:
    Mplayer();
    ~Mplayer() override;

    // How long stop() and the decoder-error kill wait for a child before SIGKILL.
    static constexpr int kExitWaitMs = 3000;
    // A child that prints this much without a line feed is babbling: its text is dropped.
    static constexpr int kMaxPendingBytes = 64 * 1024;
    // The longest path play() accepts: the window's path buffer holds 1023 bytes and a NUL.
    static constexpr size_t kMaxPathBytes = 1023;

    // The argument vector play() hands to execvp for a media path (without the final null).
    static std::vector<std::string> argumentsFor(const char *path);

    // One poll step, as the timer runs it: at most one read, then every complete line.
    void poll();

    QString pending;
    char read_buffer[1024];
    int fds[2] = {-1, -1};
    pid_t pid = -1;
    int length = 0;
    bool running = false;
    bool paused = false;
    bool starting = false;

public slots:
    int play(const char *path);
    void pause();
    void stop();
    void seek_forward();
    void seek_reward();
    void volume_up();
    void volume_down();
    void set_mute();
    void set_vol(int v);
    void get_vol();
    void get_time_pos();
    void get_time_length();
    void seek_to_sec(int sec);
    void contrast_up();
    void contrast_down();
    void brightness_up();
    void brightness_down();

signals:
    void plyaer_core_init_finish();
    void player_core_exited();
    void player_core_error();
    void currentPlayTime(int secs);
    void currentVol(int vol);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // Writes a slave command when a child runs and has reported its video output ready.
    void command(const char *text);
    // One send of the whole text on our end of the pair, if it is open.
    void sendText(const char *text);
    // Polling stopped, not running, nothing pending, our end of the pair closed.
    void goIdle();
    // The child said "Exiting...": idle, and reaped now or remembered for later.
    void childEnded();
    // Reaps the children that said "Exiting..." but had not ended yet (bounded wait each).
    void reapEnded();
    void closeSocket();

    int poll_timer = 0;
    std::vector<pid_t> ended_children;
};
