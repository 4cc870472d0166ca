// `tansy-swf render` and `bench` over a sample of the public test movies in ../shared/peer-swfs
// (TANSY_PEER_SWFS overrides the folder; skipped when it is absent): each call ends with status
// 0 and a whole PNG of the asked size, or status 1 and a message; never a crash or a hang.
#include "png_reader.h"
#include "process_runner.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Allowed for each run of the tool, not for the whole sample.
const double DEADLINE_SECONDS = 120;
// A folder of 25 movies contributes those at indices 0, 10 and 20.
const size_t SAMPLE_EVERY = 10;

fs::path peerFolder() {
    const char *override = getenv("TANSY_PEER_SWFS");
    // A variable that is set but empty counts as unset.
    return override && *override ? fs::path(override) : fs::path(TANSY_DEFAULT_PEER_SWFS);
}

// Every SAMPLE_EVERY-th of conformance/*/test.swf and corpus/*.swf, each folder sorted.
std::vector<fs::path> sampledMovies() {
    std::vector<fs::path> sample;
    for (const char *part : {"conformance", "corpus"}) {
        std::vector<fs::path> movies;
        std::error_code error;
        const fs::path folder = peerFolder() / part;
        // A missing folder adds nothing; if neither gives a movie, the tests skip instead of
        // failing.
        if (!fs::is_directory(folder, error)) continue;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder, error)) {
            // One expression serves both layouts: a directory stands for the test.swf inside it, a
            // plain file for itself.
            const fs::path movie = entry.is_directory() ? entry.path() / "test.swf" : entry.path();
            if (movie.extension() == ".swf" && fs::is_regular_file(movie, error))
                movies.push_back(movie);
        }
        // Directory iteration has no fixed order, so without the sort the sample could change from
        // one machine to the next.
        std::sort(movies.begin(), movies.end());
        for (size_t i = 0; i < movies.size(); i += SAMPLE_EVERY)
            sample.push_back(movies[i]);
    }
    return sample;
}

TEST(PeerMoviesRendered, SampleRendersToWholePngsOrIsRefusedWithAMessage) {
    const std::vector<fs::path> movies = sampledMovies();
    if (movies.empty()) GTEST_SKIP() << "no movies in " << peerFolder();
    TempFolder out;
    ASSERT_TRUE(out.ok());
    for (const fs::path &movie : movies) {
        const std::string name = movie.string();
        const std::string png = out / "frame.png";
        const ChildResult run = runProgram(
            {TANSY_SWF_TOOL, "render", name, "-o", png, "--frames", "10", "--size", "240x320"},
            DEADLINE_SECONDS);
        // A crash or timeout ends the test at this movie, since no exit status is left to judge.
        ASSERT_TRUE(run.exited()) << name << ": " << run.describe() << "\n" << run.err;
        EXPECT_EQ(run.out, "") << name;
        // A sanitizer can print a report and let the program run on to a normal exit, so the
        // status alone would not show it.
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << name << "\n" << run.err;
        EXPECT_EQ(run.err.find("runtime error:"), std::string::npos) << name << "\n" << run.err;
        if (run.exitStatus != 0) {
            // Refused, or an engine error reported (the image is then still written).
            EXPECT_EQ(run.exitStatus, 1) << name << "\n" << run.err;
            EXPECT_NE(run.err.find("tansy-swf: "), std::string::npos) << name << "\n" << run.err;
            // Only an unreadable movie is excused from leaving an image. Any other run with status
            // 1 falls through and must still have written a whole PNG.
            if (run.err.find("not a readable SWF file") != std::string::npos) continue;
        }
        PngImage image;
        // An empty string means that every chunk's CRC, the pixel data and the format passed, so a
        // cut-off file fails here.
        ASSERT_EQ(readPngFile(png, image), "") << name;
        EXPECT_EQ(image.width, 240u) << name;
        EXPECT_EQ(image.height, 320u) << name;
        // Every movie writes to the same path. Without the removal, a run that wrote nothing could
        // pass on the previous movie's image.
        fs::remove(png);
    }
}

TEST(PeerMoviesRendered, BenchRunsOnTheFirstFewOfTheSample) {
    const std::vector<fs::path> movies = sampledMovies();
    if (movies.empty()) GTEST_SKIP() << "no movies in " << peerFolder();
    // The bound also covers a sample of fewer than five movies.
    for (size_t i = 0; i < std::min<size_t>(movies.size(), 5); ++i) {
        const std::string name = movies[i].string();
        const ChildResult run =
            runProgram({TANSY_SWF_TOOL, "bench", name, "--frames", "20", "--size", "240x320"},
                       DEADLINE_SECONDS);
        ASSERT_TRUE(run.exited()) << name << ": " << run.describe() << "\n" << run.err;
        if (run.exitStatus == 0) {
            // The leading newline requires the label to start a line of its own, after at least
            // one other line.
            EXPECT_NE(run.out.find("\nfps: "), std::string::npos) << name << "\n" << run.out;
            EXPECT_NE(run.out.find("\npeak memory: "), std::string::npos) << name;
        } else {
            // Status 1 is the only accepted failure; the 127 of a tool that could not be started
            // fails here.
            EXPECT_EQ(run.exitStatus, 1) << name << "\n" << run.err;
        }
    }
}

} // namespace
