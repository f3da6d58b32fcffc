#include "geometry/form.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/involute.h"
#include "geometry/mesh.h"

namespace geometry {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double alphaN = rackProfileAngle;
constexpr int gridSteps = 64;   // of the fillet, to bracket the crossing
constexpr int finestStep = 46;  // halvings of the first step, down to ~2^-52 of it

struct Point {
    double x, y;
};

Point fillet(const RackSection& k, double th) {
    const SectionPoint p = filletPoint(k, th);
    return {p.x, p.y};
}

}  // namespace

TipFillet::TipFillet(double m, const Tool& tool)
    : m_(m),
      hfP_(tool.hfP),
      tanA_(std::tan(alphaN)),
      quarterPitch_(m * pi / 4),
      roundDivisor_(1 / std::cos(alphaN) - tanA_),
      rhoTool_(tool.rhoFP * m) {}

double tipFilletRadius(double xE, double m, const Tool& tool) {
    return TipFillet(m, tool).radius(xE);
}

RackSection rackSection(double z, double xE, double m, double beta, const Tool& tool) {
    RackSection k{};
    k.cosb = std::cos(beta);
    k.tanA = std::tan(alphaN);
    k.alphaT = std::atan(k.tanA / k.cosb);
    k.r = ((z * m) / k.cosb) / 2;
    k.rb = k.r * std::cos(k.alphaT);
    k.xm = xE * m;
    k.vTip = -(tool.hfP - xE) * m;
    k.rho = tipFilletRadius(xE, m, tool);
    k.vc = k.vTip + k.rho;
    k.ucN = m * pi / 4 + (k.vc - k.xm) * k.tanA - k.rho / std::cos(alphaN);
    k.thEnd = pi / 2 - alphaN;
    return k;
}

FormPoint formPoint(double z, double xE, double m, double beta, const Tool& tool) {
    const RackSection k = rackSection(z, xE, m, beta, tool);
    const double sinAt = std::sin(k.alphaT);
    const double db = 2 * k.rb;
    const auto diameter = [db](double rho) { return std::sqrt(db * db + (2 * rho) * (2 * rho)); };
    // The straight flank ends at the height hFfP below the datum line; it
    // cuts the involute from where that line crosses the line of action.
    const double lambdaEnd = flankEndRoll(k.r, sinAt, k.vc, k.rho);
    if (lambdaEnd >= 0) {
        return FormPoint{lambdaEnd, diameter(lambdaEnd), false, k.thEnd};
    }
    // The flank end passes below N: the trochoid of the fillet cuts into the
    // involute. g(th) is the angle of the fillet's envelope point past the
    // involute at its radius (below the base circle, past the cusp); walking
    // down the fillet from the flank end, the first th where it turns
    // positive is the crossing.
    const double psiB = (pi / 2 - (2 * xE) * k.tanA) / z - involute(k.alphaT);
    const auto g = [&](double th) {
        const Point p = fillet(k, th);
        const double rad = std::hypot(p.x, p.y);
        const double invR = rad > k.rb ? involute(std::acos(k.rb / rad)) : 0.0;
        return std::atan2(p.y, p.x) - (psiB + invR);
    };
    // Below th the crossing's bracket [inside, outside]: inside the tooth
    // the trochoid runs on from the crossing down the fillet, so the first
    // inside point walking down, with the outside one before it, brackets
    // it. Evenly spaced steps find a deep undercut; just past the undercut
    // limit the crossing lies a hair below the flank end (its distance goes
    // with the square of the shift's), where steps halving towards the end
    // find it.
    const double step = k.thEnd / gridSteps;
    double outside = k.thEnd;
    double inside = -1;
    const auto even = [&] {
        outside = k.thEnd;
        for (int i = 1; i <= gridSteps; ++i) {
            const double th = k.thEnd - step * i;
            if (g(th) > 0) {
                inside = th;
                return true;
            }
            outside = th;
        }
        return false;
    };
    const auto halving = [&] {
        for (int j = 1; j <= finestStep; ++j) {
            if (g(k.thEnd - std::ldexp(step, -j)) > 0) {
                inside = k.thEnd - std::ldexp(step, -j);
                outside = k.thEnd;
                for (int i = j + 1; i <= finestStep; ++i) {
                    const double th = k.thEnd - std::ldexp(step, -i);
                    if (!(g(th) > 0)) {
                        outside = th;
                        break;
                    }
                    inside = th;
                }
                return true;
            }
        }
        return false;
    };
    const bool nearLimit = lambdaEnd > -0.1 * m;
    if (nearLimit ? !halving() && !even() : !even() && !halving()) {
        inside = -1;
    }
    FormPoint f{0, db, true, k.thEnd};
    if (inside < 0) {
        return f;
    }
    // Regula falsi with the Illinois halving keeps the bracket and converges
    // in a handful of steps; a plain halving whenever it stalls.
    double gIn = g(inside), gOut = g(outside);
    int side = 0;
    for (int i = 0; i < 200; ++i) {
        double t = inside - gIn * (outside - inside) / (gOut - gIn);
        const double lo = std::min(inside, outside), hi = std::max(inside, outside);
        if (!(t > lo && t < hi)) {
            t = 0.5 * (inside + outside);
            if (t == inside || t == outside) {
                break;
            }
        }
        const double gt = g(t);
        if (gt > 0) {
            inside = t;
            gIn = gt;
            if (side == 1) {
                gOut /= 2;
            }
            side = 1;
        } else {
            outside = t;
            gOut = gt;
            if (side == -1) {
                gIn /= 2;
            }
            side = -1;
        }
        if (std::fabs(inside - outside) <= 4 * std::numeric_limits<double>::epsilon() * k.thEnd) {
            break;
        }
    }
    const Point p = fillet(k, inside);
    const double rad = std::hypot(p.x, p.y);
    if (rad > k.rb) {
        f.rho = std::sqrt((rad - k.rb) * (rad + k.rb));
        f.d = 2 * rad;
        f.theta = inside;
    }
    return f;
}

SectionPoint envelopePoint(const RackSection& k, double u, double v, double q) {
    const double phi = (u - v * q) / k.r;
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const double a = k.r + v;
    const double b = v * q;
    return {a * c - b * s, a * s + b * c};
}

// The normal-section circle of the fillet is an ellipse in the transverse
// section.
SectionPoint filletPoint(const RackSection& k, double th) {
    const double u = (k.ucN + k.rho * std::sin(th)) / k.cosb;
    const double v = k.vc - k.rho * std::cos(th);
    return envelopePoint(k, u, v, -std::tan(th) * k.cosb);
}

}  // namespace geometry
