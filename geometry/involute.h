#pragma once

#include <optional>

// The involute function and its inverse to full double precision, for the
// geometry of a pair (the window keeps its own grid inverse, calc::Arcinv).
namespace geometry {

// tan(a) - a, accurate to a few units in the last place for 0 <= a < pi/2;
// below 1 rad it avoids the cancellation of tan(a) - a.
double involute(double a);

// The angle a in [0, pi/2) with involute(a) == t, to within an ulp or two.
// No result for a negative or non-finite t.
std::optional<double> inverseInvolute(double t);

}  // namespace geometry
