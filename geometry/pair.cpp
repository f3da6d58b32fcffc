#include "geometry/pair.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "geometry/format.h"
#include "geometry/involute.h"
#include "platform/convert.h"

namespace geometry {
namespace {

constexpr double pi = std::numbers::pi;

// Basic rack, in units of m.
constexpr double haStar = 1.0;
constexpr double cStar = 0.25;
constexpr double rhoStar = 0.38;

// Thresholds of the checks.
constexpr double minTipThickness = 0.25;  // of m
constexpr double minContactRatio = 1.2;

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

std::optional<Failure> checkInputs(const Inputs& in) {
    if (!std::isfinite(in.m)) {
        return Failure{Field::m, "Модуль m должен быть конечным числом."};
    }
    if (!(in.m > 0)) {
        return Failure{Field::m, "Модуль m должен быть больше нуля."};
    }
    // The window's teeth commands can leave 40.5 or 8.70000000000001.
    auto whole = [](double z) { return std::fabs(z - std::round(z)) <= 1e-9 && z >= 1 - 1e-9; };
    if (!std::isfinite(in.z1)) {
        return Failure{Field::z1, "Число зубьев шестерни z1 должно быть конечным числом."};
    }
    if (!whole(in.z1)) {
        return Failure{Field::z1,
                       "Число зубьев шестерни z1 должно быть целым числом, не меньше единицы."};
    }
    if (!std::isfinite(in.z2)) {
        return Failure{Field::z2, "Число зубьев колеса z2 должно быть конечным числом."};
    }
    if (!whole(in.z2)) {
        return Failure{Field::z2,
                       "Число зубьев колеса z2 должно быть целым числом, не меньше единицы."};
    }
    if (!std::isfinite(in.x1)) {
        return Failure{Field::x1, "Коэффициент смещения шестерни x1 должен быть конечным числом."};
    }
    if (!std::isfinite(in.x2)) {
        return Failure{Field::x2, "Коэффициент смещения колеса x2 должен быть конечным числом."};
    }
    if (!std::isfinite(in.beta)) {
        return Failure{Field::beta, "Угол наклона зубьев β должен быть конечным числом."};
    }
    // The window forms 90° as exactly this double.
    if (std::fabs(in.beta) >= pi / 2) {
        return Failure{Field::beta, "Угол наклона зубьев β должен быть меньше прямого угла."};
    }
    if (!std::isfinite(in.awField)) {
        return Failure{Field::awField, "Межосевое расстояние aw должно быть конечным числом."};
    }
    if (in.b) {
        if (!std::isfinite(*in.b)) {
            return Failure{Field::b, "Ширина венца b должна быть конечным числом."};
        }
        if (!(*in.b > 0)) {
            return Failure{Field::b, "Ширина венца b должна быть больше нуля."};
        }
    }
    return std::nullopt;
}

const Failure overflow{Field::none,
                       "Размеры передачи выходят за пределы представимых чисел: уменьшите "
                       "модуль или числа зубьев."};

struct GearNames {
    const char* gen;   // "шестерни"
    const char* mate;  // "колеса"
    const char* n;     // "1"
};
const GearNames pinionNames{"шестерни", "колеса", "1"};
const GearNames wheelNames{"колеса", "шестерни", "2"};

std::string mm(double v) { return fixed(v, 3) + " мм"; }
std::string coef(double v) { return fixed(v, 4); }

// One gear's values that do not depend on the mate.
Gear gearValues(const Pair& p, double z, double x) {
    Gear g{};
    g.z = z;
    g.x = x;
    const double m = p.m;
    const double cb = std::cos(p.beta);
    const double tanA = std::tan(p.alpha);
    g.d = (z * m) / cb;
    g.db = g.d * std::cos(p.alphaT);
    g.dw = g.db / std::cos(p.alphaTw);
    g.da = g.d + (2 * m) * ((haStar + x) - p.dy);
    g.df = g.d - (2 * m) * ((haStar + cStar) - x);
    g.h = (g.da - g.df) / 2;
    g.rhoA = std::sqrt((g.da - g.db) * (g.da + g.db)) / 2;
    g.alphaA = std::acos(g.db / g.da);
    // Normal tooth thickness on the tip circle (GOST 16532, tables 1 and 4):
    // the transverse thickness da·((π/2 + 2x·tan α)/z + inv αt − inv αa)
    // taken into the normal section by the helix angle on the tip cylinder.
    const double betaA = std::atan(std::tan(p.beta) * (g.da / g.d));
    const double half = (pi / 2 + (2 * x) * tanA) / z;
    g.san = (g.da * ((half + involute(p.alphaT)) - involute(g.alphaA))) * std::cos(betaA);
    // The rack's straight flank ends where its tip fillet (ρ* = 0.38) meets
    // it, hl0·m = (ha* + c* − ρ*·(1 − sin α))·m ≈ 1.0·m from its reference
    // line; the involute the rack cuts starts where that line, (hl0 − x)·m
    // inside the gear's reference circle, crosses the line of action. The
    // undercut limit and the start of the involute both use it, so at
    // x = xmin the involute starts on the base circle.
    const double hl0 = (haStar + cStar) - rhoStar * (1 - std::sin(p.alpha));
    const double sinAt = std::sin(p.alphaT);
    g.xmin = hl0 - (z * (sinAt * sinAt)) / (2 * cb);
    g.rhoL = (g.d * sinAt) / 2 - ((hl0 - x) * m) / sinAt;
    g.dl = std::sqrt(g.db * g.db + (2 * g.rhoL) * (2 * g.rhoL));
    const double zwr = spanTeethCount(p, z, x);
    g.zw = !(zwr >= 1) ? 1 : zwr > 1e9 ? 1000000000 : static_cast<int>(std::lround(zwr));
    g.W = baseTangentLength(p, z, x, g.zw);
    return g;
}

Check undercut(const Gear& g, const GearNames& n, Check::Subject s) {
    const bool ok = !(g.x < g.xmin);
    std::string text = ok ? std::string("Подрезания зубьев ") + n.gen +
                                " нет: коэффициент смещения x" + n.n + " = " + coef(g.x) +
                                " не меньше наименьшего xmin" + n.n + " = " + coef(g.xmin) + "."
                          : std::string("Зубья ") + n.gen + " подрезаны: коэффициент смещения x" +
                                n.n + " = " + coef(g.x) +
                                " меньше наименьшего без подрезания xmin" + n.n + " = " +
                                coef(g.xmin) + ".";
    return Check{s, "undercut", ok, std::move(text)};
}

Check tip(const Gear& g, double m, const GearNames& n, Check::Subject s) {
    const double limit = minTipThickness * m;
    const bool ok = !(g.san < limit);
    std::string text = ok ? std::string("Толщина зуба ") + n.gen + " на окружности вершин san" +
                                n.n + " = " + mm(g.san) + " не меньше 0.25·m = " + mm(limit) + "."
                          : std::string("Зуб ") + n.gen +
                                " заострён: толщина на окружности вершин san" + n.n + " = " +
                                mm(g.san) + " меньше 0.25·m = " + mm(limit) + ".";
    return Check{s, "tip", ok, std::move(text)};
}

Check contact(const Pair& p) {
    const std::string eps = "коэффициент торцового перекрытия εα = " + coef(p.epsAlpha);
    if (p.epsAlpha < 1) {
        return Check{Check::pair, "contact", false,
                     "Зацепление прерывается: " + eps + " меньше 1."};
    }
    if (p.epsAlpha < minContactRatio) {
        return Check{Check::pair, "contact", false,
                     "Зацепление недостаточно плавное: " + eps + " меньше 1.2."};
    }
    return Check{Check::pair, "contact", true, "Зацепление плавное: " + eps + " не меньше 1.2."};
}

Check interference(const Gear& g, const GearNames& n, Check::Subject s) {
    const bool ok = !(g.rhoP < g.rhoL);
    std::string text;
    if (g.rhoP >= 0 && g.rhoL >= 0) {
        text = ok ? std::string("Интерференции у ") + n.gen +
                        " нет: активный профиль начинается на диаметре dp" + n.n + " = " +
                        mm(g.dp) + ", не ниже начала эвольвенты dl" + n.n + " = " + mm(g.dl) + "."
                  : std::string("Интерференция у ") + n.gen +
                        ": активный профиль начинается на диаметре dp" + n.n + " = " + mm(g.dp) +
                        ", ниже начала эвольвенты dl" + n.n + " = " + mm(g.dl) + ", и вершины " +
                        n.mate + " задевают переходную кривую.";
    } else {
        // A negative radius puts the point beyond the base circle's tangency
        // point, where a diameter no longer tells the two apart.
        text = ok ? std::string("Интерференции у ") + n.gen +
                        " нет: радиус кривизны в начале активного профиля ρp" + n.n + " = " +
                        mm(g.rhoP) + " не меньше, чем в начале эвольвенты, ρl" + n.n + " = " +
                        mm(g.rhoL) + "."
                  : std::string("Интерференция у ") + n.gen +
                        ": радиус кривизны в начале активного профиля ρp" + n.n + " = " +
                        mm(g.rhoP) + " меньше, чем в начале эвольвенты, ρl" + n.n + " = " +
                        mm(g.rhoL) + ", и вершины " + n.mate + " задевают переходную кривую.";
    }
    return Check{s, "interference", ok, std::move(text)};
}

// How far the window's center distance field may lie from aw and still hold
// these shifts: half a unit in its third decimal; what half a unit in the
// third decimal of each shift field moves aw by (daw/dxΣ = 2·aw·tan α /
// (zΣ·tan αtw)); and what the window's working angle, found on a 10^-6 rad
// grid below the exact one, takes off aw.
double tolerance(const Pair& p, double zs) {
    const double perShiftSum = (2 * p.aw * std::tan(p.alpha)) / (zs * std::tan(p.alphaTw));
    const double grid = p.aw - (p.a * std::cos(p.alphaT)) / std::cos(p.alphaTw - 1e-6);
    return (0.0005 + (2 * 0.0005) * std::fabs(perShiftSum)) + std::fabs(grid);
}

Check centerDistance(const Pair& p, double zs, double field) {
    const std::string fieldText = "Межосевое расстояние в поле, " + platform::Str(field) + " мм, ";
    const std::string awText = " при этих смещениях, aw = " + fixed(p.aw, 4) + " мм";
    const double diff = field - p.aw;
    if (std::fabs(diff) <= tolerance(p, zs)) {
        return Check{Check::pair, "center_distance", true,
                     fieldText + "совпадает с рабочим межосевым расстоянием" + awText +
                         ", с точностью округления полей."};
    }
    if (diff > 0) {
        return Check{Check::pair, "center_distance", false,
                     fieldText + "больше рабочего межосевого расстояния" + awText +
                         ": передача соберётся с боковым зазором."};
    }
    return Check{Check::pair, "center_distance", false,
                 fieldText + "меньше рабочего межосевого расстояния" + awText +
                     ": на таком расстоянии передачу не собрать."};
}

const std::vector<double> series1{0.05, 0.06, 0.08, 0.1, 0.12, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6,
                                  0.8,  1,    1.25, 1.5, 2,    2.5,  3,   4,    5,   6,   8,   10,
                                  12,   16,   20,   25,  32,   40,   50,  60,   80,  100};
const std::vector<double> series2{0.055, 0.07, 0.09, 0.11, 0.14,  0.18,  0.22, 0.28, 0.35,
                                  0.45,  0.55, 0.7,  0.9,  1.125, 1.375, 1.75, 2.25, 2.75,
                                  3.5,   4.5,  5.5,  7,    9,     11,    14,   18,   22,
                                  28,    36,   45,   55,   70,    90};

bool sameModule(double m, double s) { return std::fabs(m - s) <= 1e-12 * s; }

// The series' modules nearest m: the one below and the one above, or the
// end of the series when m lies outside it.
std::string nearest(const std::vector<double>& series, double m) {
    const auto above = std::upper_bound(series.begin(), series.end(), m);
    if (above == series.begin()) {
        return platform::Str(series.front()) + " мм";
    }
    if (above == series.end()) {
        return platform::Str(series.back()) + " мм";
    }
    return platform::Str(*(above - 1)) + " и " + platform::Str(*above) + " мм";
}

Check moduleCheck(double m) {
    const std::string lead = "Модуль m = " + platform::Str(m) + " мм ";
    for (int s = 1; s <= 2; ++s) {
        for (double v : moduleSeries(s)) {
            if (sameModule(m, v)) {
                return Check{Check::pair, "module", true,
                             lead + (s == 1 ? "входит в первый" : "входит во второй") +
                                 " ряд модулей ГОСТ 9563."};
            }
        }
    }
    return Check{Check::pair, "module", false,
                 lead + "не входит в ряды модулей ГОСТ 9563: ближайшие в первом ряду — " +
                     nearest(series1, m) + ", во втором — " + nearest(series2, m) + "."};
}

}  // namespace

std::string_view subjectName(Check::Subject s) {
    switch (s) {
        case Check::pinion:
            return "pinion";
        case Check::wheel:
            return "wheel";
        case Check::pair:
            break;
    }
    return "pair";
}

const std::vector<double>& moduleSeries(int series) { return series == 1 ? series1 : series2; }

Outcome compute(const Inputs& in) {
    if (auto failure = checkInputs(in)) {
        return *failure;
    }
    const double z1 = std::round(in.z1);
    const double z2 = std::round(in.z2);
    const double x1 = in.x1;
    const double x2 = in.x2;
    const double m = in.m;
    const double zs = z1 + z2;
    const double xs = x1 + x2;

    Pair p{};
    p.m = m;
    // A left-hand helix has the geometry of the right-hand one.
    p.beta = std::fabs(in.beta);
    p.alpha = std::atan(1.0) * 20 / 45;
    const double cb = std::cos(p.beta);
    const double tanA = std::tan(p.alpha);
    p.betaB = std::asin(std::sin(p.beta) * std::cos(p.alpha));
    p.u = z2 / z1;
    p.mt = m / cb;
    p.alphaT = std::atan(tanA / cb);
    p.a = (zs * m) / (2 * cb);
    // inv αtw = inv αt + 2·(x1 + x2)·tan α / (z1 + z2) (GOST 16532, table 1).
    const auto alphaTw = inverseInvolute(involute(p.alphaT) + ((2 * xs) * tanA) / zs);
    if (!alphaTw || !(*alphaTw > 0)) {
        return Failure{Field::x1,
                       "Сумма коэффициентов смещения x1 + x2 слишком мала для этих чисел зубьев: "
                       "угла зацепления нет, нужна большая сумма смещений."};
    }
    p.alphaTw = *alphaTw;
    p.aw = (p.a * std::cos(p.alphaT)) / std::cos(p.alphaTw);
    p.y = (p.aw - p.a) / m;
    p.dy = xs - p.y;
    p.pbt = (pi * p.mt) * std::cos(p.alphaT);
    if (!finite({p.mt, p.a, p.aw, p.y, p.dy, p.pbt})) {
        return overflow;
    }

    Gear g1 = gearValues(p, z1, x1);
    Gear g2 = gearValues(p, z2, x2);
    if (!(g1.df > 0)) {
        return Failure{Field::x1,
                       "Диаметр впадин шестерни df1 получается не больше нуля: нужно больше зубьев "
                       "z1 или больший коэффициент смещения x1."};
    }
    if (!(g2.df > 0)) {
        return Failure{Field::x2,
                       "Диаметр впадин колеса df2 получается не больше нуля: нужно больше зубьев "
                       "z2 или больший коэффициент смещения x2."};
    }
    // da1 = d1 + 2m·(1 + y − x2): the mate's shift lowers the tip as much as
    // the gear's own raises it.
    if (!(g1.da > g1.db)) {
        return Failure{Field::x1,
                       "Окружность вершин шестерни лежит внутри основной окружности, и у зуба нет "
                       "эвольвенты: нужен больший коэффициент смещения x1 или меньший x2."};
    }
    if (!(g2.da > g2.db)) {
        return Failure{Field::x2,
                       "Окружность вершин колеса лежит внутри основной окружности, и у зуба нет "
                       "эвольвенты: нужен больший коэффициент смещения x2 или меньший x1."};
    }
    // The active profile of each gear starts where the mate's tip circle
    // crosses the line of action, aw·sin αtw long between the base circles'
    // tangency points.
    const double action = p.aw * std::sin(p.alphaTw);
    g1.rhoP = action - g2.rhoA;
    g2.rhoP = action - g1.rhoA;
    g1.dp = std::sqrt(g1.db * g1.db + (2 * g1.rhoP) * (2 * g1.rhoP));
    g2.dp = std::sqrt(g2.db * g2.db + (2 * g2.rhoP) * (2 * g2.rhoP));
    // The length of contact over the transverse base pitch (ISO 21771).
    p.epsAlpha = ((g1.rhoA + g2.rhoA) - action) / p.pbt;
    if (in.b) {
        p.epsBeta = (*in.b * std::sin(p.beta)) / (pi * m);
        p.epsGamma = p.epsAlpha + *p.epsBeta;
    }
    for (const Gear* g : {&g1, &g2}) {
        if (!finite({g->d, g->db, g->dw, g->da, g->df, g->h, g->alphaA, g->san, g->xmin, g->W,
                     g->rhoL, g->dl, g->rhoP, g->dp, g->rhoA})) {
            return overflow;
        }
    }
    if (!finite({p.epsAlpha, p.epsBeta.value_or(0), p.epsGamma.value_or(0)})) {
        return overflow;
    }

    Geometry geo{in, p, g1, g2, {}};
    geo.checks.push_back(undercut(g1, pinionNames, Check::pinion));
    geo.checks.push_back(tip(g1, m, pinionNames, Check::pinion));
    geo.checks.push_back(undercut(g2, wheelNames, Check::wheel));
    geo.checks.push_back(tip(g2, m, wheelNames, Check::wheel));
    geo.checks.push_back(contact(p));
    geo.checks.push_back(interference(g1, pinionNames, Check::pinion));
    geo.checks.push_back(interference(g2, wheelNames, Check::wheel));
    geo.checks.push_back(centerDistance(p, zs, in.awField));
    geo.checks.push_back(moduleCheck(m));
    return geo;
}

double centerDistanceTolerance(const Geometry& g) {
    return tolerance(g.pair, g.pinion.z + g.wheel.z);
}

double spanTeethCount(const Pair& p, double z, double x) {
    // The span touches the flanks near the circle d + 2xm.
    const double cosAx = std::min(1.0, (z * std::cos(p.alphaT)) / (z + (2 * x) * std::cos(p.beta)));
    const double tanAx = cosAx > 0 ? std::tan(std::acos(cosAx)) : HUGE_VAL;
    const double cbb = std::cos(p.betaB);
    return (z / pi) *
               ((tanAx / (cbb * cbb) - ((2 * x) * std::tan(p.alpha)) / z) - involute(p.alphaT)) +
           0.5;
}

double baseTangentLength(const Pair& p, double z, double x, int zw) {
    const double tanA = std::tan(p.alpha);
    const double s = (pi * (zw - 0.5) + (2 * x) * tanA) + z * involute(p.alphaT);
    return (p.m * std::cos(p.alpha)) * s;
}

}  // namespace geometry
