// The files a movie brings with it (the libraries it imports, the movies and variable files its
// scripts load): named relative to the movie's own folder, and only inside it.
#pragma once

#include <string>

// Files a movie may bring nested inside each other (a library importing a library, a loaded
// movie loading another): deeper ones are refused.
constexpr int MAX_MOVIE_FILE_DEPTH = 4;

// The path of the file that name names beside the movie in folder: true and *path set, or false
// and *why set to the reason (no folder given; an empty name; an absolute name; a URL or any name
// with a scheme such as "http:"; a ".." segment; a backslash or a NUL). Names are split at "/";
// "." and empty segments are dropped.
bool yx_resolveMovieFile(const std::string &folder, const std::string &name, std::string *path,
                         std::string *why);

// The folder of a movie file's path: "." for a bare name, "/" for a file in the root.
std::string yx_movieFolderOf(const std::string &moviePath);
