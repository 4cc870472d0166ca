// Robustness over the public test movies in ../shared/peer-swfs (TANSY_PEER_SWFS overrides the
// folder): every movie is loaded through readMovie in a child process with a deadline, so a
// crash, a hang or a sanitizer report names its file; `tansy-swf info` runs on a sample.
#include "process_runner.h"

#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_input_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const double LOAD_DEADLINE_SECONDS = 30;
const size_t TOOL_SAMPLE_EVERY = 40;

fs::path peerFolder() {
    const char *override = getenv("TANSY_PEER_SWFS");
    return override && *override ? fs::path(override) : fs::path(TANSY_DEFAULT_PEER_SWFS);
}

// conformance/*/test.swf or corpus/*.swf, sorted.
std::vector<fs::path> peerMovies(const char *part) {
    std::vector<fs::path> movies;
    const fs::path folder = peerFolder() / part;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return movies;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error)) {
        const fs::path movie = entry.is_directory() ? entry.path() / "test.swf" : entry.path();
        if (movie.extension() == ".swf" && fs::is_regular_file(movie, error))
            movies.push_back(movie);
    }
    std::sort(movies.begin(), movies.end());
    return movies;
}

void ignoreMessage(const char *) {}

// Loads the movie as the player does, through a file stream: 0 loaded, 2 refused by readMovie.
int loadThroughFileStream(const fs::path &movie) {
    yx_setWarningHandler(ignoreMessage);
    yx_setFatalHandler(ignoreMessage);
    FILE *file = fopen(movie.c_str(), "rb");
    if (!file) return 3;
    yxInputStream *stream = yxInputStream_newFile(file);
    const int result = readMovie(stream);
    yxInputStream_destroy(stream);
    fclose(file);
    return result == 0 ? 0 : 2;
}

class PeerMovies : public testing::TestWithParam<const char *> {};

TEST_P(PeerMovies, EveryMovieLoadsOrIsRefusedWithoutACrashOrAHang) {
    const std::vector<fs::path> movies = peerMovies(GetParam());
    if (movies.empty()) GTEST_SKIP() << "no movies in " << (peerFolder() / GetParam());
    size_t refused = 0;
    for (const fs::path &movie : movies) {
        const ChildResult run =
            runInChild([&] { return loadThroughFileStream(movie); }, LOAD_DEADLINE_SECONDS);
        if (run.exited() && run.exitStatus == 2) {
            ++refused;
            continue;
        }
        EXPECT_TRUE(run.exited() && run.exitStatus == 0)
            << movie.string() << ": " << run.describe() << "\n"
            << run.err.substr(0, 4000);
    }
    printf("%zu movies, %zu refused by readMovie\n", movies.size(), refused);
}

TEST_P(PeerMovies, InfoDescribesASampleOfThem) {
    const std::vector<fs::path> movies = peerMovies(GetParam());
    if (movies.empty()) GTEST_SKIP() << "no movies in " << (peerFolder() / GetParam());
    for (size_t i = 0; i < movies.size(); i += TOOL_SAMPLE_EVERY) {
        const ChildResult run =
            runProgram({TANSY_SWF_TOOL, "info", movies[i].string()}, LOAD_DEADLINE_SECONDS);
        const std::string name = movies[i].string();
        ASSERT_TRUE(run.exited()) << name << ": " << run.describe() << "\n" << run.err;
        // 0: described; 1: refused or an engine error, reported on standard error. Anything
        // else (255 is the default fatal handler's exit) is a fault.
        if (run.exitStatus == 0) {
            EXPECT_EQ(run.out.rfind("signature: ", 0), 0u) << name;
            EXPECT_NE(run.out.find("\nblocks: "), std::string::npos) << name;
            EXPECT_NE(run.out.find("\ndictionary: "), std::string::npos) << name;
        } else {
            EXPECT_EQ(run.exitStatus, 1) << name << "\n" << run.err;
            EXPECT_NE(run.err.find("tansy-swf: "), std::string::npos) << name << "\n" << run.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, PeerMovies, testing::Values("conformance", "corpus"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

} // namespace
