/*
 * Splits an output name into the text before the frame number, one checked conversion and the text
 * after it, then joins them again for a given frame. For "out%03d.png" parse keeps "out", "%03d"
 * and ".png", and fileFor(7) gives "out007.png".
 */
#include "output_pattern.h"

#include <cstdio>
#include <cstring>

namespace {

// Field widths and precisions beyond this make no sense for a frame number.
const int MAX_FIELD = 32;

// Reads digits at name[i...] as a number no larger than MAX_FIELD.
bool readField(const std::string &name, size_t &i) {
    int value = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') {
        value = value * 10 + (name[i] - '0');
        // Checked after every digit, so value cannot overflow however long the run is: 32 passes,
        // 33 fails. No digits at all count as 0.
        if (value > MAX_FIELD) return false;
        ++i;
    }
    return true;
}

} // namespace

bool OutputPattern::parse(const std::string &name, std::string &error) {
    prefix_.clear();
    conversion_.clear();
    suffix_.clear();
    numbered_ = false;
    const char *hint = "; a frame number is written as one %d (such as %03d), a percent sign as %%";
    for (size_t i = 0; i < name.size(); ++i) {
        // Literal text goes to the prefix until a conversion has been accepted, then to the
        // suffix.
        std::string &literal = numbered_ ? suffix_ : prefix_;
        if (name[i] != '%') {
            literal += name[i];
            continue;
        }
        if (i + 1 < name.size() && name[i + 1] == '%') {
            literal += '%';
            ++i;
            continue;
        }
        const size_t start = i++;
        // A leading 0 is taken here as a flag, so "%03d" leaves only the 3 as width.
        while (i < name.size() && strchr("-+ 0", name[i]))
            ++i;
        bool fieldsOk = readField(name, i);
        if (fieldsOk && i < name.size() && name[i] == '.') {
            ++i;
            fieldsOk = readField(name, i);
        }
        if (!fieldsOk || i >= name.size() || name[i] != 'd') {
            // The quoted piece includes the offending character, unless the name ended first.
            const size_t end = i < name.size() ? i + 1 : i;
            error.assign(1, '"');
            error.append(name, start, end - start);
            error += "\" is not a frame number";
            error += hint;
            return false;
        }
        if (numbered_) {
            error = std::string("more than one frame number") + hint;
            return false;
        }
        conversion_ = name.substr(start, i + 1 - start);
        numbered_ = true;
    }
    return true;
}

std::string OutputPattern::fileFor(int frame) const {
    if (!numbered_) return prefix_;
    char number[2 * MAX_FIELD + 16];
    // The conversion was checked to be one %d with bounded width and precision.
    snprintf(number, sizeof number, conversion_.c_str(), frame);
    return prefix_ + number + suffix_;
}
