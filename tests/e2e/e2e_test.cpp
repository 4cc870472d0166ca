// The whole path with the real MPlayer: a clip that is solid red for four seconds and then solid
// blue plays in the window; the view shows red, then blue; the clock runs and stops with pause;
// stop brings the logo back, and neither the bridge nor MPlayer nor the bridge's FIFO is left.
// The clip plays in real time, so each colour lasts far longer than the test needs to see it,
// and the clip is stopped long before its end.

#include "command_line.h"
#include "info_light.h"
#include "mplayer.h"
#include "my_application.h"
#include "private_frame_file.h"
#include "qrender.h"
#include "run_folder.h"
#include "tansy_player.h"
#include "test_temp_root.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool haveProgram(const char *name) {
    return QProcess::execute("sh", {"-c", QString("command -v %1 >/dev/null").arg(name)}) == 0;
}

// Pids of the processes whose parent is `parent`.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> out;
    DIR *proc = opendir("/proc");
    if (!proc) return out;
    while (dirent *e = readdir(proc)) {
        const pid_t pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            out.push_back(pid);
    }
    closedir(proc);
    return out;
}

bool processGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// The colour at the middle of the view.
QRgb middle(QRender *view) { return view->grab().toImage().pixel(120, 90); }

bool near(QRgb c, int r, int g, int b) {
    return std::abs(qRed(c) - r) < 60 && std::abs(qGreen(c) - g) < 60 &&
           std::abs(qBlue(c) - b) < 60;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveProgram("mplayer") || !haveProgram("ffmpeg"))
            GTEST_SKIP() << "needs Debian's mplayer and ffmpeg";
        ASSERT_TRUE(tmp.isValid());
        clip = tmp.filePath("red-then-blue.mp4");
        // Four seconds of red, then twenty of blue, with a tone.
        const QStringList args =
            QStringLiteral("-v error -y -f lavfi -i color=c=red:s=320x240:r=25:d=4 "
                           "-f lavfi -i color=c=blue:s=320x240:r=25:d=20 "
                           "-f lavfi -i sine=frequency=440:duration=24 "
                           "-filter_complex [0:v][1:v]concat=n=2:v=1:a=0[v] -map [v] -map 2:a "
                           "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest")
                .split(' ');
        const int rc = QProcess::execute("ffmpeg", args + QStringList{clip});
        ASSERT_EQ(0, rc) << "ffmpeg could not make the clip";
        folder = std::make_unique<RunFolder>("");
        // The bridge makes its FIFO folder under TMPDIR: a private one shows what is left.
        bridgeTmp = tmp.filePath("bridge-tmp");
        ASSERT_TRUE(QDir().mkpath(bridgeTmp));
        previousTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", bridgeTmp.toLocal8Bit());
        // No sound card is needed to watch the pictures.
        qputenv("TANSY_MPLAYER_OPTIONS", "-ao null");
        const std::string run = folder->path();
        unlink((run + "/mplayer").c_str());
        ASSERT_EQ(0, symlink(TANSY_RUN_DIR "/mplayer", (run + "/mplayer").c_str()));
        ASSERT_EQ(0, symlink(TANSY_RUN_DIR "/icon", (run + "/icon").c_str()));
        window = std::make_unique<tansy_player>();
        window->show();
    }

    void TearDown() override {
        if (window) window->player->stop();
        window.reset();
        folder.reset();
        if (previousTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTmp);
    }

    bool waitFor(const std::function<bool()> &pred, int ms = kEventTimeoutMs) {
        return RunFolder::pumpUntil(pred, ms);
    }

    // Waits until MPlayer has answered everything asked before now: a volume query written
    // behind them (one that keeps MPlayer paused) is answered after them.
    bool answersSettled() {
        QSignalSpy volume(window->player, &Mplayer::currentVol);
        const char query[] = "pausing_keep_force get_property volume\n";
        const ssize_t sent = send(window->player->fds[0], query, std::strlen(query), MSG_NOSIGNAL);
        return sent == static_cast<ssize_t>(std::strlen(query)) &&
               waitFor([&] { return volume.count() > 0; });
    }

    QTemporaryDir tmp;
    QByteArray previousTmp;
    QString clip;
    QString bridgeTmp;
    std::unique_ptr<RunFolder> folder;
    std::unique_ptr<tansy_player> window;
};

} // namespace

TEST_F(EndToEnd, PlaysRedThenBluePausesAndStops) {
    ASSERT_TRUE(play_command_line_file(*window, clip.toLocal8Bit().constData()));
    const pid_t bridge = window->player->pid;
    ASSERT_TRUE(waitFor([&] { return window->title_label->text() == "red-then-blue.mp4"; }))
        << "the bridge reports a ready video output";

    QRender *view = window->video_view;
    ASSERT_TRUE(waitFor([&] { return view->showingFrames() && near(middle(view), 255, 0, 0); }))
        << "red frames arrive";
    std::vector<pid_t> mplayers = childrenOf(bridge);
    ASSERT_EQ(1u, mplayers.size()) << "the bridge runs one MPlayer";

    ASSERT_TRUE(waitFor([&] { return near(middle(view), 0, 0, 255); })) << "then blue ones";
    ASSERT_TRUE(waitFor([&] { return window->time_label->text() != "00:00:00"; }))
        << "the clock runs";

    // Pause: the picture and the clock stand still, once the answers to the position queries
    // sent before the pause are in.
    window->pause_hited();
    ASSERT_TRUE(window->player->paused);
    ASSERT_TRUE(answersSettled()) << "MPlayer answers while paused";
    const QString clock = window->time_label->text();
    const int frames = view->framesShown();
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(clock, window->time_label->text());
    // Frames already on their way (in the frame slot, in the bridge, in its pipe) may still
    // arrive; a clip that went on playing would bring about 37 in this time.
    EXPECT_LE(view->framesShown(), frames + 3) << "no new frames while paused";
    EXPECT_TRUE(near(middle(view), 0, 0, 255));

    // Stop: the logo is back, and nothing of the bridge is left.
    window->terminate_mplayer();
    EXPECT_FALSE(window->player->running);
    EXPECT_FALSE(view->showingFrames());
    const QImage logo(QString::fromLatin1(TANSY_RUN_DIR "/icon/logo.png"));
    EXPECT_EQ(logo.convertToFormat(QImage::Format_RGB32).pixel(120, 90), middle(view));
    EXPECT_TRUE(processGone(bridge)) << "the bridge was reaped";
    EXPECT_TRUE(waitFor([&] { return processGone(mplayers[0]); })) << "MPlayer ended";
    EXPECT_TRUE(QDir(bridgeTmp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
        << "no FIFO or folder left behind";
    EXPECT_LT(waitpid(-1, nullptr, WNOHANG), 1) << "no zombie child";
}

int main(int argc, char **argv) {
    const TestTempRoot root;
    if (!root.ok()) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PrivateFrameFile frames;
    MyApplication app(argc, argv, ZApplication::GuiClient);
    app_instance = &app;
    const int rc = RUN_ALL_TESTS();
    app_instance = nullptr;
    return rc;
}
