#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

#include "accuracy/iso1328.h"
#include "design/shift_inputs.h"
#include "geometry/format.h"
#include "geometry/pair.h"
#include "platform/convert.h"
#include "shifts/contour.h"
#include "shifts/evaluate.h"
#include "shifts/fields.h"
#include "synthesis/series.h"
#include "synthesis/synthesis.h"

namespace synthesis {
namespace {

using commands::Field;
using platform::Str;
constexpr double pi = 3.14159265358979323846;

std::size_t at(Field f) { return static_cast<std::size_t>(f); }

std::string num(double v, int digits) { return geometry::fixed(v, digits); }

// Why a candidate of the set is not admissible, in the order it is tested.
enum Reason : std::size_t {
    beta,          // no helix angle in the range
    line,          // the shift sum's line misses the admissible region
    undercut,      //
    tip,           //
    contact,       // εα below its minimum
    interference,  //
    fit,           // the center distance field does not fit the shifts
    width,         // no face width within the bounds
    contactSafety,
    rootSafety,
    noRating,
    kReasons
};

// What the workers count: the candidates cut by each reason and, for each,
// how near the nearest came (the larger the nearer).
struct Tally {
    std::array<std::size_t, kReasons> cut{};
    std::array<double, kReasons> nearest;
    std::size_t examined = 0, rated = 0, pruned = 0;
    Tally() { nearest.fill(-std::numeric_limits<double>::infinity()); }
    void reject(Reason r, double near = -std::numeric_limits<double>::infinity()) {
        ++cut[r];
        nearest[r] = std::max(nearest[r], near);
    }
    void add(const Tally& t) {
        for (std::size_t k = 0; k < kReasons; ++k) {
            cut[k] += t.cut[k];
            nearest[k] = std::max(nearest[k], t.nearest[k]);
        }
        examined += t.examined;
        rated += t.rated;
        pruned += t.pruned;
    }
};

bool passes(const rating::Rating& r, const Duty& d) {
    return std::min(r.pinion.SH, r.wheel.SH) >= d.SHmin &&
           std::min(r.pinion.SF, r.wheel.SF) >= d.SFmin;
}

// The widths the search may take in [lo, hi], ascending.
std::vector<double> widths(double lo, double hi, bool series) {
    std::vector<double> out;
    if (series) {
        for (double v : ra40()) {
            if (v >= lo && v <= hi) {
                out.push_back(v);
            }
        }
    } else {
        for (double b = std::ceil(lo); b <= hi; b += 1) {
            out.push_back(b);
        }
    }
    return out;
}

// The fields of a pair before its shifts and angle are solved.
commands::Fields startFields(double m, double z1, double z2, double aw) {
    return {Str(m), Str(z1), Str(z2), "0", "0", "0", "0", "0", Str(aw)};
}

struct Context {
    const Duty& duty;
    const Bounds& bounds;
    bool prune;
};

// Whether the geometry's gating checks pass; the failing one otherwise.
std::optional<Reason> gate(const geometry::Geometry& g, double epsAlphaMin) {
    for (const geometry::Check& c : g.checks) {
        if (c.ok) {
            continue;
        }
        if (c.check == "undercut") {
            return undercut;
        }
        if (c.check == "tip") {
            return tip;
        }
        if (c.check == "interference") {
            return interference;
        }
        if (c.check == "center_distance") {
            return fit;
        }
    }
    if (!(g.pair.epsAlpha >= epsAlphaMin)) {
        return contact;
    }
    return std::nullopt;
}

// The bounds cut only by more than this share: a split's x1 + x2, summed
// from the two fields' texts, may differ from the probe's in the last bits.
constexpr double kSlack = 1e-9;

// The largest transverse contact ratio any split of the geometry's shift
// sum can have: each gear's part of the path of contact, from the pitch
// point to its tip circle, is concave in the tip's height over the working
// pitch circle and so at most that height over sin αtw; the two heights sum
// to da1/2 + da2/2 − aw, which the sum alone sets. The usable length on an
// undercut gear is shorter still.
double contactRatioBound(const geometry::Geometry& g) {
    return (g.pinion.da + g.wheel.da - 2 * g.pair.aw) / (2 * std::sin(g.pair.alphaTw) * g.pair.pbt);
}

// The flexibility q′ of a tooth pair, the rating's (ISO 6336-1:2019,
// clause 9, method B), at the shifts x1 and x2 with the virtual teeth zn.
double flexibility(double zn1, double zn2, double x1, double x2) {
    return 0.04723 + 0.15551 / zn1 + 0.25791 / zn2 - 0.00635 * x1 - 0.11654 * x1 / zn1 -
           0.00193 * x2 - 0.24188 * x2 / zn2 + 0.00529 * x1 * x1 + 0.00182 * x2 * x2;
}

// Whether every split of the probe's shift sum, at every width up to the
// probe's, runs below resonance, where Kv = N·K + 1 ≥ 1 (ISO 6336-1:2019,
// 6.5, method B). N = n1/nE1 goes with √(mred/cγα): mred with dm1⁴ (r1·dm1
// squared, db1 fixed), dm1 = (da1 + df1)/2 rises by 2m a unit of x1; cγα
// with c′·(0.75·εα + 0.25), c′ with 1/q′, q′ convex along the line and so
// largest at one of its ends, εα at least the least admitted; and c′ falls
// with b where Ft·KA/b < 100, so the widest width has the largest N. The
// resonance's lower end NS is least at the widest width.
bool belowResonance(const rating::Rating& probe, const Duty& duty, double b, double x1Lo,
                    double x1Hi, double epsAlphaMin) {
    const geometry::Geometry& g = probe.geometry;
    const double cbb = std::cos(g.pair.betaB);
    const double zn1 = g.pinion.z / (cbb * cbb * std::cos(g.pair.beta));
    const double zn2 = g.wheel.z / (cbb * cbb * std::cos(g.pair.beta));
    const double sum = g.pinion.x + g.wheel.x;
    const double q0 = flexibility(zn1, zn2, g.pinion.x, g.wheel.x);
    const double qMax =
        std::max(flexibility(zn1, zn2, x1Lo, sum - x1Lo), flexibility(zn1, zn2, x1Hi, sum - x1Hi));
    const double dm0 = (g.pinion.da + g.pinion.df) / 2;
    const double dmMax = dm0 + 2 * g.pair.m * std::max(x1Hi - g.pinion.x, 0.0);
    const double stiff =
        (0.75 * g.pair.epsAlpha + 0.25) / (0.75 * std::max(epsAlphaMin, 1.0) + 0.25);
    const double nMax = probe.pair.N * (dmMax / dm0) * (dmMax / dm0) * std::sqrt(qMax / q0 * stiff);
    const double load = probe.pair.Ft * duty.KA / b;
    const double ns = load < 100 ? 0.5 + 0.35 * std::sqrt(load / 100) : 0.85;
    return q0 > 0 && dm0 > 0 && nMax <= ns;
}

// The share of the misalignment running-in may wear off at most, the
// rating's for the helix (ISO 6336-1:2019, method C): yβ ≤ c·Fβx.
double runningInShare(rating::Material m, double sigmaHlim) {
    switch (m) {
        case rating::Material::Eh:
        case rating::Material::IF:
        case rating::Material::NT:
        case rating::Material::NV:
            return 0.15;
        case rating::Material::GG:
            return 0.55;
        default:
            return 320 / sigmaHlim;
    }
}

// A bound on the contact safety factor of every split of the probe's shift
// sum at each face width up to the probe's b, from the probe rated there.
// σH = ZBD·σH0·√(KA·Kv·KHβ·KHα) with ZB, ZD and KHα at least 1; σH0 =
// ZE·ZH·Zβ·Zε·√(Ft·(u+1)/(d1·b·u)), of which only Zε moves with the split
// of a fixed sum, and Zε ≥ 1/√εα for εα from 1 to 3 (ISO 6336-2:2019, the
// contact ratio factor), εα at most its bound above. Below resonance Kv ≥ 1,
// and Kv·KHβ does not fall as Kv grows (KHβ − 1 goes with Fβy/Fm, Fβy
// rises with Fm), so KHβ is bounded at Kv = 1 with the least cγβ: c′ with
// q′ at its largest along the line, and with (Ft·KA/b/100)^0.25 below 100
// N/mm, εα the least admitted; Fβx = max(1.33·fsh + fma, Fβxmin) with fma
// = √(fHβ1² + fHβ2²) by ISO 6336-1:2019 Formula (66) and no helix
// modification, Fβy at least Fβx less the running-in's most. The limits
// σHG (life, lubricant, speed, roughness, work hardening, size) move
// neither with the split nor with the width.
struct ContactBound {
    bool proven = false;
    double Ft, KA, d1, mn, bProbe, cgbProbe, loadProbe, share, root;  // root: σH0·√b / Zε, low
    double sigmaHG[2];
    double d[2];
    int grade[2];
    std::optional<double> fHbeta[2];
    // Refined for the probe's own split: ZB and ZD at least the probe's, Kv
    // at least 1 + t^⅛·(t·kvA + kvB) with t = b / bProbe.
    double zbd[2] = {1, 1};
    double kvA = 0, kvB = 0;
    // KHα: the base term at the probe at least khaBase / KHβ, its cγβ, εα, εγ.
    double khaBase = 0, cgbTop = 0, epsA = 0, epsG = 0;

    // The split's x1 within [x1Lo, x1Hi] on the probe's sum, its εα within
    // [epsAlphaMin, epsMax].
    ContactBound(const rating::Rating& probe, const Duty& duty, double b, double x1Lo, double x1Hi,
                 double epsAlphaMin, double epsMax) {
        if (!(epsMax >= 1 && epsMax <= 3) ||
            !belowResonance(probe, duty, b, x1Lo, x1Hi, epsAlphaMin)) {
            return;
        }
        const geometry::Geometry& g = probe.geometry;
        const double cbb = std::cos(g.pair.betaB);
        const double zn1 = g.pinion.z / (cbb * cbb * std::cos(g.pair.beta));
        const double zn2 = g.wheel.z / (cbb * cbb * std::cos(g.pair.beta));
        const double sum = g.pinion.x + g.wheel.x;
        const double q0 = flexibility(zn1, zn2, g.pinion.x, g.wheel.x);
        const double qMax = std::max(flexibility(zn1, zn2, x1Lo, sum - x1Lo),
                                     flexibility(zn1, zn2, x1Hi, sum - x1Hi));
        Ft = probe.pair.Ft;
        KA = probe.pair.KA;
        d1 = g.pinion.d;
        mn = g.pair.m;
        bProbe = b;
        loadProbe = Ft * KA / b;
        // cγβ = 0.85·c′·(0.75·εα + 0.25) at the probe's width, the split's least.
        cgbProbe =
            0.85 * probe.pair.cPrime * q0 / qMax * (0.75 * std::max(epsAlphaMin, 1.0) + 0.25);
        root = probe.pinion.sigmaH0 / probe.pair.Zeps / std::sqrt(epsMax) * std::sqrt(b);
        const rating::GearFactors* f[2] = {&probe.pinion, &probe.wheel};
        const rating::GearInputs* in[2] = {&duty.pinion, &duty.wheel};
        const geometry::Gear* gear[2] = {&g.pinion, &g.wheel};
        share = 0;
        for (int i = 0; i < 2; ++i) {
            sigmaHG[i] = f[i]->sigmaHP * duty.SHmin;
            share += runningInShare(in[i]->material, f[i]->sigmaHlim) / 2;
            d[i] = gear[i]->d;
            grade[i] = in[i]->grade.value_or(duty.grade);
            fHbeta[i] = in[i]->fHbeta;
        }
        proven = q0 > 0 && qMax > 0 && std::isfinite(root) && root > 0;
    }

    // For the probe's split alone, at the widths up to its own: ZB and ZD
    // fall as εβ grows and Zε too (εα within 1 to 3), so each is at least
    // the probe's. Below resonance, which the narrower widths stay in (NS
    // rises and N falls as b shrinks: c′ grows with Ft·KA/b), Kv = 1 + N·K
    // with K = Cv1·Bp + Cv2·Bf + Cv3·Bk: N falls at most as (b/bProbe)^⅛
    // (c′ at most as the ¼ power of the load), Bp and Bf at most as b (c′
    // over Ft·KA/b), and Bk is 1 without tip relief; the Cv stay put while
    // εγ ≤ 2.
    void refine(const rating::Rating& probe, const Duty& duty) {
        const rating::PairFactors& pf = probe.pair;
        const geometry::Pair& p = probe.geometry.pair;
        if (!proven || !(p.epsAlpha > 1 && p.epsAlpha < 3) || !(pf.Zeps > 0)) {
            return;
        }
        root = probe.pinion.sigmaH0 * std::sqrt(bProbe);
        zbd[0] = probe.pinion.ZBD;
        zbd[1] = probe.wheel.ZBD;
        const double ns = loadProbe < 100 ? 0.5 + 0.35 * std::sqrt(loadProbe / 100) : 0.85;
        const bool relief = duty.pinion.ca.value_or(0) != 0 || duty.wheel.ca.value_or(0) != 0;
        if (pf.N <= ns && pf.epsGamma <= 2 && !relief && pf.Kv >= 1) {
            constexpr double cv3 = 0.23;
            kvB = cv3 * pf.N;
            kvA = std::max(pf.Kv - 1 - kvB, 0.0);
            // KHα = εγ/2·(0.9 + 0.4·cγα·(fpb − yα)/(FtH/b)) while εγ ≤ 2: the
            // probe's, above 1, gives its base term, and at a narrower width
            // that term keeps at least t·KHβ(probe)/KHβ(b) of it (cγα grows,
            // Kv does not, with the same terms as above), KHβ(b) at most what
            // the least Fm/b and no running-in give; the upper limit of KHα
            // is at least 3/(4 − εα).
            if (!pf.fmaGiven && pf.KHalpha > 1) {
                khaBase = std::max((2 * pf.KHalpha / pf.epsGamma - 0.9) / 0.4, 0.0) * pf.KHbeta;
                cgbTop = 0.85 * pf.cGammaAlpha;
                epsA = p.epsAlpha;
                epsG = pf.epsGamma;
            }
        }
    }

    // The largest SH of the two gears' least at width b; infinite when not proven.
    double at(double b) const {
        if (!proven) {
            return std::numeric_limits<double>::infinity();
        }
        double fHb[2];
        for (int i = 0; i < 2; ++i) {
            fHb[i] = fHbeta[i] ? *fHbeta[i] : accuracy::tolerances(grade[i], d[i], mn, b).fHbetaT;
        }
        const double w = Ft * KA / b;  // Ft·KA/b of c′
        const double t = std::min(b / bProbe, 1.0);
        const double kv = (1 + std::pow(t, 0.125) * (t * kvA + kvB)) * (1 - 1e-9);
        const double fm = w * std::max(kv, 1.0);  // Fm/b at the least Kv
        const auto light = [](double l) { return l < 100 ? std::pow(l / 100, 0.25) : 1.0; };
        const double cgb = cgbProbe * light(w) / light(loadProbe);
        const double fsh = fm * 0.023 * ((b / d1) * (b / d1));
        const double fbxMin = std::max(0.005 * fm, 0.5 * std::max(fHb[0], fHb[1]));
        const double fbx = std::max(1.33 * fsh + std::hypot(fHb[0], fHb[1]), fbxMin);
        const double fby = std::max(fbx * (1 - share), 0.0);
        const double k = 1 + cgb * fby / (2 * fm);
        const double KHbeta = k <= 2 ? k : std::sqrt(4 * (k - 1));
        double kha = 1;
        if (khaBase > 0) {
            const double light1 = light(w) / light(loadProbe);
            const double up = 1 + 1e-9, down = 1 - 1e-9;
            const double ratio =
                std::max({1.33 * 0.023 * ((b / d1) * (b / d1)) + std::hypot(fHb[0], fHb[1]) / fm,
                          0.005, 0.5 * std::max(fHb[0], fHb[1]) / fm});
            const double kUp = (1 + cgbTop * light1 * ratio / 2) * up;
            const double khbUp = kUp <= 2 ? kUp : std::sqrt(4 * (kUp - 1));
            const double base = khaBase * t / khbUp * down;
            const double eg = epsA + (epsG - epsA) * t;
            const double kLow = eg / 2 * (0.9 + 0.4 * base) * down;
            kha = std::min(std::max(kLow, 1.0), std::max(1.0, 3 / (4 - epsA) * down));
        }
        const double sigmaLow = root / std::sqrt(b) * std::sqrt(KA * (fm / w) * KHbeta * kha);
        return std::min(sigmaHG[0] / zbd[0], sigmaHG[1] / zbd[1]) / sigmaLow;
    }
};

struct WidthSearch {
    std::optional<double> b;
    std::optional<rating::Rating> rating;  // at b, or at the widest when none passes
    int ratings = 0;
};

// The least width of bs at which the pair meets SHmin and SFmin: every
// width rated upwards, from the narrowest, or with `bounded` from the
// narrowest the contact bound of this very geometry leaves (no narrower
// one carries the contact stress), so that both find the same width.
WidthSearch leastPassing(const Duty& duty, const geometry::Tool& tool,
                         const commands::Fields& fields, const std::vector<double>& bs,
                         bool bounded) {
    WidthSearch out;
    if (bs.empty()) {
        return out;
    }
    const std::size_t top = bs.size() - 1;
    // The pair's inputs and geometry once; each width rates only what moves with it.
    auto prepared = rating::prepare(ratingInputs(duty, tool, fields, bs[top]));
    // Each width's figures alone; the sentences only for the width kept.
    const auto* p = std::get_if<rating::Prepared>(&prepared);
    auto rateAt = [&](std::size_t i) {
        ++out.ratings;
        if (!p) {
            return std::optional<rating::Rating>();
        }
        rating::Outcome o = rating::figures(*p, bs[i]);
        auto* r = std::get_if<rating::Rating>(&o);
        return r ? std::optional<rating::Rating>(std::move(*r)) : std::nullopt;
    };
    std::optional<rating::Rating> widest;
    std::size_t from = 0;
    if (bounded) {
        widest = rateAt(top);
        if (!widest) {
            return out;
        }
        const geometry::Geometry& g = widest->geometry;
        ContactBound cb(*widest, duty, bs[top], g.pinion.x, g.pinion.x, g.pair.epsAlpha,
                        g.pair.epsAlpha);
        cb.refine(*widest, duty);
        from = bs.size();
        for (std::size_t i = 0; i < bs.size(); ++i) {
            if (!(cb.at(bs[i]) < duty.SHmin * (1 - kSlack))) {
                from = i;
                break;
            }
        }
    }
    for (std::size_t i = from; i < bs.size(); ++i) {
        std::optional<rating::Rating> r = i == top && widest ? widest : rateAt(i);
        if (r && passes(*r, duty)) {
            out.b = bs[i];
            out.rating = std::get<rating::Rating>(rating::compute(*p, bs[i]));
            return out;
        }
        if (i == top) {
            widest = std::move(r);
        }
    }
    out.rating = std::move(widest);
    return out;
}

// The face widths a pair of these fields may take.
std::vector<double> widthRange(const Bounds& bd, const geometry::Geometry& g, double aw,
                               Kind kind) {
    double lo, hi;
    if (bd.psiMin == bd.psiMax) {
        lo = hi = std::ceil(bd.psiMin * aw - 1e-9);
        if (bd.widthSeries) {
            const auto& s = ra40();
            const auto it = std::lower_bound(s.begin(), s.end(), bd.psiMin * aw - 1e-9);
            lo = hi = it == s.end() ? HUGE_VAL : *it;
        }
    } else {
        lo = bd.psiMin * aw - 1e-9;
        hi = bd.psiMax * aw + 1e-9;
    }
    if (bd.bd1Max) {
        hi = std::min(hi, *bd.bd1Max * g.pinion.d + 1e-9);
    }
    if (kind == Kind::helical && bd.epsBetaMin && g.pair.beta > 0) {
        lo = std::max(lo, *bd.epsBetaMin * pi * g.pair.m / std::sin(g.pair.beta) - 1e-9);
    }
    if (lo > hi) {
        return {};
    }
    return widths(lo, hi, bd.widthSeries);
}

geometry::Inputs geometryInputs(const commands::Fields& fields, const geometry::Tool& tool,
                                std::optional<double> b) {
    const commands::Inputs in = commands::readInputs(fields);
    geometry::Inputs g{in.m, in.z1, in.z2, in.x1, in.x2, in.bet, in.aw, b};
    g.tool = tool;
    return g;
}

// One pair of the stated set: kept as a candidate, or the reason it is not.
void examine(const Context& c, Kind kind, double m, double aw, double z1, double z2,
             std::vector<Candidate>& out, Tally& tally) {
    const Duty& duty = c.duty;
    const Bounds& bd = c.bounds;
    ++tally.examined;
    commands::Fields f = startFields(m, z1, z2, aw);
    if (kind == Kind::helical) {
        const commands::Outcome o = commands::run(commands::Command::helixAngle, f);
        if (o.stopped) {
            tally.reject(beta);
            return;
        }
        for (const commands::Step& s : o.steps) {
            if (std::holds_alternative<commands::Box>(s)) {  // aw below the spur pair's
                tally.reject(beta);
                return;
            }
        }
        f = commands::apply(o, f);
        const double deg = platform::Val(f[at(Field::deg)]) +
                           platform::Val(f[at(Field::min)]) / 60 +
                           platform::Val(f[at(Field::sec)]) / 3600;
        if (!(deg >= bd.betaMin - 1e-12 && deg <= bd.betaMax + 1e-12) || deg == 0) {
            tally.reject(beta);
            return;
        }
    }
    const bool split = bd.shifts != ShiftRule::zero;
    shifts::Request rq = design::shiftRequest(f, bd.tool);
    if (kind == Kind::spur) {
        if (!rq.sum || (bd.shifts != ShiftRule::contour && *rq.sum != 0)) {
            tally.reject(line);
            return;
        }
    }
    if (split) {
        if (!rq.sum) {
            tally.reject(line);
            return;
        }
        if (c.prune) {
            // A proven cut before the dear part, the split: the contact
            // stress of no split and no width within the bounds is carried.
            const commands::Fields probeFields = commands::apply(shifts::applyShift(f, 0), f);
            const auto probe = geometry::computeFigures(geometryInputs(probeFields, bd.tool, {}));
            if (const auto* g = std::get_if<geometry::Geometry>(&probe)) {
                // No split reaches the least contact ratio, or any width.
                if (contactRatioBound(*g) < bd.epsAlphaMin * (1 - kSlack)) {
                    ++tally.pruned;
                    tally.reject(contact);
                    return;
                }
                const std::vector<double> bs = widthRange(bd, *g, aw, kind);
                if (bs.empty()) {
                    ++tally.pruned;
                    tally.reject(width);
                    return;
                }
                {
                    // The probe's figures alone, to the bit the full rating's.
                    const auto prepared =
                        rating::prepare(ratingInputs(duty, bd.tool, probeFields, bs.back()));
                    const auto* pp = std::get_if<rating::Prepared>(&prepared);
                    const rating::Outcome pr =
                        pp ? rating::figures(*pp, bs.back()) : rating::Outcome(rating::Failure{});
                    ++tally.rated;
                    if (const auto* r = std::get_if<rating::Rating>(&pr)) {
                        // The split stays on the shift choice's line within its field.
                        const double x1Lo = std::max(shifts::kLowest, *rq.sum - shifts::kHighest);
                        const double x1Hi = std::min(shifts::kHighest, *rq.sum - shifts::kLowest);
                        const ContactBound cb(*r, duty, bs.back(), x1Lo, x1Hi, bd.epsAlphaMin,
                                              contactRatioBound(r->geometry));
                        double bound = 0;
                        for (double b : bs) {
                            bound = std::max(bound, cb.at(b));
                            if (bound >= duty.SHmin) {
                                break;
                            }
                        }
                        if (bound < duty.SHmin * (1 - kSlack)) {
                            // Counted, but the bound is no figure of a pair.
                            ++tally.pruned;
                            tally.reject(contactSafety);
                            return;
                        }
                    }
                }
            }
        }
        const shifts::Suggestion sg = shifts::suggest(rq);
        if (!sg.point) {
            tally.reject(line);
            return;
        }
        const commands::Outcome o = shifts::applyShift(f, sg.point->x1);
        if (o.stopped) {
            tally.reject(line);
            return;
        }
        f = commands::apply(o, f);
    }
    const auto go = geometry::computeFigures(geometryInputs(f, bd.tool, {}));
    const auto* g = std::get_if<geometry::Geometry>(&go);
    if (!g) {
        tally.reject(line);
        return;
    }
    if (const auto r = gate(*g, bd.epsAlphaMin)) {
        tally.reject(*r, *r == contact ? g->pair.epsAlpha : -HUGE_VAL);
        return;
    }
    const std::vector<double> bs = widthRange(bd, *g, aw, kind);
    if (bs.empty()) {
        tally.reject(width);
        return;
    }
    const WidthSearch ws = leastPassing(duty, bd.tool, f, bs, c.prune);
    tally.rated += ws.ratings > 0;
    if (!ws.rating) {
        tally.reject(noRating);
        return;
    }
    const rating::Rating& r = *ws.rating;
    if (!ws.b) {
        const double sh = std::min(r.pinion.SH, r.wheel.SH);
        const double sf = std::min(r.pinion.SF, r.wheel.SF);
        if (sh < duty.SHmin) {
            tally.reject(contactSafety, sh);
        } else {
            tally.reject(rootSafety, sf);
        }
        return;
    }
    Candidate k;
    k.kind = kind;
    k.fields = f;
    k.b = *ws.b;
    const commands::Inputs in = commands::readInputs(f);
    k.m = in.m;
    k.z1 = in.z1;
    k.z2 = in.z2;
    k.x1 = in.x1;
    k.x2 = in.x2;
    k.beta = in.bet;
    k.aw = in.aw;
    k.u = in.z2 / in.z1;
    k.deviation = (k.u - duty.ratio) / duty.ratio * 100;
    const geometry::Geometry& rg = r.geometry;
    k.d1 = rg.pinion.d;
    k.da1 = rg.pinion.da;
    k.da2 = rg.wheel.da;
    k.SH1 = r.pinion.SH;
    k.SH2 = r.wheel.SH;
    k.SF1 = r.pinion.SF;
    k.SF2 = r.wheel.SF;
    k.epsAlpha = rg.pair.epsAlpha;
    k.epsBeta = rg.pair.epsBeta;
    // Two solid cylinders on the tip circles, mm³ to m³.
    k.mass = bd.density * pi / 4 * (k.da1 * k.da1 + k.da2 * k.da2) * k.b * 1e-9;
    k.margin = std::min(std::min(k.SH1, k.SH2) / duty.SHmin, std::min(k.SF1, k.SF2) / duty.SFmin);
    for (const rating::Check& rc : r.checks) {
        if (rc.check == "validity") {
            k.notes.push_back(rc.text);
        }
    }
    out.push_back(std::move(k));
}

// Every pair of one module and center distance of one kind.
void cell(const Context& c, Kind kind, double m, double aw, std::vector<Candidate>& out,
          Tally& tally) {
    const Bounds& bd = c.bounds;
    const double u = c.duty.ratio;
    const double tol = c.duty.tolerance / 100;
    const double alpha = commands::profileAngle();
    double zsLo, zsHi;
    if (kind == Kind::helical) {
        // With x1 + x2 = 0 the pair runs at aw = m·zΣ/(2·cos β).
        const double toRad = pi / 180;
        zsLo = std::ceil(2 * aw * std::cos(bd.betaMax * toRad) / m - 1);
        zsHi = std::floor(2 * aw * std::cos(bd.betaMin * toRad) / m + 1);
    } else {
        // The shift sum's line meets the field of the contour, −2 to 3 on
        // each shift, only if y ≤ x1 + x2 ≤ 6; and past cos αtw = 1 the
        // x2 command finds no sum.
        zsLo = std::ceil(2 * (aw / m - 6));
        zsHi = std::floor(2 * aw / (m * std::cos(alpha)) + 1);
    }
    zsLo = std::max(zsLo, 2.0);
    for (double zs = zsLo; zs <= zsHi; zs += 1) {
        // z2/z1 within the band: z1 from zΣ/(1 + u·(1 + tol)) to zΣ/(1 + u·(1 − tol)).
        const double z1Lo = std::max(1.0, std::floor(zs / (1 + u * (1 + tol))));
        const double z1Hi = std::ceil(zs / (1 + u * (1 - tol)));
        for (double z1 = z1Lo; z1 <= z1Hi; z1 += 1) {
            const double z2 = zs - z1;
            if (z2 < 1) {
                continue;
            }
            const double dev = std::fabs(z2 / z1 - u) / u;
            if (dev > tol * (1 + 1e-12)) {
                continue;
            }
            examine(c, kind, m, aw, z1, z2, out, tally);
        }
    }
}

bool before(const Candidate& a, const Candidate& b, Rank by) {
    auto key = [](const Candidate& k, Rank r) {
        switch (r) {
            case Rank::aw:
                return k.aw;
            case Rank::mass:
                return k.mass;
            case Rank::margin:
                return -k.margin;
            case Rank::ratio:
                break;
        }
        return std::fabs(k.deviation);
    };
    const Rank order[] = {by, Rank::aw, Rank::mass, Rank::margin, Rank::ratio};
    for (Rank r : order) {
        const double x = key(a, r), y = key(b, r);
        if (x != y) {
            return x < y;
        }
    }
    if (a.kind != b.kind) {
        return a.kind < b.kind;
    }
    if (a.m != b.m) {
        return a.m < b.m;
    }
    if (a.z1 != b.z1) {
        return a.z1 < b.z1;
    }
    return a.z2 < b.z2;
}

std::string reasonSentence(Reason r, const Tally& t, const Duty& d, const Bounds& b) {
    const double near = t.nearest[r];
    const bool known = std::isfinite(near);
    switch (r) {
        case beta:
            return "ни одна пара не получает угла наклона от " + Str(b.betaMin) + "° до " +
                   Str(b.betaMax) + "°; расширьте диапазон β или межосевых расстояний";
        case line:
            return "ни у одной пары линия суммы смещений не проходит через область допустимых "
                   "смещений; измените межосевое расстояние или модули";
        case undercut:
            return "ни одна пара не проходит без подрезания зубьев; увеличьте числа зубьев "
                   "(межосевое расстояние) или уменьшите модуль";
        case tip:
            return "ни одна пара не проходит по толщине зуба на вершине; уменьшите смещения";
        case contact:
            return "ни одна пара не проходит по коэффициенту торцового перекрытия" +
                   (known ? ": лучший εα = " + num(near, 3) + " при наименьшем " +
                                num(b.epsAlphaMin, 2)
                          : std::string()) +
                   "; уменьшите модуль";
        case interference:
            return "ни одна пара не проходит без интерференции; измените смещения или числа "
                   "зубьев";
        case fit:
            return "ни у одной пары межосевое расстояние в поле не совпадает с рабочим";
        case width:
            return "ни одной паре не найти ширины венца в границах ψba и b/d1; расширьте их";
        case contactSafety:
            return "ни одна пара не проходит по контактной выносливости" +
                   (known ? ": лучшая SH = " + num(near, 3) + " при SHmin = " + Str(d.SHmin)
                          : std::string()) +
                   "; увеличьте awmax, ψba или твёрдость колеса";
        case rootSafety:
            return "ни одна пара не проходит по изгибу ножки" +
                   (known ? ": лучшая SF = " + num(near, 3) + " при SFmin = " + Str(d.SFmin)
                          : std::string()) +
                   "; увеличьте awmax, модуль или твёрдость колеса";
        case noRating:
        case kReasons:
            break;
    }
    return "ни одну пару не удалось рассчитать на прочность";
}

std::string nothingSentence(const Tally& t, const Duty& d, const Bounds& b) {
    if (t.examined == 0) {
        return "В границах нет ни одной пары с передаточным числом в допуске: расширьте "
               "допуск или границы модулей и межосевых расстояний.";
    }
    // The helix angle's range and the sum's line shape the set itself: they
    // are named only when no check of a pair cut anything.
    std::size_t worst = undercut;
    for (std::size_t k = undercut + 1; k < kReasons; ++k) {
        if (t.cut[k] > t.cut[worst]) {
            worst = k;
        }
    }
    if (t.cut[worst] == 0) {
        worst = t.cut[beta] > t.cut[line] ? beta : line;
    }
    // The sentence opens with a capital: every reason's begins with «ни».
    const std::string s = "Н" + reasonSentence(static_cast<Reason>(worst), t, d, b).substr(2);
    return s + " (отсеяно " + std::to_string(t.cut[worst]) + " из " + std::to_string(t.examined) +
           ").";
}

std::optional<double> sigmaHlim(const rating::GearInputs& g) {
    if (g.sigmaHlim) {
        return g.sigmaHlim;
    }
    if (!g.hardness) {
        return std::nullopt;
    }
    const auto hv =
        g.scale == rating::HardnessScale::HV ? g.hardness : rating::toVickers(*g.hardness, g.scale);
    if (!hv) {
        return std::nullopt;
    }
    const auto v = rating::lineValue(rating::contactLine(g.material), *hv);
    return v ? std::optional<double>(v->sigma) : std::nullopt;
}

std::optional<BoundsError> check(const Duty& d, const Bounds& b) {
    auto bad = [](double v) { return !std::isfinite(v); };
    if (bad(d.ratio) || d.ratio <= 0) {
        return BoundsError{"ratio", "Передаточное число u должно быть больше нуля."};
    }
    if (bad(d.tolerance) || d.tolerance < 0 || d.tolerance >= 100) {
        return BoundsError{"ratio-tolerance",
                           "Допуск передаточного числа — от 0 до 100 %, не включая 100."};
    }
    if (bad(b.mMin) || bad(b.mMax) || b.mMin <= 0) {
        return BoundsError{"modules", "Границы модуля должны быть числами больше нуля."};
    }
    if (b.mMin > b.mMax) {
        return BoundsError{"modules", "Наименьший модуль " + Str(b.mMin) +
                                          " мм больше наибольшего " + Str(b.mMax) + " мм."};
    }
    if (modules(b.mMin, b.mMax, b.moduleSeries).empty()) {
        return BoundsError{"modules", "Между " + Str(b.mMin) + " и " + Str(b.mMax) +
                                          " мм нет модуля ряда ГОСТ 9563."};
    }
    if (bad(b.awMin) || bad(b.awMax) || b.awMin <= 0) {
        return BoundsError{"aw", "Межосевое расстояние должно быть больше нуля."};
    }
    if (b.awMin > b.awMax) {
        return BoundsError{"aw", "Наименьшее межосевое расстояние " + Str(b.awMin) +
                                     " мм больше наибольшего " + Str(b.awMax) + " мм."};
    }
    if (b.awRule == AwRule::range && (bad(b.awStep) || b.awStep < 0.001)) {
        return BoundsError{"aw", "Шаг межосевого расстояния — не меньше 0.001 мм."};
    }
    if (b.awRule != AwRule::range &&
        centerDistances(b.awMin, b.awMax, b.awRule == AwRule::series2 ? 2 : 1).empty()) {
        return BoundsError{"aw", "Между " + Str(b.awMin) + " и " + Str(b.awMax) +
                                     " мм нет межосевого расстояния ряда ГОСТ 2185."};
    }
    if (!b.spur && !b.helical) {
        return BoundsError{"kind", "Не выбран ни прямозубый, ни косозубый вид передачи."};
    }
    if (b.helical) {
        if (bad(b.betaMin) || bad(b.betaMax) || b.betaMin <= 0 || b.betaMax >= 45) {
            return BoundsError{"beta", "Угол наклона косозубой передачи — больше 0° и меньше 45°."};
        }
        if (b.betaMin > b.betaMax) {
            return BoundsError{"beta", "Диапазон угла наклона пуст: " + Str(b.betaMin) +
                                           "° больше " + Str(b.betaMax) + "°."};
        }
    }
    if (bad(b.psiMin) || bad(b.psiMax) || b.psiMin <= 0 || b.psiMax > 2) {
        return BoundsError{"psi-ba", "Коэффициент ширины ψba — больше 0 и не больше 2."};
    }
    if (b.psiMin > b.psiMax) {
        return BoundsError{
            "psi-ba", "Диапазон ψba пуст: " + Str(b.psiMin) + " больше " + Str(b.psiMax) + "."};
    }
    if (b.bd1Max && (bad(*b.bd1Max) || *b.bd1Max <= 0)) {
        return BoundsError{"bd1-max", "Наибольшее b/d1 должно быть больше нуля."};
    }
    if (b.epsBetaMin && (bad(*b.epsBetaMin) || *b.epsBetaMin < 0)) {
        return BoundsError{"eps-beta-min", "Наименьший εβ не может быть отрицательным."};
    }
    if (bad(b.epsAlphaMin) || b.epsAlphaMin < 1) {
        return BoundsError{"eps-alpha-min", "Наименьший εα — не меньше 1."};
    }
    if (bad(b.density) || b.density <= 0) {
        return BoundsError{"density", "Плотность должна быть больше нуля."};
    }
    // The duty itself: a rating of a plain pair says what it lacks.
    const double m = modules(b.mMin, b.mMax, b.moduleSeries).front();
    const commands::Fields f = startFields(m, 20, std::round(20 * d.ratio), 0);
    const rating::Outcome probe = rate(d, b.tool, f, 10 * m);
    if (const auto* e = std::get_if<rating::Failure>(&probe)) {
        return BoundsError{e->field, e->text};
    }
    return std::nullopt;
}

}  // namespace

rating::Inputs ratingInputs(const Duty& duty, const geometry::Tool& tool,
                            const commands::Fields& fields, double b) {
    rating::Inputs in;
    in.geometry = geometryInputs(fields, tool, b);
    in.tool = tool;
    in.torque = duty.torque;
    in.power = duty.power;
    in.speed = duty.speed;
    in.life = duty.life;
    in.KA = duty.KA;
    in.pinion = duty.pinion;
    in.wheel = duty.wheel;
    in.grade = duty.grade;
    // The roughness by each gear's finishing and KHβ by method C with the
    // pinion amid its bearings are the rating's own defaults: a design file
    // that leaves them out rates the same.
    in.SHmin = duty.SHmin;
    in.SFmin = duty.SFmin;
    return in;
}

rating::Outcome rate(const Duty& duty, const geometry::Tool& tool, const commands::Fields& fields,
                     double b) {
    return rating::compute(ratingInputs(duty, tool, fields, b));
}

std::optional<double> leastWidth(const Duty& duty, const geometry::Tool& tool,
                                 const commands::Fields& fields, double lo, double hi,
                                 bool series) {
    return leastPassing(duty, tool, fields, widths(lo, hi, series), true).b;
}

std::optional<double> leastWidthByScan(const Duty& duty, const geometry::Tool& tool,
                                       const commands::Fields& fields, double lo, double hi,
                                       bool series) {
    for (double b : widths(lo, hi, series)) {
        const rating::Outcome o = rate(duty, tool, fields, b);
        if (const auto* r = std::get_if<rating::Rating>(&o); r && passes(*r, duty)) {
            return b;
        }
    }
    return std::nullopt;
}

void rank(std::vector<Candidate>& cs, Rank by) {
    std::sort(cs.begin(), cs.end(),
              [by](const Candidate& a, const Candidate& b) { return before(a, b, by); });
    // The front: no other pair has a center distance as small and a margin
    // as large, one of them strictly.
    std::vector<std::size_t> order(cs.size());
    for (std::size_t i = 0; i < cs.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return cs[a].aw != cs[b].aw ? cs[a].aw < cs[b].aw : cs[a].margin > cs[b].margin;
    });
    double bestMargin = -HUGE_VAL;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        double groupBest = -HUGE_VAL;
        while (j < order.size() && cs[order[j]].aw == cs[order[i]].aw) {
            groupBest = std::max(groupBest, cs[order[j]].margin);
            ++j;
        }
        for (std::size_t k = i; k < j; ++k) {
            Candidate& c = cs[order[k]];
            c.pareto = c.margin == groupBest && c.margin > bestMargin;
        }
        bestMargin = std::max(bestMargin, groupBest);
        i = j;
    }
}

std::optional<Preliminary> preliminary(const Duty& duty, const Bounds& bounds, Kind kind) {
    const auto s1 = sigmaHlim(duty.pinion);
    const auto s2 = sigmaHlim(duty.wheel);
    double T1 = 0;
    if (duty.torque) {
        T1 = *duty.torque;
    } else if (duty.power && duty.speed > 0) {
        T1 = 9550 * *duty.power / duty.speed;
    }
    if (!s1 || !s2 || !(T1 > 0) || !(duty.ratio > 0)) {
        return std::nullopt;
    }
    Preliminary p;
    p.kind = kind;
    p.Ka = kind == Kind::spur ? 495 : 430;
    p.KHbeta = 1.1;
    p.psiBa = std::clamp(0.4, bounds.psiMin, bounds.psiMax);
    const double h1 = *s1 / duty.SHmin, h2 = *s2 / duty.SHmin;
    const double low = std::min(h1, h2);
    p.sigmaHP = low;
    if (kind == Kind::helical && h2 < h1) {
        // A softer wheel: the pinion's harder flank carries part of it.
        p.sigmaHP = std::min(0.45 * (h1 + h2), 1.23 * low);
    }
    const double u = duty.ratio;
    // ГОСТ 21354-87, the design formula of the center distance for contact.
    p.aw = p.Ka * (u + 1) * std::cbrt(T1 * p.KHbeta / (p.psiBa * u * p.sigmaHP * p.sigmaHP));
    p.text = std::string("Предварительное межосевое расстояние ") +
             (kind == Kind::spur ? "прямозубой" : "косозубой") +
             " передачи по ГОСТ 21354: aw = " + num(p.aw, 1) + " мм (Ka = " + num(p.Ka, 0) +
             ", KHβ = " + num(p.KHbeta, 2) + ", ψba = " + Str(p.psiBa) +
             ", σHP = " + num(p.sigmaHP, 0) + " Н/мм²).";
    return p;
}

Outcome search(const Duty& duty, const Bounds& bounds, const Options& options) {
    if (auto e = check(duty, bounds)) {
        return *e;
    }
    const std::vector<double> ms = modules(bounds.mMin, bounds.mMax, bounds.moduleSeries);
    std::vector<double> aws;
    if (bounds.awRule == AwRule::range) {
        const long n =
            std::lround(std::floor((bounds.awMax - bounds.awMin) / bounds.awStep + 1e-9));
        for (long k = 0; k <= n; ++k) {
            aws.push_back(commands::round3(bounds.awMin + k * bounds.awStep));
        }
    } else {
        aws = centerDistances(bounds.awMin, bounds.awMax, bounds.awRule == AwRule::series2 ? 2 : 1);
    }
    struct Cell {
        Kind kind;
        double m, aw;
    };
    std::vector<Cell> cells;
    for (Kind kind : {Kind::spur, Kind::helical}) {
        if ((kind == Kind::spur && !bounds.spur) || (kind == Kind::helical && !bounds.helical)) {
            continue;
        }
        for (double m : ms) {
            for (double aw : aws) {
                cells.push_back({kind, m, aw});
            }
        }
    }
    // The widest cells first, so that no worker is left with one at the end.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.aw / a.m > b.aw / b.m; });
    const Context ctx{duty, bounds, options.prune};
    std::vector<std::vector<Candidate>> found(cells.size());
    std::vector<Tally> tallies(cells.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stopped{false};
    std::mutex progressMutex;
    auto work = [&] {
        for (;;) {
            if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            const std::size_t k = next.fetch_add(1);
            if (k >= cells.size()) {
                return;
            }
            const Cell& c = cells[k];
            cell(ctx, c.kind, c.m, c.aw, found[k], tallies[k]);
            const std::size_t d = done.fetch_add(1) + 1;
            if (options.progress) {
                std::lock_guard lock(progressMutex);
                options.progress(static_cast<double>(d) / static_cast<double>(cells.size()));
            }
        }
    };
    unsigned threads = options.threads ? options.threads : std::thread::hardware_concurrency();
    threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(cells.size())));
    {
        std::vector<std::jthread> pool;
        for (unsigned t = 1; t < threads; ++t) {
            pool.emplace_back(work);
        }
        work();
    }
    Result result;
    result.cancelled = stopped;
    Tally total;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        total.add(tallies[k]);
        for (Candidate& c : found[k]) {
            result.candidates.push_back(std::move(c));
        }
    }
    result.examined = total.examined;
    result.rated = total.rated;
    result.pruned = total.pruned;
    rank(result.candidates, options.rank);
    // What is shown but not gating: the series and the rating's validity.
    for (Candidate& c : result.candidates) {
        if (bounds.awRule == AwRule::range && centerDistances(c.aw, c.aw, 2).empty()) {
            c.notes.push_back("Межосевое расстояние " + Str(c.aw) +
                              " мм не входит в ряды ГОСТ 2185.");
        }
    }
    const Kind kind = bounds.helical ? Kind::helical : Kind::spur;
    result.preliminary = preliminary(duty, bounds, kind);
    if (result.candidates.empty() && !result.cancelled) {
        result.nothing = nothingSentence(total, duty, bounds);
    }
    return result;
}

}  // namespace synthesis
