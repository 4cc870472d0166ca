// Names of the files a movie brings: relative names inside its folder resolve, everything else
// is refused with its reason.
#include "yx_movie_files.h"

#include <gtest/gtest.h>

namespace {

// Checks how the folder and a file name become one path, and how the folder is taken from a
// movie's own path. The two are joined with a single slash, and "." and empty parts of the name
// are dropped, so "./sub//lib.swf" in "/movies" gives "/movies/sub/lib.swf". A refusal returns
// false, gives a reason and leaves the path untouched.
TEST(MovieFiles, RelativeNamesResolveInsideTheFolder) {
    struct Case {
        const char *folder, *name, *path;
    } cases[] = {
        {"/movies", "lib.swf", "/movies/lib.swf"},
        {"/movies/", "lib.swf", "/movies/lib.swf"},
        {".", "lib.swf", "./lib.swf"},
        {"/movies", "sub/lib.swf", "/movies/sub/lib.swf"},
        {"/movies", "./sub//lib.swf", "/movies/sub/lib.swf"},
        {"/movies", "vars.txt", "/movies/vars.txt"},
        {"/movies", "a.b-c+d.swf", "/movies/a.b-c+d.swf"},
    };
    for (const Case &c : cases) {
        std::string path, why;
        EXPECT_TRUE(yx_resolveMovieFile(c.folder, c.name, &path, &why)) << c.name << ": " << why;
        EXPECT_EQ(path, c.path) << c.name;
    }
}

// A colon after a leading word is enough to count as a URL, so "file:lib.swf" and a drive letter
// are refused without any slash.
TEST(MovieFiles, NamesOutsideTheFolderAreRefused) {
    struct Case {
        const char *folder, *name, *why;
    } cases[] = {
        {"", "lib.swf", "no folder"},
        {"/movies", "", "no file name"},
        {"/movies", "./", "no file name"},
        {"/movies", "/etc/passwd", "absolute"},
        {"/movies", "../outside.swf", ".."},
        {"/movies", "sub/../../outside.swf", ".."},
        {"/movies", "http://example.com/a.swf", "URL"},
        {"/movies", "file:lib.swf", "URL"},
        {"/movies", "C:lib.swf", "URL"},
        {"/movies", "sub\\lib.swf", "backslash"},
    };
    for (const Case &c : cases) {
        std::string path = "unchanged", why;
        EXPECT_FALSE(yx_resolveMovieFile(c.folder, c.name, &path, &why)) << c.name;
        EXPECT_EQ(path, "unchanged") << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    }
    std::string path, why;
    // The explicit length keeps all eight characters; built from a plain C string the name would
    // end at the NUL and become "lib".
    EXPECT_FALSE(yx_resolveMovieFile("/movies", std::string("lib\0.swf", 8), &path, &why));
    EXPECT_NE(why.find("NUL"), std::string::npos);
}

// A bare file name gives "." and a file in the root gives "/", never an empty folder, which
// yx_resolveMovieFile would refuse.
TEST(MovieFiles, FolderOfAPath) {
    EXPECT_EQ(yx_movieFolderOf("movie.swf"), ".");
    EXPECT_EQ(yx_movieFolderOf("/movie.swf"), "/");
    EXPECT_EQ(yx_movieFolderOf("/a/b/movie.swf"), "/a/b");
    EXPECT_EQ(yx_movieFolderOf("a/movie.swf"), "a");
}

} // namespace
