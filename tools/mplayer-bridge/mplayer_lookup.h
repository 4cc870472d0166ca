// Finding Debian's MPlayer on PATH without finding this bridge, which stands in for it under the
// same name.
#pragma once

#include <string>

// The first "<dir>/mplayer" for the absolute directories of `path_list` (colon-separated; empty
// and relative entries are skipped: they depend on the working directory, which holds this
// bridge) that is an executable regular file and whose real path is not `self` (the real path
// of this program). Empty when there is none.
std::string find_mplayer(const std::string &path_list, const std::string &self);

// find_mplayer over $PATH (the usual system folders when PATH is not set) for this program,
// whose real path is that of /proc/self/exe.
std::string find_mplayer();
