#pragma once

#include <cmath>

#include "tests/drawing/pair_fixture.h"

namespace drawing::test {

// The involute flanks of one gear as the textbook gives them, in the frame
// of gearOutline: a space centred on the +x axis, teeth on either side.
struct Involute {
    double m, z, x, beta;
    double r, rb, alphaT, st;

    Involute(const GearBlank& g, double m_, double beta_) : m(m_), z(g.z), x(g.x), beta(beta_) {
        alphaT = std::atan(std::tan(kAlpha) / std::cos(beta));
        r = z * m / std::cos(beta) / 2;
        rb = r * std::cos(alphaT);
        st = m * (kPi / 2 + 2 * x * std::tan(kAlpha)) / std::cos(beta);
    }

    // Half the angle the tooth spans at radius R >= rb.
    double halfAngle(double R) const { return st / (2 * r) + inv(alphaT) - inv(std::acos(rb / R)); }

    // Polar angle of p in [0, 2 pi / z), mirrored into the first half
    // pitch, where the flank that bounds it rises toward the tooth axis.
    double halfPitchAngle(Point p) const {
        const double pitch = 2 * kPi / z;
        double a = std::fmod(std::atan2(p.y, p.x), pitch);
        if (a < 0) {
            a += pitch;
        }
        return a <= pitch / 2 ? a : pitch - a;
    }

    // How far p lies on the tooth's side of the involute, along the circle
    // through it; below the base circle, of the radius through the
    // involute's cusp.
    double intoTooth(Point p) const {
        const double R = std::hypot(p.x, p.y);
        const double flank = kPi / z - halfAngle(std::max(R, rb));
        return R * (halfPitchAngle(p) - flank);
    }
};

}  // namespace drawing::test
