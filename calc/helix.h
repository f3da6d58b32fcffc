#pragma once

#include "calc/result.h"

namespace calc {

// Helix angle, in radians, at which a pair with teeth sum zsi, module m and
// shift sum xsi has the center distance aw. With xsi == 0 it is solved in
// closed form, and a center distance too small for any helix angle gives
// the result 0 with `warning` set (the caller warns before it writes). Otherwise it is
// found by fixed-point passes over the center distance relation. Passes
// that neither settle nor repeat within their cap give way to a bisection,
// over 0 up to below pi/2, for the angle at which that relation gives aw;
// noHelixAngle when it changes sign nowhere there. An angle below 0.001 rad
// then counts as 0.
Result ugol(double zsi, double aw, double xsi, double alfa, double m, bool& warning);

}  // namespace calc
