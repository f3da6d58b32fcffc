#pragma once

#include <optional>

#include "calc/result.h"

// Involute geometry of an external cylindrical gear pair. Angles are in
// radians. Every formula is evaluated in one fixed order: the program's
// figures depend on each rounding step.
namespace calc {

// Involute function: tan(a) - a.
double inv(double a);

// Inverse involute by a digit-by-digit upward walk with steps 0.1 down to
// 0.000001; the result lies just below the exact inverse, on that grid.
// No result for NaN or +inf, or when the walk would reach the pole of the
// tangent at pi/2 (targets above inv(1.5) or so).
std::optional<double> Arcinv(double a);

// Transverse profile angle for profile angle alfa and helix angle bet.
double transverseAngle(double alfa, double bet);

// Working transverse angle for sums xsi of shift coefficients and zsi of
// teeth numbers.
std::optional<double> workingAngle(double xsi, double zsi, double alfa, double alfat);

// Arc cosine written with the arc tangent, for -1 < X < 1.
double acosByAtn(double X);

// Center distance of the pair.
Result aw(double z1, double z2, double m, double bet, double x1, double x2, double alfa);

// Module of the pair with center distance aw.
Result modul(double z1, double z2, double aw, double bet, double x1, double x2, double alfa);

}  // namespace calc
