#include "shifts/contour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "geometry/pair.h"
#include "shifts/evaluate.h"

namespace {

using shifts::Contour;
using shifts::Kind;
using shifts::Point;
using shifts::Polyline;
using shifts::Subject;

double deg(double d) { return d * std::atan(1.0) / 45; }

struct Pair {
    double z1, z2, beta;
};

// Small pinions near undercut, large ratios, helical pairs.
const Pair pairs[] = {
    {17, 103, 0}, {8, 45, 0},        {12, 30, 0},       {10, 80, deg(15)},
    {25, 25, 0},  {20, 40, deg(30)}, {14, 150, deg(8)},
};

constexpr double kModule = 2.5;

std::string name(const Pair& p) {
    return "z " + std::to_string(static_cast<int>(p.z1)) + "/" +
           std::to_string(static_cast<int>(p.z2)) + " beta " + std::to_string(p.beta);
}

Contour contourOf(const Pair& p, double x1 = 0.3, double x2 = 0.2, double sum = 0.5) {
    auto out = shifts::contour({kModule, p.z1, p.z2, p.beta, x1, x2, sum});
    if (auto* f = std::get_if<geometry::Failure>(&out)) {
        ADD_FAILURE() << f->text;
        return {};
    }
    return std::get<Contour>(out);
}

std::optional<geometry::Geometry> geometryAt(const Pair& p, Point x) {
    auto out = geometry::compute({kModule, p.z1, p.z2, x.x1, x.x2, p.beta, 0, std::nullopt});
    if (auto* g = std::get_if<geometry::Geometry>(&out)) {
        return *g;
    }
    return std::nullopt;
}

bool checkOk(const geometry::Geometry& g, const std::string& check, geometry::Check::Subject s) {
    for (const auto& c : g.checks) {
        if (c.check == check && c.subject == s) {
            return c.ok;
        }
    }
    ADD_FAILURE() << "no check " << check;
    return false;
}

// ζ1 − ζ2 from the geometry's own radii of curvature.
double slidingDifference(const geometry::Geometry& g) { return *g.pinion.zeta - *g.wheel.zeta; }

// Whether the geometry passes the check a line stands for.
bool passes(const shifts::Line& line, const geometry::Geometry& g) {
    using S = geometry::Check::Subject;
    const S s = line.gear == Subject::wheel ? S::wheel : S::pinion;
    const geometry::Gear& gear = line.gear == Subject::wheel ? g.wheel : g.pinion;
    switch (line.kind) {
        case Kind::undercut:
            return checkOk(g, "undercut", s);
        case Kind::tip:
            // The geometry's own check judges 0.25·m; the others by its figure.
            return line.level == 0.25 ? checkOk(g, "tip", s) : !(gear.san < line.level * kModule);
        case Kind::contact:
            return line.level == 1.2 ? checkOk(g, "contact", S::pair) : !(g.pair.epsAlpha < 1);
        case Kind::interference:
            return checkOk(g, "interference", s);
        case Kind::sliding:
            return slidingDifference(g) >= 0;
        case Kind::sum:
            break;
    }
    return g.pinion.x + g.wheel.x >= line.level;
}

// The hard checks the admissible region keeps.
bool admissible(const geometry::Geometry& g) {
    using S = geometry::Check::Subject;
    return checkOk(g, "undercut", S::pinion) && checkOk(g, "undercut", S::wheel) &&
           !(g.pinion.san < 0) && !(g.wheel.san < 0) && !(g.pair.epsAlpha < 1) &&
           checkOk(g, "interference", S::pinion) && checkOk(g, "interference", S::wheel);
}

// Each point of a polyline and each chord's midpoint, with the unit normal
// to the left of the direction of travel.
void alongLine(const Polyline& line, const std::function<void(Point, Point)>& at) {
    const auto& pts = line.points;
    const std::size_t chords = line.closed ? pts.size() : pts.size() - 1;
    for (std::size_t k = 0; k < chords; ++k) {
        const Point p = pts[k], q = pts[(k + 1) % pts.size()];
        const double len = std::hypot(q.x1 - p.x1, q.x2 - p.x2);
        if (len == 0) {
            continue;
        }
        const Point n{-(q.x2 - p.x2) / len, (q.x1 - p.x1) / len};
        at(p, n);
        // A chord ending in a sharp turn may cut the corner a kink of the
        // check puts there: only its ends are judged.
        auto sharp = [&](std::size_t i) {
            if (!line.closed && (i == 0 || i + 1 >= pts.size())) {
                return false;
            }
            const std::size_t n = pts.size();
            const Point a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
            const double turn = std::fabs(std::remainder(
                std::atan2(c.x2 - b.x2, c.x1 - b.x1) - std::atan2(b.x2 - a.x2, b.x1 - a.x1),
                2 * std::acos(-1.0)));
            return turn > 1.0;
        };
        if (!sharp(k) && !sharp((k + 1) % pts.size())) {
            at({(p.x1 + q.x1) / 2, (p.x2 + q.x2) / 2}, n);
        }
    }
}

// The numbers-only path against geometry::compute over the whole plane, on
// the grid's own shifts, where the form point is kept, and between them,
// where it is solved anew: the same formulas (geometry/mesh.h) and the same
// form point, so the same figures to the bit.
void agreeWithTheGeometry(const Pair& p, const geometry::Tool& tool, double upper1, double upper2) {
    const shifts::Evaluator ev(kModule, p.z1, p.z2, p.beta, tool, upper1, upper2);
    for (double x1 = -2; x1 <= 3; x1 += 0.125) {
        for (double x2 = -2; x2 <= 3; x2 += 0.125) {
            SCOPED_TRACE(name(p) + " x " + std::to_string(x1) + " " + std::to_string(x2));
            const shifts::Sample s = ev.at(x1, x2);
            geometry::Inputs in{kModule, p.z1, p.z2, x1, x2, p.beta, 0, std::nullopt};
            in.tool = tool;
            in.pinionAllowances = {upper1, upper1 - 20};
            in.wheelAllowances = {upper2, upper2 - 20};
            const auto out = geometry::compute(in);
            const auto* g = std::get_if<geometry::Geometry>(&out);
            ASSERT_EQ(s.hasGeometry(), g != nullptr);
            if (!g) {
                continue;
            }
            EXPECT_EQ(s.aw, g->pair.aw);
            EXPECT_EQ(s.epsAlpha, g->pair.epsAlpha);
            EXPECT_EQ(s.san1, g->pinion.san);
            EXPECT_EQ(s.san2, g->wheel.san);
            EXPECT_EQ(s[shifts::Margin::undercut1], g->pinion.xE - g->pinion.xmin);
            EXPECT_EQ(s[shifts::Margin::undercut2], g->wheel.xE - g->wheel.xmin);
            EXPECT_EQ(s[shifts::Margin::interference1],
                      (g->pinion.rhoNfSigned - g->pinion.rhoFf) / kModule);
            EXPECT_EQ(s[shifts::Margin::interference2],
                      (g->wheel.rhoNfSigned - g->wheel.rhoFf) / kModule);
            auto sameZeta = [](double a, std::optional<double> b) {
                EXPECT_EQ(!std::isnan(a), b.has_value());
                if (b) {
                    EXPECT_EQ(a, *b);
                }
            };
            sameZeta(s.zeta1, g->pinion.zeta);
            sameZeta(s.zeta2, g->wheel.zeta);
            if (g->pinion.zeta && g->wheel.zeta) {
                EXPECT_EQ(s[shifts::Margin::sliding], slidingDifference(*g));
            }
        }
    }
}

TEST(Evaluator, AgreesWithTheGeometryEverywhereOnThePlane) {
    for (const Pair& p : pairs) {
        agreeWithTheGeometry(p, {}, 0, 0);
    }
    // A hob of another dedendum and fillet, and thinned teeth.
    agreeWithTheGeometry(pairs[1], {1.4, 0.2}, -80, -40);
    agreeWithTheGeometry(pairs[3], {1.35, 0.3}, -30, -60);
    // A fillet too wide for the rack's tip, cut as a full round, whose
    // radius then moves with the generating shift in its last bits.
    agreeWithTheGeometry(pairs[0], {1.25, 0.5}, -50, 0);
    // Past the geometry's bound on a shift there is none, though a large
    // wheel's formulas would give figures there.
    const Pair large{17, 2000, 0};
    const shifts::Evaluator ev(kModule, large.z1, large.z2, large.beta);
    for (const Point x : {Point{100, 0}, Point{101, 0}, Point{101, 150}, Point{150, 101}}) {
        EXPECT_EQ(ev.at(x.x1, x.x2).hasGeometry(), geometryAt(large, x).has_value())
            << x.x1 << " " << x.x2;
    }
}

// The split's scan leaves out what a point's side of the region and the
// sign of its sliding margin do not need: an undercut gear's form point
// where that sign holds without it, a tip's thickness where another limit
// fails or its sign is plain, everything past a clear undercut when asked
// to defer. Wherever it does, the stand-ins tell the side and the sign;
// elsewhere the figures are `at`'s. Small pinions deep in undercut, on sums
// the search meets, cover both gears'.
TEST(Evaluator, TheScanLeavesOutOnlyWhatItsSignsDoNotNeed) {
    using shifts::Margin;
    int leftOut = 0, inside = 0, deferred = 0;
    for (const Pair& p : pairs) {
        const shifts::Evaluator ev(kModule, p.z1, p.z2, p.beta);
        for (const double sum : {-1.5, -0.4, 0.0, 0.5, 1.7, 3.0}) {
            const shifts::Evaluator::Mesh w = ev.mesh(sum);
            for (double x1 = -2; x1 <= 3; x1 += 0.01) {
                SCOPED_TRACE(name(p) + " x1 " + std::to_string(x1) + " sum " + std::to_string(sum));
                const double x2 = sum - x1;
                const shifts::Sample full = ev.at(x1, x2, w);
                const double z = full[Margin::sliding];
                bool admissible = full.hasGeometry();
                for (Margin k :
                     {Margin::undercut1, Margin::undercut2, Margin::tip1At0, Margin::tip2At0,
                      Margin::contact1, Margin::interference1, Margin::interference2}) {
                    admissible = admissible && !(full[k] < 0);
                }
                for (const bool defer : {false, true}) {
                    const shifts::Evaluator::LinePoint lp = ev.along(x1, x2, w, defer);
                    if (lp.exact) {
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(lp.sliding),
                                  std::bit_cast<std::uint64_t>(z));
                        EXPECT_EQ(lp.sample.epsAlpha, full.epsAlpha);
                        EXPECT_EQ(lp.sample.san2, full.san2);
                        continue;
                    }
                    ++leftOut;
                    ASSERT_TRUE(full.hasGeometry());
                    EXPECT_EQ(lp.region, admissible ? 1 : -1);
                    inside += lp.region > 0;
                    if (lp.deferred) {
                        ++deferred;
                        EXPECT_TRUE(defer);
                        EXPECT_TRUE(((lp.cut & 1) && full[Margin::undercut1] < 0) ||
                                    ((lp.cut & 2) && full[Margin::undercut2] < 0));
                    } else if (std::isnan(lp.sliding)) {
                        EXPECT_TRUE(std::isnan(z)) << z;
                    } else if (lp.sliding > 0) {
                        EXPECT_GE(z, 0);
                    } else {
                        EXPECT_FALSE(z >= 0) << z;
                    }
                }
            }
        }
    }
    EXPECT_GT(leftOut, 1000);
    EXPECT_GT(inside, 100);
    EXPECT_GT(deferred, 100);
}

TEST(Lines, EachPassesItsCheckOnTheLeftAndFailsItOnTheRight) {
    constexpr double d = 0.002;
    for (const Pair& p : pairs) {
        const Contour c = contourOf(p);
        int judged = 0;
        for (const shifts::Line& line : c.lines) {
            SCOPED_TRACE(name(p) + " " + shifts::legendName(line));
            for (const Polyline& part : line.parts) {
                alongLine(part, [&](Point x, Point n) {
                    const auto in = geometryAt(p, {x.x1 + d * n.x1, x.x2 + d * n.x2});
                    const auto out = geometryAt(p, {x.x1 - d * n.x1, x.x2 - d * n.x2});
                    if (!in || !out) {
                        return;  // beside a region without geometry
                    }
                    // Where the contact turns usable or a form point undercut
                    // the checks have a kink, and a line crossing it a corner
                    // that its chords may cut by more than the distance here.
                    if (in->pair.usableContact != out->pair.usableContact ||
                        in->pinion.undercutForm != out->pinion.undercutForm ||
                        in->wheel.undercutForm != out->wheel.undercutForm) {
                        return;
                    }
                    ++judged;
                    EXPECT_TRUE(passes(line, *in)) << x.x1 << " " << x.x2;
                    EXPECT_FALSE(passes(line, *out)) << x.x1 << " " << x.x2;
                });
            }
        }
        EXPECT_GT(judged, 100) << name(p);
    }
}

TEST(Lines, TheSetForEachPairComesInItsOrder) {
    const Contour c = contourOf(pairs[0]);
    ASSERT_EQ(c.lines.size(), 14u);
    EXPECT_EQ(c.lines[0].kind, Kind::undercut);
    EXPECT_EQ(c.lines[3].level, 0.4);
    EXPECT_EQ(c.lines[4].gear, Subject::wheel);
    EXPECT_EQ(c.lines[9].level, 1.2);
    EXPECT_EQ(c.lines[13].kind, Kind::sum);
    EXPECT_EQ(c.lines[13].level, 0.5);
    // The pinion of 17 teeth undercuts below x1 = 0.0116 or so: a vertical line.
    ASSERT_FALSE(c.lines[0].parts.empty());
    for (const Point& x : c.lines[0].parts[0].points) {
        EXPECT_NEAR(x.x1, geometryAt(pairs[0], {0, 0})->pinion.xmin, 1e-9);
    }
}

bool insidePolygons(const std::vector<Polyline>& polys, Point x) {
    bool in = false;
    for (const Polyline& poly : polys) {
        const auto& v = poly.points;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            if ((v[i].x2 > x.x2) != (v[j].x2 > x.x2) &&
                x.x1 < (v[j].x1 - v[i].x1) * (x.x2 - v[i].x2) / (v[j].x2 - v[i].x2) + v[i].x1) {
                in = !in;
            }
        }
    }
    return in;
}

double distanceToEdges(const std::vector<Polyline>& polys, Point x) {
    double best = HUGE_VAL;
    for (const Polyline& poly : polys) {
        const auto& v = poly.points;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const double dx = v[i].x1 - v[j].x1, dy = v[i].x2 - v[j].x2;
            const double len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((x.x1 - v[j].x1) * dx + (x.x2 - v[j].x2) * dy) / len2 : 0;
            t = std::fmin(1, std::fmax(0, t));
            best =
                std::fmin(best, std::hypot(x.x1 - (v[j].x1 + t * dx), x.x2 - (v[j].x2 + t * dy)));
        }
    }
    return best;
}

// The margins of the hard limits at a point, from the geometry's figures.
std::vector<double> hardMargins(const geometry::Geometry& g) {
    return {g.pinion.x - g.pinion.xmin,
            g.wheel.x - g.wheel.xmin,
            g.pinion.san / kModule,
            g.wheel.san / kModule,
            g.pair.epsAlpha - 1,
            (g.pinion.rhoNfSigned - g.pinion.rhoFf) / kModule,
            (g.wheel.rhoNfSigned - g.wheel.rhoFf) / kModule};
}

TEST(Region, HoldsExactlyTheAdmissiblePointsAndMarksWhereThereIsNoGeometry) {
    for (const Pair& p : pairs) {
        SCOPED_TRACE(name(p));
        const Contour c = contourOf(p);
        ASSERT_FALSE(c.region.empty());
        const auto& r = c.range;
        for (double x1 = r.x1lo; x1 <= r.x1hi; x1 += 0.037) {
            for (double x2 = r.x2lo; x2 <= r.x2hi; x2 += 0.037) {
                const Point x{x1, x2};
                const auto g = geometryAt(p, x);
                // Where a limit is nearly flat its margin stays near 0 over a
                // band wider than the test's distance: on the fence, not judged.
                const auto margins = g ? hardMargins(*g) : std::vector<double>{};
                const bool fence = std::any_of(margins.begin(), margins.end(),
                                               [](double m) { return std::fabs(m) < 1e-3; });
                if (!fence && distanceToEdges(c.region, x) > 0.002) {
                    EXPECT_EQ(insidePolygons(c.region, x), g && admissible(*g)) << x1 << " " << x2;
                }
                if (distanceToEdges(c.noGeometry, x) > 0.002) {
                    EXPECT_EQ(insidePolygons(c.noGeometry, x), !g) << x1 << " " << x2;
                }
            }
        }
    }
}

TEST(Region, ItsCornersLieWhereTwoHardLimitsMeet) {
    // Two neighbouring vertices on different limits have cut a corner off.
    int corners = 0;
    for (const Pair& p : pairs) {
        SCOPED_TRACE(name(p));
        const Contour c = contourOf(p);
        auto limitsAt = [&p](Point x) {
            std::vector<int> on;
            if (const auto g = geometryAt(p, x)) {
                const auto margins = hardMargins(*g);
                for (std::size_t k = 0; k < margins.size(); ++k) {
                    if (std::fabs(margins[k]) < 1e-7) {
                        on.push_back(static_cast<int>(k));
                    }
                }
            }
            return on;
        };
        for (const Polyline& poly : c.region) {
            const auto& v = poly.points;
            for (std::size_t i = 0; i < v.size(); ++i) {
                const auto a = limitsAt(v[i]);
                const auto b = limitsAt(v[(i + 1) % v.size()]);
                corners += a.size() >= 2;
                if (a.size() == 1 && b.size() == 1) {
                    EXPECT_EQ(a, b) << v[i].x1 << " " << v[i].x2;
                }
            }
        }
    }
    EXPECT_GT(corners, 5);
}

TEST(Suggestion, SplitsTheSumWhereTheSlidingsAreEqualOrAtTheNearestAdmissiblePoint) {
    int equal = 0;
    for (const Pair& p : pairs) {
        SCOPED_TRACE(name(p));
        for (double sum : {0.0, 0.5, 1.0}) {
            const Contour c = contourOf(p, 0, sum, sum);
            if (!c.suggested) {
                EXPECT_NE(c.suggestion.find("не проходит"), std::string::npos) << c.suggestion;
                continue;
            }
            const Point s = *c.suggested;
            EXPECT_NEAR(s.x1 + s.x2, sum, 1e-12);
            const auto g = geometryAt(p, s);
            ASSERT_TRUE(g);
            EXPECT_TRUE(admissible(*g)) << c.suggestion;
            if (c.suggestion.starts_with("Удельные скольжения")) {
                ++equal;
                EXPECT_NEAR(slidingDifference(*g), 0, 1e-9);
            } else {
                // On the region's edge, on the window's grid of 0.001.
                EXPECT_NEAR(s.x1 * 1000, std::round(s.x1 * 1000), 1e-6) << c.suggestion;
            }
        }
    }
    EXPECT_GT(equal, 5);
}

TEST(Suggestion, NoneWhereTheSumMissesTheRegionOrThereIsNoSum) {
    const Contour far = contourOf(pairs[1], 0, -3, -3);
    EXPECT_FALSE(far.suggested);
    EXPECT_NE(far.suggestion.find("не проходит через область"), std::string::npos);
    auto out = shifts::contour({kModule, 17, 103, 0, 0, 0, std::nullopt});
    const Contour& none = std::get<Contour>(out);
    EXPECT_FALSE(none.suggested);
    EXPECT_FALSE(none.suggestion.empty());
    EXPECT_EQ(none.lines.back().kind, Kind::sliding);
}

TEST(Range, HoldsTheRegionAndTheCurrentPointWithinTheWidestChart) {
    for (const Pair& p : pairs) {
        SCOPED_TRACE(name(p));
        const Contour c = contourOf(p, 0.3, 0.2);
        const auto& r = c.range;
        EXPECT_GE(r.x1lo, -2);
        EXPECT_LE(r.x1hi, 3);
        EXPECT_GE(r.x2lo, -2);
        EXPECT_LE(r.x2hi, 3);
        for (const Polyline& poly : c.region) {
            for (const Point& x : poly.points) {
                EXPECT_TRUE(x.x1 >= r.x1lo && x.x1 <= r.x1hi && x.x2 >= r.x2lo && x.x2 <= r.x2hi);
            }
        }
        EXPECT_TRUE(0.3 > r.x1lo && 0.3 < r.x1hi && 0.2 > r.x2lo && 0.2 < r.x2hi);
    }
}

TEST(Contour, RefusesTeethModuleOrAnglesThatGiveNoPair) {
    EXPECT_TRUE(
        std::holds_alternative<geometry::Failure>(shifts::contour({0, 17, 103, 0, 0, 0, 0})));
    EXPECT_TRUE(
        std::holds_alternative<geometry::Failure>(shifts::contour({2, 0, 103, 0, 0, 0, 0})));
    EXPECT_TRUE(
        std::holds_alternative<geometry::Failure>(shifts::contour({2, 17, 103, deg(90), 0, 0, 0})));
    EXPECT_TRUE(
        std::holds_alternative<geometry::Failure>(shifts::contour({2, 17, 103, 0, NAN, 0, 0})));
    // Shifts with no geometry of their own still have a contour.
    EXPECT_TRUE(std::holds_alternative<Contour>(shifts::contour({2, 17, 103, 0, -2, -2, 0})));
}

// Every figure of the contour, bit for bit, folded into one digest: the lines'
// points, the region, the empty part, the current and suggested points, the
// sentence and the axes. A faster evaluator or a parallel one must give these
// digests unchanged.
class Digest {
public:
    void add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h_ = (h_ ^ ((v >> (8 * i)) & 0xff)) * 0x100000001b3ull;
        }
    }
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    void add(Point p) {
        add(p.x1);
        add(p.x2);
    }
    void add(const Polyline& l) {
        add(static_cast<std::uint64_t>(l.closed));
        add(static_cast<std::uint64_t>(l.points.size()));
        for (const Point& p : l.points) {
            add(p);
        }
    }
    void add(const std::vector<Polyline>& ls) {
        add(static_cast<std::uint64_t>(ls.size()));
        for (const Polyline& l : ls) {
            add(l);
        }
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

std::uint64_t digest(const Contour& c) {
    Digest d;
    d.add(static_cast<std::uint64_t>(c.lines.size()));
    for (const shifts::Line& l : c.lines) {
        d.add(static_cast<std::uint64_t>(l.kind));
        d.add(static_cast<std::uint64_t>(l.gear));
        d.add(l.level);
        d.add(static_cast<std::uint64_t>(l.hard));
        d.add(l.parts);
    }
    d.add(c.region);
    d.add(c.noGeometry);
    d.add(c.current);
    d.add(static_cast<std::uint64_t>(c.sum.has_value()));
    d.add(c.sum.value_or(0));
    d.add(static_cast<std::uint64_t>(c.suggested.has_value()));
    d.add(c.suggested.value_or(Point{}));
    for (char ch : c.suggestion) {
        d.add(static_cast<std::uint64_t>(static_cast<unsigned char>(ch)));
    }
    for (double v : {c.range.x1lo, c.range.x1hi, c.range.x2lo, c.range.x2hi}) {
        d.add(v);
    }
    return d.value();
}

TEST(Contour, EveryFigureStaysTheSameToTheBit) {
    struct Case {
        const char* name;
        shifts::Request rq;
        std::uint64_t digest;
    };
    const Case cases[] = {
        // The benchmark's planes.
        {"z17_103", {2.5, 17, 103, 0, 0.3, 0.2, 0.5}, 0xb74f61efbd154610ull},
        {"z8_45", {2.5, 8, 45, 0, 0.5, 0, 0.5}, 0xc7eee31efa4ead18ull},
        {"z18_45_helical", {2.5, 18, 45, deg(12.5), 0.3, 0.2, 0.5}, 0x6c14b7248d596f8cull},
        // No sum; a sum off the region; another tool and thinned teeth.
        {"z12_30_nosum", {3, 12, 30, 0, 0.1, -0.1, std::nullopt}, 0x47b03a2181c9764dull},
        {"z25_25_far", {2, 25, 25, 0, 0, 0, 4.5}, 0x20fa9e50a4b543c1ull},
        {"z14_150_tool",
         {4, 14, 150, deg(8), 0.2, 0, 0.1, {1.4, 0.2}, -60, -120},
         0x1f7b20225c46a7f8ull},
    };
    for (const Case& k : cases) {
        const auto out = shifts::contour(k.rq);
        const auto* c = std::get_if<Contour>(&out);
        ASSERT_NE(c, nullptr) << k.name;
        EXPECT_EQ(digest(*c), k.digest) << k.name << " " << std::hex << digest(*c);
        // However many threads share the work.
        for (unsigned threads : {1u, 3u}) {
            const auto alone = shifts::contour(k.rq, threads);
            ASSERT_TRUE(std::holds_alternative<Contour>(alone)) << k.name;
            EXPECT_EQ(digest(std::get<Contour>(alone)), k.digest) << k.name << " on " << threads;
        }
    }
}

}  // namespace
