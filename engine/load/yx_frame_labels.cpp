// Frame labels and frame lookup by name.
#include "yx_frame_labels.h"

#include "yx_movie.h"

#include <climits>

void yxMovie_addFrameLabel(yxMovie *movie, const std::string &name) {
    movie->labels.push_back(yxFrameLabel{movie->framesLoaded, name});
}

int yxMovie_findFrame(const yxMovie *movie, const std::string &name) {
    bool digitsOnly = true;
    for (char c : name)
        if (c < '0' || c > '9') digitsOnly = false;
    if (digitsOnly) {
        // A number too large for an int saturates instead of overflowing.
        int64_t value = 0;
        for (char c : name) {
            value = value * 10 + (c - '0');
            if (value > INT_MAX) return INT_MAX;
        }
        return static_cast<int>(value);
    }
    for (const yxFrameLabel &label : movie->labels)
        if (label.name == name) return label.frame;
    return -1;
}
