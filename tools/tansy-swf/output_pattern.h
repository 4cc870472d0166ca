// The output name of `render`: a plain file name, or a pattern holding one printf-style %d
// conversion (flags, width and precision allowed: %d, %03d, %-4d, %.2d) that numbers one file
// per frame. A name holding a % is read the way printf would read it, but it is never handed to
// printf: only the one checked conversion is formatted. %% stands for a percent sign.
#pragma once

#include <string>

class OutputPattern {
public:
    // Reads the name; false with the reason in error when it holds any other % conversion
    // (%s, %x, %ld, %n, a lone %...) or more than one %d.
    bool parse(const std::string &name, std::string &error);
    // True when the name numbers its frames.
    bool numbered() const { return numbered_; }
    // The file for a frame (numbered from 1); the plain name when not numbered.
    std::string fileFor(int frame) const;

private:
    std::string prefix_;
    std::string conversion_; // "%...d", checked
    std::string suffix_;
    bool numbered_ = false;
};
