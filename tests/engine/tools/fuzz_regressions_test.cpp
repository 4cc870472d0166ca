// Replays every input kept in fuzz/regressions/ through a fuzz target's own entry point (the
// target's source is compiled into this test, once per target: read_movie_fuzz.cpp loads the
// input, play_movie_fuzz.cpp plays it through a player for thirty frames), and every script
// kept in fuzz/regressions/actions/ through run_actions_fuzz.cpp (the script as frame actions of
// a small movie, played for a few frames), so an input that once broke the engine stays a test,
// in the sanitizer build too. Each input runs in a child process with a deadline, so a crash, a
// sanitizer report or a hang names its file.
#include "process_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fs = std::filesystem;

namespace {

const double INPUT_DEADLINE_SECONDS = 120;

std::vector<fs::path> keptInputs(const fs::path &folder) {
    std::vector<fs::path> inputs;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() != ".md")
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

TEST(FuzzRegressions, EveryKeptInputRunsWithoutAFault) {
    const fs::path folder = TANSY_FUZZ_REGRESSIONS;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    const std::vector<fs::path> inputs = keptInputs(folder);
    for (const fs::path &input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        const ChildResult run =
            runInChild([&] { return LLVMFuzzerTestOneInput(bytes.data(), bytes.size()); },
                       INPUT_DEADLINE_SECONDS);
        EXPECT_TRUE(run.exited() && run.exitStatus == 0)
            << input.string() << ": " << run.describe() << "\n"
            << run.err.substr(0, 4000);
    }
    printf("%zu inputs replayed through %s\n", inputs.size(), TANSY_FUZZ_TARGET);
}

} // namespace
