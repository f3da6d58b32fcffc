#include "calc/helix.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "calc/gear.h"
#include "calc/sums.h"

namespace calc {
namespace {

// The working angle moves on the 0.000001 rad grid of Arcinv, so the
// estimates of many pairs settle into a short cycle instead of converging;
// far fewer passes than this find it. Slowly damped oscillations do not end
// within them: those go to the bracketed search.
constexpr int kMaxPasses = 100;

// Sample points of the bracket scan: every degree, then the last double
// below pi/2, where the tangent still has a finite value.
constexpr int kScanSteps = 90;

// The bisection stops at this width; far below a second of arc.
constexpr double kBracketWidth = 1e-13;

// The center distance minus aw at helix angle bet, by the relation the
// center distance command evaluates; none where it has no finite value.
std::optional<double> excess(double bet, double zsi, double aw, double xsi, double alfa, double m) {
    const Result a = trialCenterDistance(zsi, bet, xsi, alfa, m);
    if (!a || !std::isfinite(a.value())) {
        return std::nullopt;
    }
    return a.value() - aw;
}

// The helix angle from 0 up to below pi/2 at which the center distance is
// aw, found by bisection. The working angle's grid makes the relation a
// staircase, so it need not be monotone: of the sample intervals whose ends
// differ in sign, the one nearest to `estimate` is bisected. The end left
// nearer to aw is the answer.
Result bracketedAngle(double estimate, double zsi, double aw, double xsi, double alfa, double m) {
    const double halfPi = std::numbers::pi / 2;
    const double below = std::nextafter(halfPi, 0.0);
    double bestLo = 0, bestHi = 0, bestDistance = INFINITY;
    std::optional<double> gLo, gHi;
    double prev = 0;
    std::optional<double> gPrev = excess(0, zsi, aw, xsi, alfa, m);
    for (int k = 1; k <= kScanSteps; ++k) {
        const double bet = k < kScanSteps ? (k * std::atan(1.0)) / 45 : below;
        const std::optional<double> g = excess(bet, zsi, aw, xsi, alfa, m);
        if (gPrev && g && ((*gPrev < 0) != (*g < 0))) {
            const double distance = estimate < prev  ? prev - estimate
                                    : estimate > bet ? estimate - bet
                                                     : 0.0;
            if (distance < bestDistance) {
                bestDistance = distance;
                bestLo = prev;
                bestHi = bet;
                gLo = gPrev;
                gHi = g;
            }
        }
        prev = bet;
        gPrev = g;
    }
    if (!gLo) {
        return Fault::noHelixAngle;
    }
    double lo = bestLo, hi = bestHi;
    while (hi - lo > kBracketWidth) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi) {
            break;
        }
        const std::optional<double> g = excess(mid, zsi, aw, xsi, alfa, m);
        if (!g) {
            // Undefined inside a bracket with defined ends: no sign to follow.
            break;
        }
        if ((*g < 0) == (*gLo < 0)) {
            lo = mid;
            gLo = g;
        } else {
            hi = mid;
            gHi = g;
        }
    }
    return std::abs(*gHi) < std::abs(*gLo) ? hi : lo;
}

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
    bool ended = false;
    for (int pass = 0; pass < kMaxPasses && !ended; ++pass) {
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
            // The passes can overshoot past an angle that exists (few teeth,
            // strongly negative shifts); only when none does is aw too small.
            const Result found = bracketedAngle(bet, zsi, aw, xsi, alfa, m);
            if (!found) {
                return Fault::needLargerCenterDistance;
            }
            bet = found.value();
            ended = true;
            break;
        }
        if (r <= -1) {
            return Fault::signMismatch;
        }
        bet = acosByAtn(r);
        // A repeat means the passes go round a cycle; any estimate in it is
        // as good as the next.
        ended = std::abs(p - bet) < eps || std::find(seen.begin(), seen.end(), bet) != seen.end();
    }
    if (!ended) {
        // Unsettled within the cap: the angle that gives aw back.
        const Result found = bracketedAngle(bet, zsi, aw, xsi, alfa, m);
        if (!found) {
            return found;
        }
        bet = found.value();
    }
    if (bet < std::pow(10.0, -3)) {
        return 0.0;
    }
    return bet;
}

}  // namespace calc
