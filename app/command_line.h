// Hands a media path named on the command line to the window and starts playing it.
#pragma once

class tansy_player;

// Copies the path into the window's path buffer, shows its file name part and presses play.
// A path of 1024 bytes or more does not fit the buffer: it is refused with a debug message and
// nothing is started. Returns whether the path was taken.
bool play_command_line_file(tansy_player &window, const char *path);
