// Replays every input kept in fuzz/regressions/ through the fuzz target's own entry point
// (read_movie_fuzz.cpp is compiled into this test), so an input that once crashed the loader
// stays a test, in the sanitizer build too.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fs = std::filesystem;

namespace {

TEST(FuzzRegressions, EveryKeptInputLoadsWithoutAFault) {
    const fs::path folder = TANSY_FUZZ_REGRESSIONS;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    size_t replayed = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
        ++replayed;
    }
    printf("%zu inputs replayed\n", replayed);
}

} // namespace
