#include "shifts/evaluate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "geometry/domain.h"
#include "geometry/form.h"
#include "geometry/mesh.h"
#include "shifts/parallel.h"

namespace shifts {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

}  // namespace

bool Sample::hasGeometry() const {
    for (double e : exists) {
        if (!(e > 0)) {
            return false;
        }
    }
    return true;
}

Evaluator::Evaluator(double m, double z1, double z2, double beta, const geometry::Tool& tool,
                     double upper1, double upper2)
    : m_(m), t_(geometry::transverse(m, beta)), tool_(tool), fillet_(m, tool) {
    const double zr1 = std::round(z1);
    const double zr2 = std::round(z2);
    constexpr double alphaN = geometry::rackProfileAngle;
    sinAlpha_ = std::sin(t_.alpha);
    // The fillet's angles from 0 to the flank's end, 90° − α, in pieces.
    const double cosb = std::cos(t_.beta);
    for (std::size_t k = 0; k <= kPieces; ++k) {
        const double th = (std::numbers::pi / 2 - alphaN) * static_cast<double>(k) / kPieces;
        pieceCos_[k] = std::cos(th);
        const double q = std::tan(th) * cosb;
        pieceSlope2_[k] = q * q;
    }
    zs_ = zr1 + zr2;
    u_ = zr2 / zr1;
    a_ = geometry::referenceCenterDistance(t_, zs_);
    const double zr[2] = {zr1, zr2};
    const double upper[2] = {upper1, upper2};
    for (int i = 0; i < 2; ++i) {
        GearConst& g = gear_[i];
        g.z = zr[i];
        g.upper = upper[i];
        g.d = geometry::referenceDiameter(t_, g.z);
        g.db = geometry::baseDiameter(t_, g.d);
        const geometry::RackSection k = geometry::rackSection(g.z, 0, m_, t_.beta, tool_);
        g.r = k.r;
        g.rb = k.rb;
        g.sinAt = std::sin(k.alphaT);
        g.zTerm = geometry::undercutTeethTerm(t_, g.z);
        formNodes_[i].assign(kFormNodes, Form{});
        formKnown_[i].assign(kFormNodes, 0);
    }
}

double Evaluator::filletRadius(double xE) const { return fillet_.radius(xE); }

double Evaluator::undercutLimit(int i, double fillet) const {
    return geometry::undercutLimit(t_, sinAlpha_, gear_[i].zTerm, fillet, tool_);
}

Evaluator::Form Evaluator::form(int i, double x) const {
    const GearConst& g = gear_[i];
    auto solve = [&] {
        const double xE = geometry::generatingShift(x, g.upper, m_);
        // The flank's end on the line of action, as geometry::formPoint
        // finds it first: where it lies above N that is the form point, and
        // only the undercut's crossing needs the full solve.
        const double rho = filletRadius(xE);
        const double vc = -(tool_.hfP - xE) * m_ + rho;
        const double lambdaEnd = geometry::flankEndRoll(g.r, g.sinAt, vc, rho);
        if (lambdaEnd >= 0) {
            return Form{lambdaEnd, false};
        }
        const geometry::FormPoint f = geometry::formPoint(g.z, xE, m_, t_.beta, tool_);
        return Form{f.rho, f.undercut};
    };
    // The grid's shifts come back once for every row of the mate's: solved
    // once and kept.
    const long j = std::lround((x - kFormLo) / kFormStep);
    if (!(j >= 0 && j < kFormNodes) || kFormLo + j * kFormStep != x) {
        return solve();
    }
    const auto n = static_cast<std::size_t>(j);
    if (!formKnown_[i][n]) {
        formNodes_[i][n] = solve();
        formKnown_[i][n] = 1;
    }
    return formNodes_[i][n];
}

void Evaluator::solveFormNodes(unsigned threads) {
    parallelFor(2 * kFormNodes, threads, [this](std::size_t k) {
        const int i = static_cast<int>(k / kFormNodes);
        const int j = static_cast<int>(k % kFormNodes);
        // The same sum as the grid's nodes, so that `form` finds it.
        form(i, kFormLo + j * kFormStep);
    });
}

Evaluator::Mesh Evaluator::mesh(double xs) const {
    Mesh w{};
    w.xs = xs;
    w.t = geometry::workingInvolute(t_, xs, zs_);
    const auto alphaTw = geometry::workingAngle(t_, xs, zs_);
    w.ok = alphaTw.has_value();
    if (!w.ok) {
        w.alphaTw = nan;
        return w;
    }
    w.alphaTw = *alphaTw;
    w.aw = geometry::workingCenterDistance(a_, t_.cosAlphaT, w.alphaTw);
    w.dy = geometry::tipReduction(xs, geometry::centerDistanceCoefficient(t_, a_, w.aw));
    w.action = geometry::lineOfAction(w.aw, w.alphaTw);
    return w;
}

// What a point's figures share before the form points: the figures that
// need no form point, and what those that do take from the rest.
struct Evaluator::Partial {
    Sample s;
    double x[2], da[2];
    double rhoA[2];
    double rhoNf[2];
    double action;
    bool geometry;  // the form points are asked for only where there is one
};

Evaluator::Partial Evaluator::partial(double x1, double x2, const Mesh& w) const {
    Partial pt;
    pt.geometry = false;
    Sample& s = pt.s;
    s.exists.fill(nan);
    s.margin.fill(nan);
    s.zeta1 = s.zeta2 = nan;
    const double x[2] = {x1, x2};
    const double m = m_;
    const double xE[2] = {geometry::generatingShift(x1, gear_[0].upper, m),
                          geometry::generatingShift(x2, gear_[1].upper, m)};
    double df[2];
    for (int i = 0; i < 2; ++i) {
        // Above 0 up to the bound itself, which the geometry still takes.
        s.exists[static_cast<std::size_t>(Exists::shift1) + i] =
            std::nextafter(geometry::domain.xMax, HUGE_VAL) - std::fabs(x[i]);
        df[i] = geometry::rootDiameter(t_, gear_[i].d, xE[i], tool_);
        s.exists[static_cast<std::size_t>(Exists::root1) + i] = df[i] / (2 * m);
    }
    double& angle = s.exists[static_cast<std::size_t>(Exists::workingAngle)];
    angle = w.t * zs_ / (2 * t_.tanAlpha);
    if (!w.ok) {
        angle = std::fmin(angle, -0.0);
        return pt;
    }
    const double aw = w.aw;
    const double dy = w.dy;
    double* da = pt.da;
    pt.x[0] = x1;
    pt.x[1] = x2;
    for (int i = 0; i < 2; ++i) {
        const GearConst& g = gear_[i];
        da[i] = geometry::tipDiameter(t_, g.d, x[i], dy);
        s.exists[static_cast<std::size_t>(Exists::tooth1) + i] = (da[i] - df[i]) / (2 * m);
        s.exists[static_cast<std::size_t>(Exists::involute1) + i] = (da[i] - g.db) / (2 * m);
    }
    s.aw = aw;
    if (!s.hasGeometry()) {
        return pt;
    }
    pt.geometry = true;
    for (int i = 0; i < 2; ++i) {
        const GearConst& g = gear_[i];
        pt.rhoA[i] = geometry::rollLength(da[i], g.db);
    }
    auto set = [&s](Margin k, double v) { s.margin[static_cast<std::size_t>(k)] = v; };
    for (int i = 0; i < 2; ++i) {
        const double xmin = undercutLimit(i, filletRadius(xE[i]));
        set(i == 0 ? Margin::undercut1 : Margin::undercut2, xE[i] - xmin);
    }
    pt.action = w.action;
    pt.rhoNf[0] = geometry::activeProfileStart(pt.action, pt.rhoA[1]);
    pt.rhoNf[1] = geometry::activeProfileStart(pt.action, pt.rhoA[0]);
    return pt;
}

void Evaluator::tip(Partial& pt, int i) const {
    const GearConst& g = gear_[i];
    const double m = m_;
    const double da = pt.da[i];
    const double san =
        geometry::tipThickness(t_, g.z, pt.x[i], g.d, da, geometry::pressureAngle(da, g.db));
    (i == 0 ? pt.s.san1 : pt.s.san2) = san;
    const Margin tips[2][3] = {{Margin::tip1At0, Margin::tip1At025, Margin::tip1At04},
                               {Margin::tip2At0, Margin::tip2At025, Margin::tip2At04}};
    const double levels[3] = {0.0, 0.25, 0.4};
    for (int l = 0; l < 3; ++l) {
        pt.s.margin[static_cast<std::size_t>(tips[i][l])] = (san - levels[l] * m) / m;
    }
}

void Evaluator::interference(Partial& pt, int i, const Form& f) const {
    const Margin k = i == 0 ? Margin::interference1 : Margin::interference2;
    pt.s.margin[static_cast<std::size_t>(k)] = (pt.rhoNf[i] - f.rho) / m_;
}

void Evaluator::finish(Partial& pt, const Form (&f)[2]) const {
    Sample& s = pt.s;
    auto set = [&s](Margin k, double v) { s.margin[static_cast<std::size_t>(k)] = v; };
    const geometry::Contact c =
        geometry::transverseContact(pt.action, t_.pbt, {pt.rhoA[0], f[0].rho, f[0].undercut},
                                    {pt.rhoA[1], f[1].rho, f[1].undercut});
    s.epsAlpha = c.epsAlpha;
    set(Margin::contact1, s.epsAlpha - 1);
    set(Margin::contact12, s.epsAlpha - 1.2);
    const geometry::Sliding zeta = geometry::sliding(c, pt.action, u_);
    s.zeta1 = zeta.pinion.value_or(nan);
    s.zeta2 = zeta.wheel.value_or(nan);
    if (zeta.pinion && zeta.wheel) {
        set(Margin::sliding, s.zeta1 - s.zeta2);
    }
}

Sample Evaluator::at(double x1, double x2, const Mesh& w, int forms) const {
    Partial pt = partial(x1, x2, w);
    if (!pt.geometry) {
        return pt.s;
    }
    tip(pt, 0);
    tip(pt, 1);
    const double x[2] = {x1, x2};
    Form f[2];
    for (int i = 0; i < 2; ++i) {
        if (forms & (1 << i)) {
            f[i] = form(i, x[i]);
            interference(pt, i, f[i]);
        }
    }
    if (forms != kBothForms) {
        return pt.s;
    }
    finish(pt, f);
    return pt.s;
}

// A bound above on the roll length of gear i's form point at generating
// shift xE, whether undercut or not; none where it does not hold. The form
// point lies on the fillet's envelope: the rack point at fillet angle θ
// from 0 to the flank's end, of height v = vc − ρ·cos θ, rising with θ,
// and profile normal of slope q = tan θ·cos β, steepening with θ, at
// radius √((r + v)² + (v·q)²) (geometry::envelopePoint). On each piece of
// θ the first term is largest at its upper end and the second at most the
// larger v² of its ends times the upper end's q².
std::optional<double> Evaluator::formRollBound(int i, double xE) const {
    const GearConst& g = gear_[i];
    const double rho = filletRadius(xE);
    const double vTip = -(tool_.hfP - xE) * m_;
    const double vc = vTip + rho;
    if (!(g.r + vTip > 0)) {
        return std::nullopt;
    }
    double rad2 = 0;
    double vLow = vTip;
    for (std::size_t k = 1; k < kPieces + 1; ++k) {
        const double vHigh = vc - rho * pieceCos_[k];
        const double near = g.r + vHigh;
        const double v2 = std::max(vLow * vLow, vHigh * vHigh);
        rad2 = std::max(rad2, near * near + v2 * pieceSlope2_[k]);
        vLow = vHigh;
    }
    rad2 *= 1 + 1e-9;
    const double rb2 = g.rb * g.rb;
    return rad2 > rb2 ? std::sqrt(rad2 - rb2) * (1 + 1e-9) : 0.0;
}

std::optional<double> Evaluator::slidingSign(const Partial& pt, double xEother, int known,
                                             const Form& f) const {
    // The sliding ratios as geometry::sliding gives them, ζ1 from the start
    // of contact and ζ2 from its end; a gear's form point only moves its own
    // end of contact, and only towards its tip: the start of contact on the
    // pinion stays at rhoNf1 or goes up, to at most its form point, which
    // raises ζ1; the end goes down from rhoA1, which raises ζ2. So with one
    // form point unknown the margin ζ1 − ζ2 has bounds, with ample room for
    // rounding.
    const double action = pt.action;
    const double u = u_;
    if (!(action > 0)) {
        return std::nullopt;
    }
    auto zeta1 = [&](double start) { return 1 - (action - start) / (u * start); };
    auto zeta2 = [&](double end) { return 1 - (u * end) / (action - end); };
    auto apart = [](double a, double b) { return 1e-6 * (1 + std::fabs(a) + std::fabs(b)); };
    const double room = 1e-3 * action;
    if (known == 1) {
        // The wheel's form point known: the end of contact exactly as the
        // contact takes it, the start from rhoNf1 up to the form point's bound.
        const bool cut = f.undercut && pt.rhoNf[1] < f.rho;
        const double end = cut ? action - f.rho : pt.rhoA[0];
        if (!(action - end > 0)) {
            return nan;  // no ζ2, whatever ζ1 is
        }
        const double z2 = zeta2(end);
        const double lo = pt.rhoNf[0];
        if (lo > room && zeta1(lo) - z2 > apart(zeta1(lo), z2)) {
            return 1.0;
        }
        const auto bound = formRollBound(0, xEother);
        if (!bound) {
            return std::nullopt;
        }
        const double hi = std::max(lo, *bound);
        if (!(hi > 0)) {
            return nan;  // no ζ1
        }
        if (hi > room && z2 - zeta1(hi) > apart(zeta1(hi), z2)) {
            return -1.0;  // below 0 where ζ1 is defined
        }
        return std::nullopt;
    }
    // The pinion's known: the start exactly, the end at most rhoA1.
    const bool cut = f.undercut && pt.rhoNf[0] < f.rho;
    const double start = cut ? f.rho : pt.rhoNf[0];
    if (!(start > 0)) {
        return nan;  // no ζ1
    }
    if (!(pt.rhoNf[1] > room)) {
        return std::nullopt;
    }
    const double z1 = zeta1(start);
    const double z2 = zeta2(pt.rhoA[0]);
    if (z2 - z1 > apart(z1, z2)) {
        return -1.0;
    }
    return std::nullopt;
}

Evaluator::LinePoint Evaluator::along(double x1, double x2, const Mesh& w, bool defer) const {
    LinePoint lp;
    Partial pt = partial(x1, x2, w);
    if (!pt.geometry) {
        lp.sample = pt.s;
        lp.sliding = pt.s[Margin::sliding];
        return lp;
    }
    // Clearly below: far beyond what rounding moves the limit by.
    constexpr double clearly = -1e-6;
    lp.cut =
        (pt.s[Margin::undercut1] < clearly ? 1 : 0) | (pt.s[Margin::undercut2] < clearly ? 2 : 0);
    if (defer && lp.cut) {
        lp.exact = false;
        lp.deferred = true;
        lp.region = -1;
        lp.sliding = nan;
        lp.sample = pt.s;
        return lp;
    }
    const double x[2] = {x1, x2};
    const bool cut[2] = {pt.s[Margin::undercut1] < 0, pt.s[Margin::undercut2] < 0};
    Form f[2];
    bool known[2] = {false, false};
    auto solve = [&](int i) {
        f[i] = form(i, x[i]);
        interference(pt, i, f[i]);
        known[i] = true;
    };
    // A gear cut below its undercut limit leaves the point outside the
    // region whatever its form point: that one is left out where it can be.
    std::optional<double> sign;
    for (int skip = 0; skip < 2 && !sign; ++skip) {
        if (!cut[skip]) {
            continue;
        }
        const int other = 1 - skip;
        if (!known[other]) {
            solve(other);
        }
        const double xE = geometry::generatingShift(x[skip], gear_[skip].upper, m_);
        sign = slidingSign(pt, xE, other, f[other]);
    }
    if (!sign) {
        for (int i = 0; i < 2; ++i) {
            if (!known[i]) {
                solve(i);
            }
        }
        finish(pt, f);
    }
    // The tips' thickness decides whether the point is inside only where
    // every other limit passes; the pinion's first, the wheel's where that
    // one passes too.
    auto fails = [&pt](Margin k) { return pt.s[k] < 0; };
    bool outside = sign || fails(Margin::undercut1) || fails(Margin::undercut2) ||
                   fails(Margin::interference1) || fails(Margin::interference2) ||
                   fails(Margin::contact1);
    // Each tip's sign from its thickness near enough, where that is far
    // from 0; worked out to the bit otherwise.
    int exactTips = 0;
    for (int i = 0; i < 2 && !outside; ++i) {
        const double near = tipNear(pt, i);
        if (std::fabs(near) > 1e-8 * (1 + pt.da[i] / m_)) {
            outside = near < 0;
        } else {
            tip(pt, i);
            ++exactTips;
            outside = fails(i == 0 ? Margin::tip1At0 : Margin::tip2At0);
        }
    }
    lp.exact = !sign && exactTips == 2;
    if (!lp.exact) {
        lp.region = outside ? -1 : 1;
    }
    lp.sliding = sign ? *sign : pt.s[Margin::sliding];
    lp.sample = pt.s;
    return lp;
}

// The tip thickness at level 0 in units of m as geometry::tipThickness
// gives it to within a few units of 1e-15·da: inv αa from tan αa = 2ρa/db
// and cos βa from tan βa, in place of the series and the trigonometry.
double Evaluator::tipNear(const Partial& pt, int i) const {
    const GearConst& g = gear_[i];
    const double da = pt.da[i];
    const double inv = 2 * pt.rhoA[i] / g.db - geometry::pressureAngle(da, g.db);
    const double half = (std::numbers::pi / 2 + (2 * pt.x[i]) * t_.tanAlpha) / g.z;
    const double tb = t_.tanBeta * (da / g.d);
    return da * ((half + t_.invAlphaT) - inv) / std::sqrt(1 + tb * tb) / m_;
}

}  // namespace shifts
