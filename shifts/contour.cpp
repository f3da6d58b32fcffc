#include "shifts/contour.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <thread>
#include <tuple>

#include "geometry/format.h"
#include "platform/convert.h"
#include "shifts/evaluate.h"
#include "shifts/parallel.h"

namespace shifts {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One line of the chart: the margin it is the level set of, and how it is named.
struct LineOfChart {
    Margin margin;
    Kind kind;
    Subject gear;
    double level;
    bool hard;
};

const LineOfChart chartLines[] = {
    {Margin::undercut1, Kind::undercut, Subject::pinion, 0, true},
    {Margin::tip1At0, Kind::tip, Subject::pinion, 0, true},
    {Margin::tip1At025, Kind::tip, Subject::pinion, 0.25, false},
    {Margin::tip1At04, Kind::tip, Subject::pinion, 0.4, false},
    {Margin::undercut2, Kind::undercut, Subject::wheel, 0, true},
    {Margin::tip2At0, Kind::tip, Subject::wheel, 0, true},
    {Margin::tip2At025, Kind::tip, Subject::wheel, 0.25, false},
    {Margin::tip2At04, Kind::tip, Subject::wheel, 0.4, false},
    {Margin::contact1, Kind::contact, Subject::pair, 1, true},
    {Margin::contact12, Kind::contact, Subject::pair, 1.2, false},
    {Margin::interference1, Kind::interference, Subject::pinion, 0, true},
    {Margin::interference2, Kind::interference, Subject::wheel, 0, true},
    {Margin::sliding, Kind::sliding, Subject::pair, 0, false},
};

// The limits of the admissible region: first the existence of a geometry,
// then the hard checks.
constexpr std::size_t kLimits = kExists + 7;
const Margin hardMargins[7] = {Margin::undercut1,    Margin::undercut2, Margin::tip1At0,
                               Margin::tip2At0,      Margin::contact1,  Margin::interference1,
                               Margin::interference2};

std::array<double, kLimits> limits(const Sample& s) {
    std::array<double, kLimits> out{};
    for (std::size_t k = 0; k < kExists; ++k) {
        out[k] = s.exists[k];
    }
    for (std::size_t k = 0; k < 7; ++k) {
        out[kExists + k] = s[hardMargins[k]];
    }
    return out;
}

// The least of the limits that are reached, and which one it is.
std::pair<double, std::size_t> least(const std::array<double, kLimits>& v, std::size_t count) {
    double low = std::numeric_limits<double>::infinity();
    std::size_t at = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (v[k] < low) {
            low = v[k];
            at = k;
        }
    }
    return {low, at};
}

double admissibleValue(const Sample& s) {
    return least(limits(s), s.hasGeometry() ? kLimits : kExists).first;
}

double noGeometryValue(const Sample& s) { return -least(limits(s), kExists).first; }

// Where two limits of the region meet, near `start`: Newton's method with a
// difference Jacobian. None when it does not settle there.
std::optional<Point> meet(const Evaluator& ev, std::size_t a, std::size_t b, Point start,
                          double reach) {
    auto value = [&](Point p) {
        const auto v = limits(ev.at(p.x1, p.x2));
        return std::pair{v[a], v[b]};
    };
    Point p = start;
    constexpr double d = 1e-7;
    for (int i = 0; i < 30; ++i) {
        const auto [fa, fb] = value(p);
        if (!std::isfinite(fa) || !std::isfinite(fb)) {
            return std::nullopt;
        }
        if (std::fabs(fa) < 1e-12 && std::fabs(fb) < 1e-12) {
            break;
        }
        const auto [ax, bx] = value({p.x1 + d, p.x2});
        const auto [ay, by] = value({p.x1, p.x2 + d});
        const double j11 = (ax - fa) / d, j12 = (ay - fa) / d;
        const double j21 = (bx - fb) / d, j22 = (by - fb) / d;
        const double det = j11 * j22 - j12 * j21;
        if (!(std::fabs(det) > 1e-14)) {
            return std::nullopt;
        }
        p.x1 -= (fa * j22 - fb * j12) / det;
        p.x2 -= (fb * j11 - fa * j21) / det;
    }
    const auto [fa, fb] = value(p);
    if (!(std::fabs(fa) < 1e-9 && std::fabs(fb) < 1e-9) ||
        std::hypot(p.x1 - start.x1, p.x2 - start.x2) > reach) {
        return std::nullopt;
    }
    return p;
}

// Where a limit is nearly flat Newton's method wanders: halve the boundary
// between p (on limit pk) and q (on another) instead, putting each
// midpoint back onto the boundary across the chord.
std::optional<Point> bisectCorner(const Evaluator& ev, Point p, std::size_t pk, Point q,
                                  double reach) {
    const Field inside = [&ev](Point x) { return admissibleValue(ev.at(x.x1, x.x2)); };
    for (int i = 0; i < 60; ++i) {
        const double len = std::hypot(q.x1 - p.x1, q.x2 - p.x2);
        if (len < 1e-11) {
            break;
        }
        const Point mid{(p.x1 + q.x1) / 2, (p.x2 + q.x2) / 2};
        const double nx = -(q.x2 - p.x2) / len, ny = (q.x1 - p.x1) / len;
        const double across = std::fmax(len, reach);
        reach /= 2;
        const Point in{mid.x1 + nx * across, mid.x2 + ny * across};
        const Point out{mid.x1 - nx * across, mid.x2 - ny * across};
        const double fi = inside(in), fo = inside(out);
        Point r = mid;
        if (fi >= 0 && fo < 0) {
            r = crossing(in, fi, out, fo, inside);
        } else if (!(std::fabs(inside(mid)) < 1e-9)) {
            return std::nullopt;
        }
        const Sample s = ev.at(r.x1, r.x2);
        if (!s.hasGeometry()) {
            return std::nullopt;
        }
        (least(limits(s), kLimits).second == pk ? p : q) = r;
    }
    const Point c{(p.x1 + q.x1) / 2, (p.x2 + q.x2) / 2};
    if (!(std::fabs(admissibleValue(ev.at(c.x1, c.x2))) < 1e-8)) {
        return std::nullopt;
    }
    return c;
}

// Puts the exact corner between two vertices of the region's boundary that
// lie on different limits.
void addCorners(Polyline& poly, const Evaluator& ev, double h) {
    std::vector<Point> out;
    const std::size_t n = poly.points.size();
    auto on = [&](Point p) {
        const Sample s = ev.at(p.x1, p.x2);
        const auto [v, k] = least(limits(s), s.hasGeometry() ? kLimits : kExists);
        return std::pair{std::fabs(v) < 1e-8, k};
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = poly.points[i];
        const Point q = poly.points[(i + 1) % n];
        out.push_back(p);
        const auto [pOn, pk] = on(p);
        const auto [qOn, qk] = on(q);
        if (!pOn || !qOn || pk == qk) {
            continue;
        }
        const double len = std::hypot(q.x1 - p.x1, q.x2 - p.x2);
        const Point mid{(p.x1 + q.x1) / 2, (p.x2 + q.x2) / 2};
        // The corner lies within the grid cell the chord cuts across, or at
        // the end of a sliver thinner than the grid, a few cells on.
        const double reach = std::fmax(len, 1.5 * h);
        auto c = meet(ev, pk, qk, mid, 4 * reach);
        if (!c || !(std::fabs(admissibleValue(ev.at(c->x1, c->x2))) < 1e-8)) {
            c = bisectCorner(ev, p, pk, q, reach);
        }
        if (c) {
            out.push_back(*c);
        }
    }
    poly.points = std::move(out);
}

// A line's tracing stops at the last grid cell with a geometry at all four
// corners; carries each such end on to where the geometry ends, along the
// line's last direction, then back onto the line across that direction.
void extendToNoGeometry(Polyline& line, const Evaluator& ev, const Field& f, double h) {
    if (line.closed || line.points.size() < 2) {
        return;
    }
    // Whether there is a geometry needs no form point.
    auto has = [&ev](Point p) { return ev.at(p.x1, p.x2, ev.mesh(p.x1 + p.x2), 0).hasGeometry(); };
    auto inside = [](Point p) {
        return p.x1 > kLowest + 1e-9 && p.x1 < kHighest - 1e-9 && p.x2 > kLowest + 1e-9 &&
               p.x2 < kHighest - 1e-9;
    };
    auto reach = [&](Point end, Point before) -> std::optional<Point> {
        const double len = std::hypot(end.x1 - before.x1, end.x2 - before.x2);
        if (!inside(end) || len == 0) {
            return std::nullopt;
        }
        const double dx = (end.x1 - before.x1) / len, dy = (end.x2 - before.x2) / len;
        const Point far{end.x1 + 2 * h * dx, end.x2 + 2 * h * dy};
        if (has(far)) {
            return std::nullopt;  // stopped for another reason
        }
        double lo = 0, hi = 2 * h;
        for (int i = 0; i < 32; ++i) {
            const double mid = (lo + hi) / 2;
            (has({end.x1 + mid * dx, end.x2 + mid * dy}) ? lo : hi) = mid;
        }
        if (lo < 1e-9) {
            return std::nullopt;
        }
        const Point b{end.x1 + lo * dx, end.x2 + lo * dy};
        // Across the direction, within the stretch just added.
        const double s = lo / 2;
        const Point l{b.x1 - dy * s, b.x2 + dx * s}, r{b.x1 + dy * s, b.x2 - dx * s};
        const double fl = f(l), fr = f(r);
        if (fl >= 0 && fr < 0) {
            const Point c = crossing(l, fl, r, fr, f);
            if (has(c)) {
                return c;
            }
        } else if (fr >= 0 && fl < 0) {
            const Point c = crossing(r, fr, l, fl, f);
            if (has(c)) {
                return c;
            }
        }
        // Across is without geometry too: the line's own direction, a chord
        // no longer than a grid step, is near enough.
        return b;
    };
    auto& pts = line.points;
    if (auto e = reach(pts.back(), pts[pts.size() - 2])) {
        pts.push_back(*e);
    }
    if (auto e = reach(pts.front(), pts[1])) {
        pts.insert(pts.begin(), *e);
    }
}

// Liang–Barsky: the part of p–q inside the range, if any.
std::optional<std::pair<Point, Point>> clip(Point p, Point q, const Range& r) {
    double t0 = 0, t1 = 1;
    const double dx = q.x1 - p.x1, dy = q.x2 - p.x2;
    const double pk[4] = {-dx, dx, -dy, dy};
    const double qk[4] = {p.x1 - r.x1lo, r.x1hi - p.x1, p.x2 - r.x2lo, r.x2hi - p.x2};
    for (int k = 0; k < 4; ++k) {
        if (pk[k] == 0) {
            if (qk[k] < 0) {
                return std::nullopt;
            }
            continue;
        }
        const double t = qk[k] / pk[k];
        if (pk[k] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) {
        return std::nullopt;
    }
    return std::pair{Point{p.x1 + dx * t0, p.x2 + dy * t0}, Point{p.x1 + dx * t1, p.x2 + dy * t1}};
}

std::vector<Polyline> clipLines(const std::vector<Polyline>& lines, const Range& r) {
    std::vector<Polyline> out;
    for (const Polyline& line : lines) {
        const std::size_t n = line.points.size();
        const std::size_t chords = line.closed ? n : n - 1;
        Polyline cur;
        bool whole = true;
        for (std::size_t k = 0; k < chords; ++k) {
            const Point p = line.points[k];
            const Point q = line.points[(k + 1) % n];
            const auto part = clip(p, q, r);
            if (!part) {
                whole = false;
                if (cur.points.size() >= 2) {
                    out.push_back(std::move(cur));
                }
                cur = {};
                continue;
            }
            auto same = [](Point a, Point b) {
                return std::hypot(a.x1 - b.x1, a.x2 - b.x2) < 1e-9;
            };
            if (cur.points.empty() || !same(cur.points.back(), part->first)) {
                if (cur.points.size() >= 2) {
                    out.push_back(std::move(cur));
                }
                cur = {};
                whole = whole && part->first == p;
                cur.points.push_back(part->first);
            }
            if (!same(cur.points.back(), part->second)) {
                cur.points.push_back(part->second);
            }
            if (!(part->second == q)) {
                whole = false;
                out.push_back(std::move(cur));
                cur = {};
            }
        }
        if (line.closed && whole && !cur.points.empty()) {
            cur.points.pop_back();
            cur.closed = true;
        }
        if (cur.points.size() >= 2) {
            out.push_back(std::move(cur));
        }
    }
    return out;
}

// Sutherland–Hodgman against one side of the range at a time.
Polyline clipPolygon(const Polyline& poly, const Range& r) {
    std::vector<Point> pts = poly.points;
    auto side = [&pts](auto inside, auto cut) {
        std::vector<Point> out;
        const std::size_t n = pts.size();
        for (std::size_t k = 0; k < n; ++k) {
            const Point p = pts[k];
            const Point q = pts[(k + 1) % n];
            if (inside(p)) {
                out.push_back(p);
                if (!inside(q)) {
                    out.push_back(cut(p, q));
                }
            } else if (inside(q)) {
                out.push_back(cut(p, q));
            }
        }
        pts = std::move(out);
    };
    auto atX1 = [](double x) {
        return [x](Point p, Point q) {
            const double t = (x - p.x1) / (q.x1 - p.x1);
            return Point{x, p.x2 + (q.x2 - p.x2) * t};
        };
    };
    auto atX2 = [](double y) {
        return [y](Point p, Point q) {
            const double t = (y - p.x2) / (q.x2 - p.x2);
            return Point{p.x1 + (q.x1 - p.x1) * t, y};
        };
    };
    side([&](Point p) { return p.x1 >= r.x1lo; }, atX1(r.x1lo));
    side([&](Point p) { return p.x1 <= r.x1hi; }, atX1(r.x1hi));
    side([&](Point p) { return p.x2 >= r.x2lo; }, atX2(r.x2lo));
    side([&](Point p) { return p.x2 <= r.x2hi; }, atX2(r.x2hi));
    return Polyline{std::move(pts), true};
}

// Holds the admissible region and the current point with a margin, within
// the widest chart; the widest chart when there is no region.
Range chartRange(const std::vector<Polyline>& region, Point current) {
    double lo1 = HUGE_VAL, hi1 = -HUGE_VAL, lo2 = HUGE_VAL, hi2 = -HUGE_VAL;
    for (const Polyline& poly : region) {
        for (const Point& p : poly.points) {
            lo1 = std::min(lo1, p.x1);
            hi1 = std::max(hi1, p.x1);
            lo2 = std::min(lo2, p.x2);
            hi2 = std::max(hi2, p.x2);
        }
    }
    if (lo1 > hi1) {
        return {kLowest, kHighest, kLowest, kHighest};
    }
    if (current.x1 >= kLowest && current.x1 <= kHighest && current.x2 >= kLowest &&
        current.x2 <= kHighest) {
        lo1 = std::min(lo1, current.x1);
        hi1 = std::max(hi1, current.x1);
        lo2 = std::min(lo2, current.x2);
        hi2 = std::max(hi2, current.x2);
    }
    // A margin of a tenth of the larger extent, at least 0.2, then out to
    // the next tenth so the axes carry round ticks.
    const double margin = std::max(0.2, 0.1 * std::max(hi1 - lo1, hi2 - lo2));
    auto down = [](double v) { return std::max(kLowest, std::floor((v - 1e-9) * 10) / 10); };
    auto up = [](double v) { return std::min(kHighest, std::ceil((v + 1e-9) * 10) / 10); };
    return {down(lo1 - margin), up(hi1 + margin), down(lo2 - margin), up(hi2 + margin)};
}

std::string coef(double v) { return geometry::fixed(v, 3); }

}  // namespace

Suggestion suggest(const Evaluator& ev, std::optional<double> sum) {
    if (!sum) {
        return {std::nullopt,
                "Межосевое расстояние в поле не задаёт суммы смещений, и предложить смещения "
                "не на чем."};
    }
    const double s = *sum;
    const std::string lineName = "x1 + x2 = " + coef(s);
    const double lo = std::max(kLowest, s - kHighest);
    const double hi = std::min(kHighest, s - kLowest);
    if (!(lo <= hi)) {
        return {std::nullopt, "Линия " + lineName + " лежит вне поля от " + coef(kLowest) + " до " +
                                  coef(kHighest) + " по каждому смещению."};
    }
    // The mesh goes with x1 + x2 alone, which along the line takes only a
    // few values, apart in their last bits: each one's worked out once.
    std::vector<std::pair<std::uint64_t, Evaluator::Mesh>> meshes;
    auto meshOf = [&](double xs) -> const Evaluator::Mesh& {
        const auto key = std::bit_cast<std::uint64_t>(xs);
        for (const auto& [k, w] : meshes) {
            if (k == key) {
                return w;
            }
        }
        meshes.emplace_back(key, ev.mesh(xs));
        return meshes.back().second;
    };
    auto at = [&](double x1) {
        const double x2 = s - x1;
        return ev.at(x1, x2, meshOf(x1 + x2));
    };
    const Field along = [&](Point p) { return admissibleValue(at(p.x1)); };
    const Field sliding = [&](Point p) { return at(p.x1)[Margin::sliding]; };
    // Scan the line at a hundredth, then solve each change of sign. A point
    // outside the region whose sliding margin's sign is plain without a form
    // point is worked out in full only where a change of sign needs its
    // figures.
    struct Scanned {
        double x, a, z;  // z: the sliding margin, or its sign where not exact
        bool exact, deferred;
        int cut;
    };
    auto scan = [&](double x1, bool defer) {
        const double x2 = s - x1;
        const Evaluator::LinePoint lp = ev.along(x1, x2, meshOf(x1 + x2), defer);
        // Where not exact, only which side of the region the point lies on.
        return Scanned{
            x1,          lp.exact ? admissibleValue(lp.sample) : static_cast<double>(lp.region),
            lp.sliding,  lp.exact,
            lp.deferred, lp.cut};
    };
    auto resolve = [&](Scanned& p) {
        if (p.deferred) {
            p = scan(p.x, false);
        }
    };
    auto exact = [&](Scanned& p) {
        if (!p.exact) {
            const Sample full = at(p.x);
            p = Scanned{p.x, admissibleValue(full), full[Margin::sliding], true, false, 0};
        }
    };
    // A stand-in of −1 may be undefined: the change is told by the figures.
    auto change = [](const Scanned& p, const Scanned& q) {
        return std::isfinite(p.z) && std::isfinite(q.z) && (p.z >= 0) != (q.z >= 0);
    };
    // The equal sliding between two points, each with its step's number.
    std::vector<std::pair<int, double>> roots;
    auto slidingRoot = [&](Scanned& p, Scanned& q, int k) {
        if (change(p, q) && (exact(p), exact(q), change(p, q))) {
            const Point c = p.z >= 0 ? crossing({p.x, 0}, p.z, {q.x, 0}, q.z, sliding)
                                     : crossing({q.x, 0}, q.z, {p.x, 0}, p.z, sliding);
            roots.emplace_back(k, c.x1);
        }
    };
    const int steps = std::max(1, static_cast<int>(std::ceil((hi - lo) / 0.01)));
    std::vector<std::pair<double, double>> intervals;  // admissible x1 ranges
    // Steps between two points where the same gear is clearly undercut hold
    // no admissible point, and so no equal sliding the suggestion takes if
    // any other is admissible: they are scanned only where none is.
    std::vector<std::tuple<int, Scanned, Scanned>> later;
    Scanned prev = scan(lo, true);
    double start = prev.a >= 0 ? lo : nan;
    for (int k = 1; k <= steps; ++k) {
        const double x = k == steps ? hi : lo + (hi - lo) * k / steps;
        Scanned cur = scan(x, true);
        if (prev.cut & cur.cut) {
            later.emplace_back(k, prev, cur);
            prev = cur;
            continue;
        }
        resolve(prev);
        resolve(cur);
        if ((prev.a >= 0) != (cur.a >= 0)) {
            exact(prev);
            exact(cur);
            const double prevA = prev.a, a = cur.a;
            const Point c = prevA >= 0 ? crossing({prev.x, 0}, prevA, {x, 0}, a, along)
                                       : crossing({x, 0}, a, {prev.x, 0}, prevA, along);
            if (a >= 0) {
                start = c.x1;
            } else {
                intervals.emplace_back(start, c.x1);
            }
        }
        slidingRoot(prev, cur, k);
        prev = cur;
    }
    const double prevA = prev.a;
    if (prevA >= 0) {
        intervals.emplace_back(start, hi);
    }
    if (intervals.empty()) {
        return {std::nullopt,
                "Линия " + lineName +
                    ", которую задаёт межосевое расстояние, не проходит через область "
                    "допустимых смещений: смещения на ней не предложить."};
    }
    auto pointAt = [s](double x1) { return Point{x1, s - x1}; };
    auto inside = [&](double x1) { return along({x1, 0}) >= 0; };
    auto insideRoot = [&]() -> std::optional<double> {
        for (const auto& [k, r] : roots) {
            if (inside(r)) {
                return r;
            }
        }
        return std::nullopt;
    };
    std::optional<double> equal = insideRoot();
    if (!equal && !later.empty()) {
        for (auto& [k, p, q] : later) {
            resolve(p);
            resolve(q);
            slidingRoot(p, q, k);
        }
        std::stable_sort(roots.begin(), roots.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    if (equal) {
        const double r = *equal;
        const Sample z = at(r);
        return {pointAt(r), "Удельные скольжения в начале активных профилей равны, ζ1 = ζ2 = " +
                                geometry::fixed(z.zeta1, 3) + ", при x1 = " + coef(r) +
                                ", x2 = " + coef(s - r) + "."};
    }
    // The admissible point nearest x1, moved in onto the window's 0.001 grid.
    auto nearest = [&](double x1) {
        double best = nan, dist = HUGE_VAL;
        for (const auto& [a, b] : intervals) {
            const double c = std::clamp(x1, a, b);
            if (std::fabs(c - x1) < dist) {
                dist = std::fabs(c - x1);
                double g = c == a   ? std::ceil(a * 1000 - 1e-9) / 1000
                           : c == b ? std::floor(b * 1000 + 1e-9) / 1000
                                    : c;
                if (!(g >= a && g <= b) || !inside(g)) {
                    g = c;
                }
                best = g;
            }
        }
        return best;
    };
    if (!roots.empty()) {
        double r = roots.front().second;
        for (const auto& [k, c] : roots) {
            if (std::fabs(nearest(c) - c) < std::fabs(nearest(r) - r)) {
                r = c;
            }
        }
        const double x = nearest(r);
        return {pointAt(x), "Скольжения равны при x1 = " + coef(r) + ", x2 = " + coef(s - r) +
                                ", вне области допустимых смещений; ближайшая допустимая точка "
                                "на линии " +
                                lineName + ": x1 = " + coef(x) + ", x2 = " + coef(s - x) + "."};
    }
    // No equal sliding on the line: where the slidings differ least.
    double best = nan, diff = HUGE_VAL;
    for (const auto& [a, b] : intervals) {
        for (int k = 0; k <= 100; ++k) {
            const double x = a + (b - a) * k / 100;
            const double d = std::fabs(sliding({x, 0}));
            if (d < diff) {
                diff = d;
                best = x;
            }
        }
    }
    if (std::isnan(best)) {
        best = nearest(intervals.front().first);
    }
    return {pointAt(best), "На линии " + lineName +
                               " удельные скольжения нигде не равны; предложена допустимая "
                               "точка, где они ближе всего: x1 = " +
                               coef(best) + ", x2 = " + coef(s - best) + "."};
}

Suggestion suggest(const Request& rq) {
    return suggest(Evaluator(rq.m, rq.z1, rq.z2, rq.beta, rq.tool, rq.upper1, rq.upper2), rq.sum);
}

std::string_view kindName(Kind kind) {
    switch (kind) {
        case Kind::undercut:
            return "undercut";
        case Kind::tip:
            return "tip";
        case Kind::contact:
            return "contact";
        case Kind::interference:
            return "interference";
        case Kind::sliding:
            return "sliding";
        case Kind::sum:
            break;
    }
    return "sum";
}

std::string_view subjectName(Subject gear) {
    switch (gear) {
        case Subject::pinion:
            return "pinion";
        case Subject::wheel:
            return "wheel";
        case Subject::pair:
            break;
    }
    return "pair";
}

std::string legendName(const Line& line) {
    const bool pinion = line.gear == Subject::pinion;
    const std::string n = pinion ? "1" : "2";
    switch (line.kind) {
        case Kind::undercut:
            return std::string("Подрезание ") + (pinion ? "шестерни" : "колеса");
        case Kind::tip:
            return "san" + n + " = " +
                   (line.level == 0 ? std::string("0") : platform::Str(line.level) + "·m");
        case Kind::contact:
            return "εα = " + (line.level == 1 ? std::string("1") : std::string("1.2"));
        case Kind::interference:
            return std::string("Интерференция у ") + (pinion ? "шестерни" : "колеса");
        case Kind::sliding:
            return "ζ1 = ζ2";
        case Kind::sum:
            break;
    }
    return "x1 + x2 = " + coef(line.level);
}

bool admissible(const Request& rq, Point p) {
    const Evaluator ev(rq.m, rq.z1, rq.z2, rq.beta, rq.tool, rq.upper1, rq.upper2);
    return admissibleValue(ev.at(p.x1, p.x2)) >= 0;
}

Outcome contour(const Request& rq) { return contour(rq, coreCount()); }

Outcome contour(const Request& rq, unsigned threads) {
    geometry::Inputs in{rq.m, rq.z1, rq.z2, rq.x1, rq.x2, rq.beta, 0, std::nullopt};
    in.tool = rq.tool;
    in.pinionAllowances.upper = rq.upper1;
    in.wheelAllowances.upper = rq.upper2;
    const auto probe = geometry::compute(in);
    if (const auto* f = std::get_if<geometry::Failure>(&probe)) {
        using F = geometry::Field;
        const bool shiftNotFinite = (f->field == F::x1 && !std::isfinite(rq.x1)) ||
                                    (f->field == F::x2 && !std::isfinite(rq.x2));
        if (f->field == F::m || f->field == F::z1 || f->field == F::z2 || f->field == F::beta ||
            f->field == F::none || shiftNotFinite) {
            return *f;
        }
    }
    Evaluator ev(rq.m, rq.z1, rq.z2, rq.beta, rq.tool, rq.upper1, rq.upper2);
    ev.solveFormNodes(threads);
    // The suggestion needs no grid: worked out beside all the rest.
    Suggestion sg;
    std::jthread suggestion;
    if (threads > 1) {
        suggestion = std::jthread([&] { sg = suggest(ev, rq.sum); });
        --threads;
    } else {
        sg = suggest(ev, rq.sum);
    }
    const Grid grid{kLowest, kStep,
                    static_cast<int>(std::lround((kHighest - kLowest) / kStep)) + 1};
    const int n = grid.n;
    std::vector<Sample> samples(static_cast<std::size_t>(n) * n);
    // Nodes on one diagonal share the shift sum, and so the mesh.
    std::vector<Evaluator::Mesh> meshes;
    for (int k = 0; k <= 2 * (n - 1); ++k) {
        meshes.push_back(ev.mesh(2 * grid.lo + k * grid.h));
    }
    parallelFor(static_cast<std::size_t>(n), threads, [&](std::size_t row) {
        const int j = static_cast<int>(row);
        for (int i = 0; i < n; ++i) {
            samples[row * n + i] = ev.at(grid.lo + i * grid.h, grid.lo + j * grid.h, meshes[i + j]);
        }
    });

    Contour c;
    c.current = {rq.x1, rq.x2};
    c.sum = rq.sum;
    // The grid's edge closes the polygons: nothing beyond it counts.
    auto within = [](Point p) {
        return p.x1 >= kLowest && p.x1 <= kHighest && p.x2 >= kLowest && p.x2 <= kHighest;
    };
    constexpr std::size_t kChartLines = std::size(chartLines);
    std::vector<Line> lines(kChartLines);
    std::vector<Polyline> empty;
    // Each line, the region and the part without geometry are traced in
    // steps, each step's work for all of them shared out: the outcome is the
    // same as one after the other.
    enum : std::size_t { kRegion, kEmpty, kFirstLine };
    constexpr std::size_t kTasks = kFirstLine + kChartLines;
    std::vector<Field> fields(kTasks);
    std::vector<Cells> crossed(kTasks);
    std::vector<std::vector<Polyline>*> traced(kTasks);
    traced[kRegion] = &c.region;
    traced[kEmpty] = &empty;
    auto formsOf = [](const LineOfChart& sp) {
        return sp.kind == Kind::tip || sp.kind == Kind::undercut ? 0
               : sp.kind != Kind::interference                   ? Evaluator::kBothForms
               : sp.gear == Subject::pinion                      ? 1
                                                                 : 2;
    };
    for (std::size_t task = 0; task < kTasks; ++task) {
        if (task == kRegion) {
            fields[task] = [&ev, &within](Point p) {
                return within(p) ? admissibleValue(ev.at(p.x1, p.x2)) : -1.0;
            };
        } else if (task == kEmpty) {
            fields[task] = [&ev, &within](Point p) {
                return within(p) ? noGeometryValue(ev.at(p.x1, p.x2)) : -1.0;
            };
        } else {
            const LineOfChart& sp = chartLines[task - kFirstLine];
            fields[task] = [&ev, m = sp.margin, forms = formsOf(sp)](Point p) {
                return ev.at(p.x1, p.x2, ev.mesh(p.x1 + p.x2), forms)[m];
            };
            lines[task - kFirstLine] = Line{sp.kind, sp.gear, sp.level, sp.hard, {}};
            traced[task] = &lines[task - kFirstLine].parts;
        }
    }
    // The cells each set crosses.
    parallelFor(kTasks, threads, [&](std::size_t task) {
        std::vector<double> nodes(samples.size());
        for (std::size_t k = 0; k < samples.size(); ++k) {
            nodes[k] = task == kRegion  ? admissibleValue(samples[k])
                       : task == kEmpty ? noGeometryValue(samples[k])
                                        : samples[k][chartLines[task - kFirstLine].margin];
        }
        crossed[task] = cells(grid, nodes, fields[task], task == kRegion || task == kEmpty);
    });
    // The crossing on each of their edges.
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    for (std::size_t task = 0; task < kTasks; ++task) {
        for (std::size_t k = 0; k < crossed[task].edges.size(); ++k) {
            edges.emplace_back(task, k);
        }
    }
    std::vector<std::vector<Point>> solved(kTasks);
    for (std::size_t task = 0; task < kTasks; ++task) {
        solved[task].resize(crossed[task].edges.size());
    }
    parallelFor(edges.size(), threads, [&](std::size_t k) {
        const auto [task, e] = edges[k];
        solved[task][e] = solve(crossed[task].edges[e], fields[task]);
    });
    // The polylines through them; the region's corners put in, the lines
    // carried on to where the geometry ends.
    parallelFor(kTasks, threads, [&](std::size_t task) {
        *traced[task] = polylines(crossed[task], solved[task]);
        for (Polyline& part : *traced[task]) {
            if (task == kRegion) {
                addCorners(part, ev, grid.h);
            } else if (task != kEmpty) {
                extendToNoGeometry(part, ev, fields[task], grid.h);
            }
        }
    });
    struct Job {
        std::size_t task, part;
        Chord chord;
    };
    std::vector<Job> jobs;
    for (std::size_t task = 0; task < kTasks; ++task) {
        for (std::size_t part = 0; part < traced[task]->size(); ++part) {
            for (const Chord& ch : chords((*traced[task])[part], kTolerance)) {
                jobs.push_back({task, part, ch});
            }
        }
    }
    std::vector<std::vector<Point>> inner(jobs.size());
    parallelFor(jobs.size(), threads, [&](std::size_t k) {
        inner[k] = split(jobs[k].chord, fields[jobs[k].task], kTolerance, grid.h);
    });
    for (std::size_t k = 0; k < jobs.size();) {
        std::size_t end = k;
        while (end < jobs.size() && jobs[end].task == jobs[k].task &&
               jobs[end].part == jobs[k].part) {
            ++end;
        }
        join((*traced[jobs[k].task])[jobs[k].part],
             std::vector<std::vector<Point>>(std::make_move_iterator(inner.begin() + k),
                                             std::make_move_iterator(inner.begin() + end)));
        k = end;
    }
    if (suggestion.joinable()) {
        suggestion.join();
    }

    if (rq.sum) {
        const double s = *rq.sum;
        const double lo = std::max(kLowest, s - kHighest);
        const double hi = std::min(kHighest, s - kLowest);
        Line line{Kind::sum, Subject::pair, s, false, {}};
        if (lo < hi) {
            line.parts.push_back(Polyline{{{lo, s - lo}, {hi, s - hi}}, false});
        }
        lines.push_back(std::move(line));
    }

    c.suggested = sg.point;
    c.suggestion = sg.text;

    c.range = chartRange(c.region, c.current);
    for (Line& line : lines) {
        line.parts = clipLines(line.parts, c.range);
    }
    c.lines = std::move(lines);
    for (const Polyline& poly : empty) {
        Polyline clipped = clipPolygon(poly, c.range);
        if (clipped.points.size() >= 3) {
            c.noGeometry.push_back(std::move(clipped));
        }
    }
    return c;
}

}  // namespace shifts
