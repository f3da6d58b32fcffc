#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "geometry/involute.h"
#include "geometry/tool.h"

// The formulas of the pair's geometry one at a time, for geometry::compute
// and for whoever needs a few of its figures many times over (the shift
// plane's contour): each is written once, here, and the callers work out
// once what depends only on the design or on one gear and pass it in.
// Lengths in mm, angles in radians, shifts in units of the normal module m,
// as in geometry/pair.h. Every expression keeps its order of operations:
// the figures are the geometry's to the last bit.
namespace geometry {

// The basic rack's addendum, in units of m; its dedendum and fillet are the
// tool's.
inline constexpr double haStar = 1.0;

// The basic rack's profile angle α, 20° (GOST 13755, ISO 53). A constant
// expression, so that no file's static initialiser can read it unset; π/4
// is the correctly rounded atan(1), the figure it was computed from.
inline constexpr double rackProfileAngle = std::numbers::pi / 4 * 20 / 45;

// What the transverse section takes from the normal module and the helix
// angle alone.
struct Transverse {
    double m;     // normal module
    double beta;  // |β|: a left-hand helix has the geometry of the right-hand one
    double cosBeta, tanBeta;
    double alpha;  // normal profile angle, the rack's
    double tanAlpha;
    double alphaT;  // transverse profile angle, tan αt = tan α / cos β
    double cosAlphaT, sinAlphaT;
    double invAlphaT;  // inv αt
    double mt;         // transverse module m / cos β
    double pbt;        // transverse base pitch π·mt·cos αt
};

inline Transverse transverse(double m, double beta) {
    Transverse t{};
    t.m = m;
    t.beta = std::fabs(beta);
    t.cosBeta = std::cos(t.beta);
    t.tanBeta = std::tan(t.beta);
    t.alpha = rackProfileAngle;
    t.tanAlpha = std::tan(t.alpha);
    t.alphaT = std::atan(t.tanAlpha / t.cosBeta);
    t.cosAlphaT = std::cos(t.alphaT);
    t.sinAlphaT = std::sin(t.alphaT);
    t.invAlphaT = involute(t.alphaT);
    t.mt = m / t.cosBeta;
    t.pbt = (std::numbers::pi * t.mt) * t.cosAlphaT;
    return t;
}

// The mesh of the shift sum xs = x1 + x2 on zs = z1 + z2 teeth.

// Reference center distance a = zs·m / (2·cos β).
inline double referenceCenterDistance(const Transverse& t, double zs) {
    return (zs * t.m) / (2 * t.cosBeta);
}

// inv αtw = inv αt + 2·(x1 + x2)·tan α / (z1 + z2) (GOST 16532, table 1).
inline double workingInvolute(const Transverse& t, double xs, double zs) {
    return t.invAlphaT + ((2 * xs) * t.tanAlpha) / zs;
}

// The working transverse pressure angle αtw; none where the shift sum is
// too small for the teeth to leave one.
inline std::optional<double> workingAngle(const Transverse& t, double xs, double zs) {
    const auto a = inverseInvolute(workingInvolute(t, xs, zs));
    if (!a || !(*a > 0)) {
        return std::nullopt;
    }
    return a;
}

// aw = a·cos αt / cos αtw.
inline double workingCenterDistance(double a, double cosAlphaT, double alphaTw) {
    return (a * cosAlphaT) / std::cos(alphaTw);
}

// Center distance coefficient y = (aw − a) / m.
inline double centerDistanceCoefficient(const Transverse& t, double a, double aw) {
    return (aw - a) / t.m;
}

// Equalising (tip reduction) coefficient Δy = x1 + x2 − y.
inline double tipReduction(double xs, double y) { return xs - y; }

// The line of action between the base circles' tangency points N1 and N2,
// aw·sin αtw (ISO 21771).
inline double lineOfAction(double aw, double alphaTw) { return aw * std::sin(alphaTw); }

// One gear of z teeth: x its shift, xE the generating shift that cuts its
// root.

// Reference diameter d = z·m / cos β.
inline double referenceDiameter(const Transverse& t, double z) { return (z * t.m) / t.cosBeta; }

// Base diameter db = d·cos αt.
inline double baseDiameter(const Transverse& t, double d) { return d * t.cosAlphaT; }

// Tip diameter da = d + 2m·(ha* + x − Δy), the tips reduced by Δy.
inline double tipDiameter(const Transverse& t, double d, double x, double dy) {
    return d + (2 * t.m) * ((haStar + x) - dy);
}

// Root diameter df = d − 2m·(hfP* − xE).
inline double rootDiameter(const Transverse& t, double d, double xE, const Tool& tool) {
    return d - (2 * t.m) * (tool.hfP - xE);
}

// Roll length from N to the circle of diameter dy: the profile's radius of
// curvature there, sqrt(dy² − db²) / 2.
inline double rollLength(double dy, double db) { return std::sqrt((dy - db) * (dy + db)) / 2; }

// Transverse pressure angle on the circle of diameter dy, cos αy = db / dy.
inline double pressureAngle(double dy, double db) { return std::acos(db / dy); }

// Normal tooth thickness on the tip circle (GOST 16532, tables 1 and 4):
// the transverse thickness da·((π/2 + 2x·tan α)/z + inv αt − inv αa) taken
// into the normal section by the helix angle on the tip cylinder.
inline double tipThickness(const Transverse& t, double z, double x, double d, double da,
                           double alphaA) {
    const double betaA = std::atan(t.tanBeta * (da / d));
    const double half = (std::numbers::pi / 2 + (2 * x) * t.tanAlpha) / z;
    return (da * ((half + t.invAlphaT) - involute(alphaA))) * std::cos(betaA);
}

// The generating shift below which the rack undercuts the teeth. The rack's
// straight flank ends where its tip fillet meets it, hFfP = hfP − ρfP·(1 −
// sin α) ≈ 1.0·m from its datum line; the rack undercuts when that line,
// (hFfP − x)·m inside the reference circle, passes below the line of
// action's end N. filletRadius is the rack's as it cuts, mm
// (tipFilletRadius in geometry/form.h).
// The limit's two parts: the teeth's, z·sin²αt/(2·cos β), and the whole
// with sin α and that part given, for a scan that keeps both.
inline double undercutTeethTerm(const Transverse& t, double z) {
    return (z * (t.sinAlphaT * t.sinAlphaT)) / (2 * t.cosBeta);
}
inline double undercutLimit(const Transverse& t, double sinAlpha, double teethTerm,
                            double filletRadius, const Tool& tool) {
    const double rhoFP = filletRadius < tool.rhoFP * t.m ? filletRadius / t.m : tool.rhoFP;
    const double hl0 = tool.hfP - rhoFP * (1 - sinAlpha);
    return hl0 - teethTerm;
}
inline double undercutLimit(const Transverse& t, double z, double filletRadius, const Tool& tool) {
    return undercutLimit(t, std::sin(t.alpha), undercutTeethTerm(t, z), filletRadius, tool);
}

// The contact of the pair.

// Where the mate's tip circle starts a gear's active profile: a roll length
// from the gear's N, negative where that tip passes N (ISO 21771).
inline double activeProfileStart(double action, double mateRhoA) { return action - mateRhoA; }

// One gear as its contact sees it: roll lengths from its own N.
struct Flank {
    double rhoA;        // to the tip circle
    double rhoFf;       // to the form point
    bool undercutForm;  // the form point is where the fillet's trochoid crosses the involute
};

struct Contact {
    // Ends of the usable length of contact as roll lengths of the pinion,
    // start near its root, end near its tip.
    double start, end;
    bool usable;      // a tip reaches into an undercut, and the length ends at its form point
    double epsAlpha;  // transverse contact ratio, that length over pbt
};

// The length of contact over the transverse base pitch (ISO 21771). A
// mate's tip below an undercut form point finds no flank there: contact
// runs only between the form points. Below a form point that is not
// undercut the tip hits the fillet, which the interference check reports;
// the plain ratio stays. Tips that cross the line of action without
// overlapping leave no contact at all, not a negative amount of it.
inline Contact transverseContact(double action, double pbt, const Flank& pinion,
                                 const Flank& wheel) {
    Contact c{};
    const double rhoNf1 = activeProfileStart(action, wheel.rhoA);
    const double rhoNf2 = activeProfileStart(action, pinion.rhoA);
    c.start = rhoNf1;
    c.end = pinion.rhoA;
    c.usable = false;
    if (pinion.undercutForm && rhoNf1 < pinion.rhoFf) {
        c.start = pinion.rhoFf;
        c.usable = true;
    }
    if (wheel.undercutForm && rhoNf2 < wheel.rhoFf) {
        c.end = action - wheel.rhoFf;
        c.usable = true;
    }
    c.epsAlpha = c.usable ? std::max(0.0, c.end - c.start) / pbt
                          : ((pinion.rhoA + wheel.rhoA) - action) / pbt;
    if (!(c.epsAlpha > 0)) {
        c.epsAlpha = 0;
    }
    return c;
}

// Sliding ratio where each gear's usable profile starts (ISO 21771): the
// pinion's at the start of contact, ζ1 = 1 − ρ2/(u·ρ1), the wheel's at its
// end, ζ2 = 1 − u·ρ1/ρ2, ρ the roll lengths there and u = z2 / z1; none
// where the gear's roll length is 0 or less.
struct Sliding {
    std::optional<double> pinion, wheel;
};

inline Sliding sliding(const Contact& c, double action, double u) {
    Sliding s;
    const double r1 = c.start, r2 = action - c.start;
    if (r1 > 0) {
        s.pinion = 1 - r2 / (u * r1);
    }
    const double e1 = c.end, e2 = action - c.end;
    if (e2 > 0) {
        s.wheel = 1 - (u * e1) / e2;
    }
    return s;
}

}  // namespace geometry
