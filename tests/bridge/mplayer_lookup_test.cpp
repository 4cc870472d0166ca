#include "bridge_process.h"
#include "mplayer_lookup.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void make_file(const std::string &path, mode_t mode) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0) << path;
    close(fd);
    chmod(path.c_str(), mode);
}

// Folders: none/ (no mplayer), plain/ (mplayer not executable), folder/ (mplayer is a folder),
// self/ (mplayer links to the program itself), other/ and second/ (executable mplayers).
class Lookup : public testing::Test {
protected:
    void SetUp() override {
        for (const char *dir : {"none", "plain", "folder", "self", "other", "second"})
            ASSERT_EQ(mkdir(at(dir).c_str(), 0700), 0);
        make_file(at("program"), 0700);
        make_file(at("plain/mplayer"), 0600);
        ASSERT_EQ(mkdir(at("folder/mplayer").c_str(), 0700), 0);
        ASSERT_EQ(symlink(at("program").c_str(), at("self/mplayer").c_str()), 0);
        make_file(at("other/mplayer"), 0700);
        make_file(at("second/mplayer"), 0700);
        char real[PATH_MAX];
        ASSERT_NE(realpath(at("program").c_str(), real), nullptr);
        self = real;
    }
    std::string at(const std::string &name) const { return folder.file(name); }

    TempFolder folder;
    std::string self;
};

TEST_F(Lookup, SkipsWhatIsNotAnotherExecutable) {
    const std::string path = at("none") + ":" + at("plain") + ":" + at("folder") + ":" +
                             at("self") + ":" + at("other") + ":" + at("second");
    EXPECT_EQ(find_mplayer(path, self), at("other/mplayer"));
}

TEST_F(Lookup, SkipsItselfUnderAnyName) {
    // The program itself, reached through a link and through "..".
    const std::string path = at("self") + ":" + at("none") + "/..:" + at("second");
    ASSERT_EQ(symlink("self/mplayer", at("mplayer").c_str()), 0);
    EXPECT_EQ(find_mplayer(path, self), at("second/mplayer"));
}

TEST_F(Lookup, SkipsEmptyAndRelativeEntries) {
    // Relative entries would be looked up from the working folder, where the bridge lives as
    // ./mplayer; here the working folder holds an executable mplayer of another program.
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(at("other").c_str()), 0);
    EXPECT_EQ(find_mplayer("::.:./:../other", self), "");
    EXPECT_EQ(find_mplayer(":.:" + at("second") + "/:", self), at("second/mplayer"));
    ASSERT_EQ(chdir(previous), 0);
}

TEST_F(Lookup, NoneFound) {
    EXPECT_EQ(find_mplayer("", self), "");
    EXPECT_EQ(find_mplayer(at("none") + ":" + at("self") + ":" + at("plain"), self), "");
}

} // namespace
