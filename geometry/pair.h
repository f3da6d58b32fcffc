#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Geometry of an external cylindrical involute pair, spur or helical, cut by
// the standard basic rack (GOST 13755 / ISO 53: profile angle 20°, addendum
// 1·m, clearance 0.25·m, root fillet radius 0.38·m). Normal system: m, x1
// and x2 are normal values; heights go with m, diameters and transverse
// angles with the transverse module m / cos β. Lengths in mm, angles in
// radians.
namespace geometry {

// What the caller reads from its fields.
struct Inputs {
    double m = 0;             // normal module
    double z1 = 0;            // teeth of the pinion
    double z2 = 0;            // teeth of the wheel
    double x1 = 0;            // normal shift coefficient of the pinion
    double x2 = 0;            // normal shift coefficient of the wheel
    double beta = 0;          // helix angle; a negative one is a left-hand helix
    double awField = 0;       // the center distance the window's field holds
    std::optional<double> b;  // face width, for the overlap ratio
};

// The input a failure is about: for the shift sum, or a tip or root circle
// that both shifts move, the first shift field its sentence names; none for
// an overflow inside the calculation.
enum class Field { m, z1, z2, x1, x2, beta, awField, b, none };

// Why there is no geometry: one Russian sentence naming the field and what
// it needs, with no figures.
struct Failure {
    Field field;
    std::string text;
};

// Values of the pair.
struct Pair {
    double m, beta;                  // module and |β| as used
    double alpha;                    // normal profile angle, 20°
    double betaB;                    // base helix angle
    double u;                        // gear ratio z2 / z1
    double a;                        // reference center distance
    double aw;                       // working center distance of these shifts
    double alphaT;                   // transverse profile angle
    double alphaTw;                  // working transverse angle
    double y;                        // center distance coefficient
    double dy;                       // equalising (tip reduction) coefficient Δy
    double mt;                       // transverse module
    double pbt;                      // transverse base pitch
    double epsAlpha;                 // transverse contact ratio
    std::optional<double> epsBeta;   // overlap ratio, with b
    std::optional<double> epsGamma;  // total contact ratio, with b
};

// Values of one gear.
struct Gear {
    double z, x;    // teeth and shift coefficient
    double d;       // reference diameter
    double db;      // base diameter
    double dw;      // working pitch diameter
    double da;      // tip diameter, reduced by Δy
    double df;      // root diameter
    double h;       // tooth height
    double alphaA;  // transverse pressure angle at the tip
    double san;     // normal tooth thickness on the tip circle
    double xmin;    // the shift below which the rack undercuts the teeth
    int zw;         // teeth spanned by the base tangent length
    double W;       // base tangent length, normal section
    // Radii of curvature of the profile, and their diameters
    // sqrt(db² + (2ρ)²): rhoL where the rack's involute starts, rhoP where
    // the mating tip starts the active profile. A negative rhoL means
    // undercut, a negative rhoP that the mating tip passes the base circle's
    // tangency point.
    double rhoL, dl;
    double rhoP, dp;
    double rhoA;  // radius of curvature at the tip
};

struct Check {
    enum Subject { pair, pinion, wheel };
    Subject subject;
    std::string check;  // "undercut", "tip", "contact", "interference",
                        // "center_distance", "module"
    bool ok;
    std::string text;  // one Russian sentence with its figures
};

struct Geometry {
    Inputs inputs;
    Pair pair;
    Gear pinion, wheel;
    // Undercut and tip of the pinion, then the wheel; contact; interference
    // of the pinion, then the wheel; center distance field; module.
    std::vector<Check> checks;
};

using Outcome = std::variant<Geometry, Failure>;

Outcome compute(const Inputs& inputs);

// "pair", "pinion", "wheel".
std::string_view subjectName(Check::Subject s);

// The teeth spanned before rounding (GOST 16532): with cos αx = z·cos αt /
// (z + 2x·cos β), zw' = z/π·(tan αx / cos² βb − 2x·tan α / z − inv αt) + 0.5;
// zw is its nearest whole number, at least 1.
double spanTeethCount(const Pair& pair, double z, double x);

// The base tangent length over zw teeth (GOST 16532, ISO 21771):
// W = m·cos α·(π·(zw − 0.5) + 2·x·tan α + z·inv αt).
double baseTangentLength(const Pair& pair, double z, double x, int zw);

// How far the window's center distance field may lie from the pair's aw and
// still be these shifts, given the rounding of the fields and the window's
// working-angle grid; beyond it the center distance check fails.
double centerDistanceTolerance(const Geometry& g);

// The module standard (GOST 9563, first and second series, 0.05 to 100 mm).
const std::vector<double>& moduleSeries(int series);

}  // namespace geometry
