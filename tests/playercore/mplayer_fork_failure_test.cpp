// A fork() that fails: this program's own fork() stands in for the C library's, so the
// controller's call can be made to fail on demand.
#include "child_probe.h"
#include "mplayer.h"
#include "run_folder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cerrno>
#include <dlfcn.h>
#include <unistd.h>

namespace {
bool fail_fork = false;
}

// C linkage gives this function the same symbol as the library's, so calls from this program land
// here.
extern "C" pid_t fork() noexcept {
    if (fail_fork) {
        errno = EAGAIN;
        return -1;
    }
    using Fork = pid_t (*)();
    // RTLD_NEXT searches the objects loaded after this program and so finds the library's fork();
    // a plain call would recurse into this one.
    static const Fork real = reinterpret_cast<Fork>(dlsym(RTLD_NEXT, "fork"));
    return real();
}

namespace {

TEST(MplayerForkFailure, NothingStartsAndBothEndsAreClosed) {
    RunFolder run("say EZX Renderer\n");
    Mplayer player;
    QSignalSpy exited(&player, &Mplayer::player_core_exited);
    // Taken before play(), so an equal count afterwards means that both ends of the socket pair
    // were closed.
    const int before = openDescriptors();
    int result = -1;
    {
        MessageCapture debug;
        fail_fork = true;
        result = player.play("clip.mp4");
        // Cleared right after the call, so that the later play() gets a real child.
        fail_fork = false;
        EXPECT_TRUE(debug.contains("Fork error!!!"));
    }
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(player.running);
    EXPECT_FALSE(player.starting);
    EXPECT_EQ(player.fds[0], -1);
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_TRUE(run.logLines().empty());
    player.stop();
    EXPECT_EQ(exited.count(), 0);

    ASSERT_EQ(player.play("clip.mp4"), 1);
    EXPECT_TRUE(pollUntil(player, [&] { return !player.starting; }));
    player.stop();
    EXPECT_EQ(exited.count(), 1);
}

} // namespace
