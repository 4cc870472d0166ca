// The command line: the browser's folder and a media file to play at once.
#pragma once

#include <QString>

#include <string>
#include <vector>

class tansy_player;

// What the command line asks for, read after Qt has taken its own options. "--media-dir DIR"
// (or "--media-dir=DIR") names the folder the file browser lists; "--" ends the options, so a
// file of that name can still be played. Every other argument is a file: exactly one is played
// at once, any other number starts the window idle.
struct CommandLine {
    QString media_dir; // empty when not given
    std::vector<std::string> files;
    std::string error; // set for a usage error (then nothing else counts)
};

CommandLine parse_command_line(int argc, char **argv);

// Copies the path into the window's path buffer, shows its file name part and presses play.
// A path of 1024 bytes or more does not fit the buffer: it is refused with a debug message and
// nothing is started. Returns whether the path was taken.
bool play_command_line_file(tansy_player &window, const char *path);

// The file named on the command line: a path that names nothing is refused with a message box
// saying the file does not exist (the window stays idle); otherwise play_command_line_file.
// Addresses such as "http://..." are MPlayer's to open and are passed on unchecked.
bool open_command_line_file(tansy_player &window, const char *path);
