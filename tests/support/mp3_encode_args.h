// The ffmpeg arguments (after the program name) that encode raw 16-bit mono little-endian samples
// at a rate into an MP3 of MPEG audio frames only (no tags, no information frame), as the sound
// tests' fixtures need.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> mp3EncodeArgs(const std::string &raw, const std::string &mp3,
                                              int rate) {
    return {"-nostdin",
            "-loglevel",
            "error",
            "-y",
            "-f",
            "s16le",
            "-ar",
            std::to_string(rate),
            "-ac",
            "1",
            "-i",
            raw,
            "-codec:a",
            "libmp3lame",
            "-b:a",
            "128k",
            "-map_metadata",
            "-1",
            "-id3v2_version",
            "0",
            "-write_xing",
            "0",
            "-f",
            "mp3",
            mp3};
}
