// The image size a movie plays at when none is asked for: its own frame size in pixels, scaled
// down uniformly to fit the widest and tallest image the tool makes.
#pragma once

#include <cstdio>

// The largest default image, in pixels both ways (the engine draws at most 2048 pixels wide).
constexpr int DEFAULT_SIZE_LIMIT = 2048;

struct PixelSize {
    int width;
    int height;
};

// The movie's frame size in render units (1/1024 pixel), read from the file's header alone
// (the start of a compressed body is inflated for it). The file is read from its start and left
// at an unspecified position. False when the header cannot be read: not an SWF, or a compressed
// body that does not inflate.
bool readMovieFrameSize(FILE *file, int &widthUnits, int &heightUnits);

// Pixels = render units / 1024, at least 1; when either side exceeds limit both sides are
// scaled by the same factor so that the larger fits exactly (the other rounded, at least 1).
PixelSize defaultImageSize(int widthUnits, int heightUnits, int limit = DEFAULT_SIZE_LIMIT);
