#include "calc/sums.h"

#include <cmath>

#include "calc/gear.h"

namespace calc {
namespace {

bool finite(double v) {
    return std::isfinite(v);
}

}  // namespace

Result xsum(double z1, double z2, double aw, double bet, double m, double alfa) {
    if (!finite(z1) || !finite(z2) || !finite(aw) || !finite(bet) || !finite(m) || !finite(alfa)) {
        return Fault::notFinite;
    }
    if (aw == 0) {
        return Fault::zeroCenterDistance;
    }
    const double alfat = transverseAngle(alfa, bet);
    const double numerator = ((z1 + z2) * m) * std::cos(alfat);
    const double denominator = (aw * 2) * std::cos(bet);
    const double X = numerator / denominator;
    if (!finite(X)) {
        return Fault::notFinite;
    }
    // The arc cosine exists only strictly inside -1..1.
    if (X >= 1) {
        return Fault::centerDistanceTooSmall;
    }
    if (X <= -1) {
        return Fault::signMismatch;
    }
    const double alfatw = acosByAtn(X);
    const double d = inv(alfatw) - inv(alfat);
    double r = (z1 + z2) * d;
    r = r / 2;
    r = r / std::tan(alfa);
    if (!finite(r)) {
        return Fault::notFinite;
    }
    return r;
}

Result trialCenterDistance(double s, double bet, double xsi, double alfa, double m) {
    const double c = std::cos(bet);
    const double alfat = std::atan(std::tan(alfa) / c);
    const double t = std::tan(alfa);
    const double i = inv(alfat);
    const auto alfatw = Arcinv(((2 * xsi) * t) / s + i);
    if (!alfatw) {
        return Fault::noWorkingAngle;
    }
    return ((s * m) * std::cos(alfat)) / ((2 * std::cos(bet)) * std::cos(*alfatw));
}

Result zsum(double& zsi, double aw, double bet, double xsi, double alfa, double m) {
    zsi = 5;
    if (!finite(aw) || !finite(bet) || !finite(xsi) || !finite(alfa) || !finite(m)) {
        return Fault::notFinite;
    }
    double step = 1;
    for (;;) {
        // One phase: step up until a trial's center distance exceeds aw.
        for (;;) {
            zsi = zsi + step;
            // With a module of 0 or below no trial may ever exceed aw.
            if (zsi > kMaxTeethSum) {
                return Fault::teethSumNotFound;
            }
            const Result a = trialCenterDistance(zsi, bet, xsi, alfa, m);
            if (!a) {
                return a.fault();
            }
            if (a.value() > aw) {
                break;
            }
        }
        if (step == 1) {
            zsi = zsi - 1;
            step = 0.1;
        } else {
            return zsi - 0.1;
        }
    }
}

}  // namespace calc
