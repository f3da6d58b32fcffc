#pragma once

#include <cmath>

#include "drawing/outline.h"

// Pairs built with the standard formulas, as the geometry of the program
// gives them: the zero-backlash working center distance, tip diameters
// reduced by the tip-reduction coefficient.
namespace drawing::test {

inline const double kPi = std::atan(1.0) * 4;
inline const double kAlpha = std::atan(1.0) * 20 / 45;

inline double inv(double a) { return std::tan(a) - a; }

// Angle whose involute is v, by Newton from above.
inline double arcInv(double v) {
    double a = std::cbrt(3 * v);
    for (int i = 0; i < 60; ++i) {
        const double t = std::tan(a);
        const double next = a - (t - a - v) / (t * t);
        if (next == a) {
            break;
        }
        a = next;
    }
    return a;
}

inline double degrees(double d) { return d * kPi / 180; }

inline PairBlank makePair(double m, double z1, double z2, double x1, double x2, double beta) {
    const double alphaT = std::atan(std::tan(kAlpha) / std::cos(beta));
    const double zs = z1 + z2;
    const double alphaTw = arcInv(inv(alphaT) + 2 * (x1 + x2) * std::tan(kAlpha) / zs);
    const double aw = zs * m * std::cos(alphaT) / (2 * std::cos(beta) * std::cos(alphaTw));
    const double y = aw / m - zs / (2 * std::cos(beta));
    const double dy = x1 + x2 - y;
    const auto blank = [&](double z, double x) {
        const double d = z * m / std::cos(beta);
        return GearBlank{z, x, d + 2 * (1 + x - dy) * m, d - 2 * (1.25 - x) * m};
    };
    return PairBlank{m, beta, blank(z1, x1), blank(z2, x2), aw};
}

}  // namespace drawing::test
