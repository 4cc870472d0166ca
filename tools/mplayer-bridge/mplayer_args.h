// The argument vector for Debian's MPlayer, made from the one the window gives "./mplayer".
#pragma once

#include <string>
#include <vector>

// Extra MPlayer options for desktop runs and tests (for example "-ao null" where no sound card
// exists), blank-separated, appended after the window's arguments.
constexpr const char *kExtraOptionsVariable = "TANSY_MPLAYER_OPTIONS";

// argv[0] becomes `mplayer` (an absolute path) and argv[1], the media path, stays as it is even
// when it looks like an option. From argv[2] on: the value of "-vo" (the phone's own video
// output) becomes "yuv4mpeg:file=<fifo>", and the value of "-vf" gets MPlayer's software
// equalizer "eq2" in front, so the brightness and contrast commands change the picture (placed
// after "scale" it would never see them: scale answers them itself and only honours them for
// RGB output). Either option is added when missing. Then "-nolirc" and the `extra` options.
std::vector<std::string> mplayer_arguments(const std::vector<std::string> &argv,
                                           const std::string &mplayer, const std::string &fifo,
                                           const std::vector<std::string> &extra = {});

// The blank-separated words of `text` (null gives none).
std::vector<std::string> split_options(const char *text);
