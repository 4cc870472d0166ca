// Starting Debian's MPlayer as the bridge's child: its standard input is a pipe from the bridge,
// its standard output and error one pipe to the bridge.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct MplayerChild {
    pid_t pid = -1;
    int input = -1;  // write end: commands to MPlayer (non-blocking)
    int output = -1; // read end: everything MPlayer prints (non-blocking)
};

// Runs args[0] (an absolute path) with `args`. MPlayer is killed when the bridge dies
// (PR_SET_PDEATHSIG), so it never outlives a killed bridge. False with `error` set on failure.
bool spawn_mplayer(const std::vector<std::string> &args, MplayerChild &child, std::string &error);
