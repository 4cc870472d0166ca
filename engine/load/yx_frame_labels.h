// Frame labels of a movie or sprite, and the lookup of a frame by label or number.
#pragma once

#include <string>

struct yxMovie;

// Labels the frame being read (the movie's framesLoaded) with the name.
void yxMovie_addFrameLabel(yxMovie *movie, const std::string &name);
// A name of decimal digits only (the empty name included) is a frame number and gives its value
// (saturated at INT_MAX); any other name gives the frame of the first label equal to it, case
// sensitive, or -1 when none is.
int yxMovie_findFrame(const yxMovie *movie, const std::string &name);
