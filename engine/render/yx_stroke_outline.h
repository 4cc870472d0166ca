// Stroke outlines for high quality: a polyline widened to the area a round pen sweeps along it
// (round joins and caps), as edges of a coverage group drawn by the non-zero rule.
//
// The area is the union of one rectangle per segment, the slice of the pen on the outer side of
// each joint, and the whole pen at each end of an open polyline. Every piece is added with the
// same orientation, so overlaps only raise the winding number and the union is exact.
#pragma once

#include "yx_coverage_group.h"

#include <cstdint>
#include <vector>

struct yxStrokePoint {
    int32_t x, y; // device render units
};

// Adds the outline of points (consecutive repeats ignored; a single point is a dot) stroked with
// halfWidth (render units, above 0) to group. A polyline whose last point is its first is closed:
// its first point is a joint, not two ends.
void yxStroke_addOutline(yxCoverageGroup *group, const std::vector<yxStrokePoint> &points,
                         double halfWidth);
// The number of pen steps for a full turn at that half width: chords within an eighth of a
// pixel of the circle, at least 8. The pen's corners lie a little outside the circle, so that
// the polygon keeps the circle's area.
int yxStroke_penSteps(double halfWidth);
