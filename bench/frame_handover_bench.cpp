// The hand-over of one 240x180 frame from the producer process to the window: the producer
// acquires the slot, fills it and signals; the window takes the frame, copies it into the
// direct pixmap, frees the slot and draws it. Next to it, a plain memcpy of the same bytes: the
// physical limit.

#include "bench_reporter.h"
#include "frame_file.h"
#include "frame_signal.h"
#include "qrender.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

void BM_MemcpyFrame(benchmark::State &state) {
    std::vector<uint8_t> src(frame_file::kFrameBytes, 0x5a), dst(frame_file::kFrameBytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_MemcpyFrame);

// The producer: a forked process that writes one frame for every byte it reads on go[0].
// It uses only the shared mapping, read, write and kill after the fork.
pid_t startProducer(const int go[2], pid_t window) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    close(go[1]);
    uint32_t colour = 0xff000000u;
    char byte;
    while (read(go[0], &byte, 1) == 1) {
        FrameSlot *slot = acquire_frame(frame_map);
        if (!slot) continue; // the window has not freed the slot: the frame is dropped
        auto *px = reinterpret_cast<uint32_t *>(slot->data);
        colour += 0x010203;
        for (int i = 0; i < frame_file::kWidth * frame_file::kHeight; ++i)
            px[i] = colour;
        finish_frame(slot, frame_file::kFrameBytes);
        kill(window, SIGSEGV);
    }
    _exit(0);
}

void BM_FrameHandover(benchmark::State &state) {
    QRender view(240, 180, nullptr);
    view.resize(240, 180);
    view.show();
    const int notify = frame_signal::install();
    int go[2];
    if (!frame_map || notify < 0 || pipe(go) != 0) {
        state.SkipWithError("no frame file or notification");
        return;
    }
    const pid_t producer = startProducer(go, getpid());
    close(go[0]);
    for (auto _ : state) {
        const int shown = view.framesShown();
        if (write(go[1], "f", 1) != 1) break;
        while (view.framesShown() == shown) {
            pollfd p{notify, POLLIN, 0};
            ::poll(&p, 1, 1000);
            view.frame_notified();
        }
    }
    close(go[1]);
    waitpid(producer, nullptr, 0);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame_file::kFrameBytes));
}
BENCHMARK(BM_FrameHandover)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    char dir[] = "/tmp/tansy-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string file = std::string(dir) + "/ezxfb";
    setenv(frame_file::kPathVariable, file.c_str(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CheckedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    unlink(file.c_str());
    rmdir(dir);
    return reporter.finish("frame_handover_bench");
}
