#include "calc/sums.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "calc/gear.h"

namespace calc {
Result xsum(double z1, double z2, double aw, double bet, double m, double alfa) {
    if (!allFinite({z1, z2, aw, bet, m, alfa})) {
        return Fault::notFinite;
    }
    if (aw == 0) {
        return Fault::zeroCenterDistance;
    }
    const double alfat = transverseAngle(alfa, bet);
    const double numerator = ((z1 + z2) * m) * std::cos(alfat);
    const double denominator = (aw * 2) * std::cos(bet);
    const double X = numerator / denominator;
    if (!std::isfinite(X)) {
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
    return finiteResult(r);
}

Result trialCenterDistance(double s, double bet, double xsi, double alfa, double m) {
    const double alfat = transverseAngle(alfa, bet);
    const auto alfatw = workingAngle(xsi, s, alfa, alfat);
    if (!alfatw) {
        return Fault::noWorkingAngle;
    }
    return ((s * m) * std::cos(alfat)) / ((2 * std::cos(bet)) * std::cos(*alfatw));
}

namespace {

// Upper bound, over the whole trial sums lo..hi, of the trial center
// distance; nullopt when some of them have no working angle.
//
// The working-angle target moves monotonically with the trial sum, and the
// grid inverse follows its target, so the angles of the range lie between
// those of its ends (widened by two grid steps to cover rounding). Each
// rounded operation of the trial is monotone in its operands, so the trial
// evaluated in its own order at the corners of the numerator and
// denominator ranges bounds every trial in between, overflow included.
std::optional<double> trialBound(double lo, double hi, double bet, double xsi, double alfa,
                                 double m) {
    const double alfat = transverseAngle(alfa, bet);
    const auto gLo = workingAngle(xsi, lo, alfa, alfat);
    const auto gHi = workingAngle(xsi, hi, alfa, alfat);
    if (!gLo || !gHi) {
        return std::nullopt;
    }
    const double gMin = std::min(*gLo, *gHi) - 2e-6;
    const double gMax = std::max(*gLo, *gHi) + 2e-6;
    const double cosMin = std::min(std::cos(gMin), std::cos(gMax));
    const double cosMax = gMin <= 0 && gMax >= 0 ? 1.0 : std::max(std::cos(gMin), std::cos(gMax));
    const double numerators[] = {(lo * m) * std::cos(alfat), (hi * m) * std::cos(alfat)};
    const double denominators[] = {(2 * std::cos(bet)) * cosMin, (2 * std::cos(bet)) * cosMax};
    double bound = -std::numeric_limits<double>::infinity();
    for (double n : numerators) {
        for (double d : denominators) {
            bound = std::max(bound, n / d);
        }
    }
    return bound;
}

// A whole sum, from 5 up to kMaxTeethSum, such that every whole trial sum
// from 6 to it has a working angle and does not exceed aw: the whole-step
// phase can start there with the same outcome. Ranges grow while their
// bound holds and shrink when it fails, until the very next sum might end
// the search.
double firstUncertainSum(double aw, double bet, double xsi, double alfa, double m) {
    double known = 5;
    double length = 1;
    while (known < kMaxTeethSum) {
        const double hi = std::min(known + length, kMaxTeethSum);
        const auto bound = trialBound(known + 1, hi, bet, xsi, alfa, m);
        if (bound && *bound <= aw) {
            known = hi;
            length *= 2;
        } else if (length > 1) {
            length = std::floor(length / 4);
            length = std::max(length, 1.0);
        } else {
            break;
        }
    }
    return known;
}

// The two phases of the search, the whole steps starting after `start`.
Result searchFrom(double start, double& zsi, double aw, double bet, double xsi, double alfa,
                  double m) {
    zsi = start;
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

Result search(bool skip, double& zsi, double aw, double bet, double xsi, double alfa, double m) {
    zsi = 5;
    if (!allFinite({aw, bet, xsi, alfa, m})) {
        return Fault::notFinite;
    }
    const double start = skip ? firstUncertainSum(aw, bet, xsi, alfa, m) : 5;
    return searchFrom(start, zsi, aw, bet, xsi, alfa, m);
}

}  // namespace

Result zsum(double& zsi, double aw, double bet, double xsi, double alfa, double m) {
    return search(true, zsi, aw, bet, xsi, alfa, m);
}

Result zsumEveryTrial(double& zsi, double aw, double bet, double xsi, double alfa, double m) {
    return search(false, zsi, aw, bet, xsi, alfa, m);
}

}  // namespace calc
