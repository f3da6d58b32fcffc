#pragma once

#include <string>

// Locale-free display text of the geometry's figures.
namespace geometry {

// v with `decimals` digits after a '.', rounded to nearest; "-0.000"
// becomes "0.000".
std::string fixed(double v, int decimals);

// Radians to degrees, the inverse of the window's deg · atan(1) / 45.
double toDegrees(double radians);

// An angle as whole degrees, minutes and seconds, rounded to the nearest
// second with the carry into minutes and degrees: "20°33′07″" (minutes and
// seconds always two digits).
std::string dms(double radians);

// An angle in decimal degrees, the shortest text that reads back to the
// same double, for a spreadsheet.
std::string decimalDegrees(double radians);

}  // namespace geometry
