#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "geometry/form.h"
#include "geometry/mesh.h"
#include "geometry/tool.h"

// The pair's checks at one point (x1, x2) of the shift plane, as numbers
// only: geometry::compute's own formulas (geometry/mesh.h) and form point,
// with what depends on the teeth, module and helix angle alone worked out
// once.
namespace shifts {

// Every check the contour draws, as a margin that is 0 or more where the
// check passes. Tip thickness in units of m.
enum class Margin : std::size_t {
    undercut1,  // x1 − xmin1
    undercut2,  // x2 − xmin2
    tip1At0,    // san1/m ≥ 0, 0.25, 0.4
    tip1At025,
    tip1At04,
    tip2At0,
    tip2At025,
    tip2At04,
    contact1,  // εα ≥ 1, 1.2
    contact12,
    interference1,  // the mate's tip stays on the involute
    interference2,
    sliding,  // ζ1 − ζ2; not a pass or fail
    count,
};
inline constexpr std::size_t kMargins = static_cast<std::size_t>(Margin::count);

// Why there is no geometry, as margins that are above 0 where there is:
// a shift within the geometry's bounds, a working angle, a root circle, a
// tip circle above the root and an involute above the base circle on each
// gear. In units of a shift coefficient.
enum class Exists : std::size_t {
    shift1,
    shift2,
    workingAngle,
    root1,
    root2,
    tooth1,
    tooth2,
    involute1,
    involute2,
    count
};
inline constexpr std::size_t kExists = static_cast<std::size_t>(Exists::count);

struct Sample {
    std::array<double, kExists> exists;   // NaN where not reached
    std::array<double, kMargins> margin;  // NaN where there is no geometry
    double aw = 0;                        // working center distance
    double epsAlpha = 0;                  // transverse contact ratio
    double san1 = 0, san2 = 0;            // tip thickness, mm
    double zeta1 = 0, zeta2 = 0;          // sliding ratio; NaN where undefined

    bool hasGeometry() const;
    double operator[](Margin k) const { return margin[static_cast<std::size_t>(k)]; }
};

class Evaluator {
public:
    // Teeth, normal module and helix angle as geometry::Inputs takes them,
    // the tool and the upper thickness allowance of each gear, µm.
    Evaluator(double m, double z1, double z2, double beta, const geometry::Tool& tool = {},
              double upper1 = 0, double upper2 = 0);

    // What depends on the shift sum alone.
    struct Mesh {
        double xs, t, alphaTw, aw, dy, action;
        bool ok;
    };
    Mesh mesh(double xs) const;

    Sample at(double x1, double x2) const { return at(x1, x2, mesh(x1 + x2)); }
    // With the mesh of x1 + x2 worked out before.
    Sample at(double x1, double x2, const Mesh& mesh) const { return at(x1, x2, mesh, kBothForms); }
    // With the form points of the gears in `forms` only (bit 0 the pinion,
    // bit 1 the wheel), whose solve is the dearest part: interference needs
    // its own gear's, contact and sliding both; margins left out are NaN.
    static constexpr int kBothForms = 3;
    Sample at(double x1, double x2, const Mesh& mesh, int forms) const;

    // A point of a sum's line as the suggested split's scan needs it: the
    // form point of a gear below its undercut limit left out wherever the
    // sign of the sliding margin holds whatever it is, and a tip's thickness
    // wherever another limit already fails or its sign is plain from a near
    // figure. `region` says on which side of the admissible region such a
    // point lies, the figures left out are NaN, and `sliding` stands
    // for the margin where the form points are left out: 1 where it is 0 or
    // more, NaN where it is undefined, −1 where it is below 0 or undefined.
    // Where `exact`, the sample is `at`'s to the bit and `sliding` its margin.
    //
    // With `defer`, a point with a geometry where a gear lies clearly below
    // its undercut limit is left at that: `deferred`, and `cut` says which
    // gear (bit 0 the pinion, bit 1 the wheel); nothing else is worked out.
    // That margin moves with the gear's own shift alone, rising with it, so
    // no point between two such points of the same gear is admissible.
    struct LinePoint {
        Sample sample;
        bool exact = true;
        double sliding = 0;
        bool deferred = false;
        int cut = 0;
        // Where not exact: −1 outside the admissible region, 1 inside.
        int region = 0;
    };
    LinePoint along(double x1, double x2, const Mesh& mesh, bool defer = false) const;

    // Solves the form points at every grid shift ahead, at most `threads`
    // at a time: afterwards `at` writes nothing and may run on many threads.
    void solveFormNodes(unsigned threads);

    double m() const { return m_; }
    double z1() const { return gear_[0].z; }
    double z2() const { return gear_[1].z; }

private:
    struct GearConst {
        double z, d, db, upper;
        // What the form point and the undercut limit take from the gear
        // alone: the rack's section on it and the limit's own term.
        double r, rb, sinAt, zTerm;
    };
    struct Form {
        double rho;
        bool undercut;
    };
    // The form point of gear i at shift x, as geometry::formPoint gives it.
    Form form(int i, double x) const;
    // The rack's tip fillet radius as it cuts at the generating shift xE, mm.
    double filletRadius(double xE) const;
    // Gear i's undercut limit, the fillet cutting at radius `fillet`.
    double undercutLimit(int i, double fillet) const;
    struct Partial;
    Partial partial(double x1, double x2, const Mesh& mesh) const;
    void tip(Partial& pt, int i) const;
    double tipNear(const Partial& pt, int i) const;
    void interference(Partial& pt, int i, const Form& f) const;
    void finish(Partial& pt, const Form (&f)[2]) const;
    // The sliding margin's stand-in (as LinePoint's) with only gear
    // `known`'s form point f, where it holds whatever the other's is.
    std::optional<double> slidingSign(const Partial& pt, double xEother, int known,
                                      const Form& f) const;
    std::optional<double> formRollBound(int i, double xE) const;
    static constexpr double kFormLo = -2, kFormStep = 0.05;
    static constexpr int kFormNodes = 101;
    mutable std::vector<Form> formNodes_[2];
    mutable std::vector<char> formKnown_[2];
    double m_;
    geometry::Transverse t_;
    double zs_, a_, u_;
    geometry::Tool tool_;
    // What the rack's tip fillet and the undercut limit take from the
    // module and the tool alone.
    geometry::TipFillet fillet_;
    double sinAlpha_;
    // cos θ and the squared slope (tan θ·cos β)² of the fillet's profile
    // normal at the ends of the pieces of its angle θ.
    static constexpr std::size_t kPieces = 16;
    std::array<double, kPieces + 1> pieceCos_, pieceSlope2_;
    GearConst gear_[2];
};

}  // namespace shifts
