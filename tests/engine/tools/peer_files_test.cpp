// Robustness over the public test movies in ../shared/peer-swfs (TANSY_PEER_SWFS overrides the
// folder): every movie is loaded through readMovie, and played through a player for 200 frame
// cycles in each drawing quality, in a child process with a deadline, so a crash, a hang or a
// sanitizer report names its file; `tansy-swf info` runs on a sample.
#include "process_runner.h"

#include "yx_action.h"
#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_engine.h"
#include "yx_image.h"
#include "yx_input_stream.h"
#include "yx_player.h"
#include "yx_quality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const double LOAD_DEADLINE_SECONDS = 30;
const size_t TOOL_SAMPLE_EVERY = 40;
// Playing: the phone's screen, and a deadline generous enough for the sanitizer build on a
// loaded machine (a hang is a movie that does not finish at all).
const int PLAY_FRAMES = 200;
const int PLAY_WIDTH = 240;
const int PLAY_HEIGHT = 320;
const double PLAY_DEADLINE_SECONDS = 240;
// Each folder is played in shards (every movie whose index modulo the count is the shard), so
// ctest -j plays them in parallel.
const int CONFORMANCE_SHARDS = 2;
const int CORPUS_SHARDS = 12;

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
    yxInputStream_setActionDecoder(stream, yx_readActionHook, nullptr);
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

// Plays the movie as the host does, 200 times advance, run the actions, render: 0 played,
// 2 refused by prepare, 3 no file, 4 no image or player.
int playThroughPlayer(const fs::path &movie, yxQuality quality) {
    yx_setWarningHandler(ignoreMessage);
    yx_setFatalHandler(ignoreMessage);
    FILE *file = fopen(movie.c_str(), "rb");
    if (!file) return 3;
    yxImage *image = yxImage_new(PLAY_WIDTH, PLAY_HEIGHT);
    yxPlayer *player = image ? yxPlayer_new(file, image) : nullptr;
    int result = 4;
    if (player) {
        result = yxPlayer_prepare(player) == 0 ? 0 : 2;
        yxPlayer_setQuality(player, quality);
        for (int frame = 0; result == 0 && frame < PLAY_FRAMES; ++frame) {
            yxPlayer_advanceFrame(player);
            while (yxPlayer_runActions(player, 0)) {
            }
            yxPlayer_render(player, nullptr, nullptr);
        }
        yxPlayer_destroy(player);
    }
    yxImage_free(image);
    fclose(file);
    return result;
}

struct PlayShard {
    const char *folder;
    int shard;
    int shards;
    yxQuality quality;
};

// Names the shard in test output instead of gtest's byte dump.
void PrintTo(const PlayShard &shard, std::ostream *out) {
    *out << shard.folder << " shard " << shard.shard << " of " << shard.shards << ", "
         << yxQuality_name(shard.quality) << " quality";
}

class PeerMoviesPlayed : public testing::TestWithParam<PlayShard> {};

TEST_P(PeerMoviesPlayed, EveryMoviePlays200FramesOrIsRefusedWithoutACrashOrAHang) {
    const PlayShard &param = GetParam();
    const std::vector<fs::path> movies = peerMovies(param.folder);
    if (movies.empty()) GTEST_SKIP() << "no movies in " << (peerFolder() / param.folder);
    size_t played = 0, refused = 0;
    for (size_t i = static_cast<size_t>(param.shard); i < movies.size();
         i += static_cast<size_t>(param.shards)) {
        const fs::path &movie = movies[i];
        const ChildResult run = runInChild([&] { return playThroughPlayer(movie, param.quality); },
                                           PLAY_DEADLINE_SECONDS);
        if (run.exited() && run.exitStatus == 2) {
            ++refused;
            continue;
        }
        EXPECT_TRUE(run.exited() && run.exitStatus == 0)
            << movie.string() << ": " << run.describe() << "\n"
            << run.err.substr(0, 4000);
        ++played;
    }
    printf("%zu movies played %d frames, %zu refused by prepare\n", played, PLAY_FRAMES, refused);
}

// Every movie is played once in each drawing quality.
std::vector<PlayShard> playShards() {
    std::vector<PlayShard> shards;
    for (yxQuality quality : {YX_QUALITY_LOW, YX_QUALITY_HIGH}) {
        for (int i = 0; i < CONFORMANCE_SHARDS; ++i)
            shards.push_back({"conformance", i, CONFORMANCE_SHARDS, quality});
        for (int i = 0; i < CORPUS_SHARDS; ++i)
            shards.push_back({"corpus", i, CORPUS_SHARDS, quality});
    }
    return shards;
}

INSTANTIATE_TEST_SUITE_P(Shards, PeerMoviesPlayed, testing::ValuesIn(playShards()),
                         [](const testing::TestParamInfo<PlayShard> &info) {
                             return std::string(info.param.folder) + "_" +
                                    yxQuality_name(info.param.quality) + "_" +
                                    std::to_string(info.param.shard);
                         });

INSTANTIATE_TEST_SUITE_P(Folders, PeerMovies, testing::Values("conformance", "corpus"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

} // namespace
