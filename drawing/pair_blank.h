#pragma once

#include "drawing/outline.h"
#include "geometry/pair.h"

namespace drawing {

// The pair as the geometry gives it: module, helix angle, teeth, shifts,
// tip and root diameters and the working center distance of the shifts.
PairBlank pairBlank(const geometry::Geometry& g);

}  // namespace drawing
