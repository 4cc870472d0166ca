// What the benchmarks that run `tansy-swf bench` on movies they write have in common: writing the
// movies (to a temporary file, or kept in a folder), running a program without a shell and
// taking its output, reading a figure from it, and medians.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A new temporary file (in TMPDIR, else /tmp) named after the program and the tag, holding the
// bytes; its path, or empty.
std::string writeTemporary(const std::vector<uint8_t> &bytes, const char *program, const char *tag);
// The bytes written to FOLDER/name; its path, or empty.
std::string writeKept(const std::vector<uint8_t> &bytes, const char *folder, const char *name);
// Runs the program (no shell) and returns what it printed on standard output; ok is false when
// it could not be started or did not end with status 0.
std::string runProgram(const std::vector<std::string> &args, bool &ok);
// The number after "label: " at the start of a line of the output, or NAN.
double figure(const std::string &out, const std::string &label);
// The median, NAN for no values.
double median(std::vector<double> values);
