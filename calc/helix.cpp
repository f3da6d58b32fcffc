#include "calc/helix.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/gear.h"

namespace calc {
namespace {

// The working angle moves on the 0.000001 rad grid of Arcinv, so the
// estimates of many pairs settle into a short cycle instead of converging;
// far fewer passes than this find it.
constexpr int kMaxPasses = 100;

}  // namespace

Result ugol(double zsi, double aw, double xsi, double alfa, double m, bool& warning) {
    warning = false;
    if (!allFinite({zsi, aw, xsi, alfa, m})) {
        return Fault::notFinite;
    }
    if (aw == 0) {
        return Fault::zeroCenterDistance;
    }

    if (xsi == 0) {
        const double r = (zsi * m) / (aw * 2);
        if (std::isnan(r)) {
            return Fault::notFinite;
        }
        if (r < 1) {
            if (r <= -1) {
                return Fault::signMismatch;
            }
            // Returned as it is: the small-angle cut-off of the passes does
            // not apply here.
            return acosByAtn(r);
        }
        if (r > 1) {
            warning = true;
        }
        return 0.0;
    }

    if (zsi == 0) {
        return Fault::zeroTeethSum;
    }
    const double eps = std::pow(10.0, -15);
    std::vector<double> seen;
    seen.reserve(kMaxPasses + 1);
    double bet = 0.0;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        seen.push_back(bet);
        const double p = bet;
        const double alfat = transverseAngle(alfa, bet);
        const auto alfatw = workingAngle(xsi, zsi, alfa, alfat);
        if (!alfatw) {
            return Fault::noWorkingAngle;
        }
        const double r = ((zsi * m) * std::cos(alfat)) / ((aw * 2) * std::cos(*alfatw));
        if (std::isnan(r)) {
            return Fault::notFinite;
        }
        if (r >= 1) {
            return Fault::needLargerCenterDistance;
        }
        if (r <= -1) {
            return Fault::signMismatch;
        }
        bet = acosByAtn(r);
        if (std::abs(p - bet) < eps) {
            break;
        }
        // A repeat means the passes go round a cycle; any estimate in it is
        // as good as the next.
        if (std::find(seen.begin(), seen.end(), bet) != seen.end()) {
            break;
        }
    }
    if (bet < std::pow(10.0, -3)) {
        return 0.0;
    }
    return bet;
}

}  // namespace calc
