// What every subcommand says about its movie file before and after the engine reads it: the
// file opened for reading (a folder is refused with the same line whatever the command), the
// line for a file the engine refuses, and the line for a file the engine found cut short.
#pragma once

#include <cstdio>
#include <string>

// Opens the file for reading. On failure (missing, unreadable, a folder) writes
// "tansy-swf: cannot open PATH: REASON" on standard error and returns null.
FILE *openMovieInput(const char *path);

// "tansy-swf: PATH: not a readable SWF file: REASON" on standard error. The reason is the
// engine's last message while loading, or a general one when it gave none.
void reportUnreadable(const std::string &path, const std::string &engineMessage);

// "tansy-swf: PATH: damaged file: DAMAGE" on standard error when the engine found the data cut
// short (damage non-null): true when it did.
bool reportDamage(const std::string &path, const char *damage);
