#include "rating/rating.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "accuracy/iso1328.h"
#include "geometry/format.h"
#include "rating/factors.h"
#include "rating/parts.h"

namespace rating {

const char* const notRated =
    "Не рассчитываются: заедание, микропиттинг и статическая прочность при пиковой нагрузке.";

namespace {

constexpr double pi = std::numbers::pi;

std::string fieldName(geometry::Field f) {
    switch (f) {
        case geometry::Field::m:
            return "m";
        case geometry::Field::z1:
            return "z1";
        case geometry::Field::z2:
            return "z2";
        case geometry::Field::x1:
            return "x1";
        case geometry::Field::x2:
            return "x2";
        case geometry::Field::beta:
            return "beta";
        case geometry::Field::awField:
            return "aw";
        case geometry::Field::b:
            return "b";
        case geometry::Field::none:
            break;
    }
    return "";
}

constexpr double roughnessMax = 1000;  // µm
constexpr double toleranceMax = 1000;  // µm: no gear is made that coarse

std::string num(double v, int decimals) { return geometry::fixed(v, decimals); }

bool positive(std::optional<double> v) { return v && std::isfinite(*v) && *v > 0; }

std::optional<Failure> positiveField(std::optional<double> v, const char* field,
                                     const std::string& what) {
    if (v && !positive(v)) {
        return Failure{field, what + " — нужно положительное число."};
    }
    return std::nullopt;
}

std::optional<Failure> checkGear(const GearInputs& g, int n) {
    const std::string s = std::to_string(n);
    const std::string gen = n == 1 ? "шестерни" : "колеса";
    if (g.hardness && !positive(g.hardness)) {
        return Failure{"hardness" + s, "Твёрдость " + gen + " должна быть положительным числом."};
    }
    if (g.sigmaHlim && !positive(g.sigmaHlim)) {
        return Failure{"sigma-hlim" + s,
                       "Предел контактной выносливости σHlim" + s + " должен быть положительным."};
    }
    if (g.sigmaFlim && !positive(g.sigmaFlim)) {
        return Failure{"sigma-flim" + s,
                       "Предел выносливости при изгибе σFlim" + s + " должен быть положительным."};
    }
    if (!g.sigmaHlim || !g.sigmaFlim) {
    }
    if ((!g.sigmaHlim || !g.sigmaFlim) && g.hardness) {
        const auto hv = toVickers(*g.hardness, g.scale);
        if (!hv) {
            return Failure{"hardness" + s,
                           "Твёрдость " + gen + " вне таблицы перевода в HV (ISO 18265)."};
        }
        // A line drawn over HB needs the hardness within the Brinell table.
        if (!lineValue(contactLine(g.material), *hv) || !lineValue(bendingLine(g.material), *hv)) {
            return Failure{"hardness" + s, "Твёрдость " + gen +
                                               " вне таблицы перевода в HB (ISO 18265), по "
                                               "которой задана линия материала."};
        }
    }
    if (g.E && !positive(g.E)) {
        return Failure{"E" + s, "Модуль упругости " + gen + " должен быть положительным."};
    }
    if (g.nu && !(std::isfinite(*g.nu) && *g.nu >= 0 && *g.nu < 0.5)) {
        return Failure{"nu" + s,
                       "Коэффициент Пуассона " + gen + " должен быть от 0 до 0.5 (не включая)."};
    }
    if (!std::isfinite(g.allowances.upper) || !std::isfinite(g.allowances.lower) ||
        g.allowances.lower > g.allowances.upper) {
        return Failure{"asne" + s, "Верхнее отклонение толщины зуба " + gen +
                                       " должно быть числом не меньше нижнего."};
    }
    if (g.grade && (*g.grade < 1 || *g.grade > 11)) {
        return Failure{"grade", "Степень точности " + gen + " по ISO 1328-1 — целое от 1 до 11."};
    }
    if (g.ca && !(std::isfinite(*g.ca) && *g.ca >= 0)) {
        return Failure{"ca", "Фланкирование головки " + gen + " Ca не может быть отрицательным."};
    }
    if (g.density && !positive(g.density)) {
        return Failure{"density" + s, "Плотность материала " + gen + " должна быть больше нуля."};
    }
    if (g.rimThickness && !positive(g.rimThickness)) {
        return Failure{"rim" + s, "Толщина обода " + gen + " должна быть больше нуля."};
    }
    if (g.da && !positive(g.da)) {
        return Failure{"da" + s, "Диаметр вершин " + gen + " должен быть больше нуля."};
    }
    const struct {
        std::optional<double> v;
        const char* field;
        const char* what;
    } tolerances[] = {{g.fpt, "fpt", "Отклонение шага fpt "},
                      {g.ffalpha, "ffa", "Отклонение формы профиля ffα "},
                      {g.fHbeta, "fhb", "Отклонение наклона винтовой линии fHβ "}};
    for (const auto& t : tolerances) {
        if (t.v && !(std::isfinite(*t.v) && *t.v >= 0 && *t.v <= toleranceMax)) {
            return Failure{t.field + s,
                           t.what + gen + " — число от 0 до " + num(toleranceMax, 0) + " мкм."};
        }
    }
    const struct {
        std::optional<double> v;
        const char* field;
        const char* what;
    } roughness[] = {{g.raFlank, "ra-flank", "боковой поверхности Ra "},
                     {g.rzFlank, "rz-flank", "боковой поверхности Rz "},
                     {g.raRoot, "ra-root", "переходной поверхности Ra "},
                     {g.rzRoot, "rz-root", "переходной поверхности Rz "}};
    for (const auto& r : roughness) {
        if (r.v && !(positive(r.v) && *r.v < roughnessMax)) {
            return Failure{r.field + s, std::string("Шероховатость ") + r.what + gen +
                                            " — число больше нуля и меньше " +
                                            num(roughnessMax, 0) + " мкм."};
        }
    }
    return std::nullopt;
}

std::optional<Failure> checkInputs(const Inputs& in) {
    if (!in.geometry.b) {
        return Failure{"b", "Для расчёта на прочность нужна ширина венца b."};
    }
    if (in.torque && in.power) {
        return Failure{"torque", "Нагрузку задают либо моментом T1, либо мощностью P, не обоими."};
    }
    if (!in.torque && !in.power) {
        return Failure{"torque", "Нужна нагрузка: момент на шестерне T1 или мощность P."};
    }
    if (auto f = positiveField(in.torque, "torque", "Момент на шестерне T1")) {
        return f;
    }
    if (auto f = positiveField(in.power, "power", "Передаваемая мощность P")) {
        return f;
    }
    if (!positive(in.speed)) {
        return Failure{"speed", "Частота вращения шестерни n1 должна быть больше нуля."};
    }
    if (!positive(in.life)) {
        return Failure{"life", "Срок службы в часах должен быть больше нуля."};
    }
    if (!(std::isfinite(in.KA) && in.KA >= 1)) {
        return Failure{"ka",
                       "Коэффициент внешней динамической нагрузки KA должен быть не меньше 1."};
    }
    if (in.grade < 1 || in.grade > 11) {
        return Failure{"grade", "Степень точности по ISO 1328-1 — целое число от 1 до 11."};
    }
    if (!(std::isfinite(in.ca) && in.ca >= 0)) {
        return Failure{"ca", "Фланкирование головки Ca не может быть отрицательным."};
    }
    if (in.fma && !(std::isfinite(*in.fma) && *in.fma >= 0 && *in.fma <= toleranceMax)) {
        return Failure{"fma",
                       "Погрешность монтажа fma — число от 0 до " + num(toleranceMax, 0) + " мкм."};
    }
    if (in.nu40 && !positive(in.nu40)) {
        return Failure{"nu40", "Вязкость масла при 40 °C ν40 должна быть больше нуля."};
    }
    if (in.raFlank && !positive(in.raFlank)) {
        return Failure{"ra-flank", "Шероховатость боковой поверхности Ra должна быть больше нуля."};
    }
    if (in.rzFlank && !positive(in.rzFlank)) {
        return Failure{"rz-flank", "Шероховатость боковой поверхности Rz должна быть больше нуля."};
    }
    if (in.raRoot && !positive(in.raRoot)) {
        return Failure{"ra-root",
                       "Шероховатость переходной поверхности Ra должна быть больше нуля."};
    }
    if (in.rzRoot && !positive(in.rzRoot)) {
        return Failure{"rz-root",
                       "Шероховатость переходной поверхности Rz должна быть больше нуля."};
    }
    // No machined or cast flank is rougher than a millimetre; far past that
    // Rz = 6·Ra and the flank's Rz10 overflow.
    const struct {
        std::optional<double> v;
        const char* field;
        const char* what;
    } roughness[] = {{in.raFlank, "ra-flank", "боковой поверхности Ra"},
                     {in.rzFlank, "rz-flank", "боковой поверхности Rz"},
                     {in.raRoot, "ra-root", "переходной поверхности Ra"},
                     {in.rzRoot, "rz-root", "переходной поверхности Rz"}};
    for (const auto& r : roughness) {
        if (r.v && !(*r.v < roughnessMax)) {
            return Failure{r.field, std::string("Шероховатость ") + r.what +
                                        " должна быть меньше " + num(roughnessMax, 0) + " мкм."};
        }
    }
    if (in.kHbeta && !(std::isfinite(*in.kHbeta) && *in.kHbeta >= 1)) {
        return Failure{"khb", "Коэффициент KHβ должен быть не меньше 1."};
    }
    if (in.kHbeta && in.mounting) {
        return Failure{"khb", "KHβ задают либо прямо, либо через опоры вала, не обоими."};
    }
    if (in.mounting) {
        const Mounting& m = *in.mounting;
        if (!positive(m.bearingSpan)) {
            return Failure{"bearing-span", "Пролёт между опорами l должен быть больше нуля."};
        }
        if (!(std::isfinite(m.pinionOffset) && m.pinionOffset >= 0 &&
              m.pinionOffset < m.bearingSpan / 2)) {
            return Failure{"pinion-offset",
                           "Смещение шестерни s от середины пролёта — от нуля до половины l."};
        }
        if (!positive(m.shaftDiameter)) {
            return Failure{"shaft-d", "Диаметр вала шестерни dsh должен быть больше нуля."};
        }
        if (m.arrangement < 1 || m.arrangement > 5) {
            return Failure{"arrangement", "Схема расположения шестерни — от 1 до 5."};
        }
    }
    if (!(std::isfinite(in.SHmin) && in.SHmin > 0)) {
        return Failure{"sh-min", "Минимальный коэффициент запаса SHmin должен быть больше нуля."};
    }
    if (!(std::isfinite(in.SFmin) && in.SFmin > 0)) {
        return Failure{"sf-min", "Минимальный коэффициент запаса SFmin должен быть больше нуля."};
    }
    if (!std::isfinite(in.tool.hfP) || !(in.tool.hfP > 1) || !std::isfinite(in.tool.rhoFP) ||
        !(in.tool.rhoFP >= 0)) {
        return Failure{"hfp",
                       "Ножка исходного контура hfP должна быть больше 1·m, радиус "
                       "ρfP — не меньше нуля."};
    }
    // The basic rack factor CB of the stiffness, 1 + 0.5·(1.2 − hfP/mn),
    // is zero at 3.2·m: past it the teeth would have no stiffness.
    if (!(in.tool.hfP < 3.2)) {
        return Failure{"hfp",
                       "Ножка исходного контура hfP должна быть меньше 3.2·m: при большей "
                       "жёсткость зуба по ISO 6336-1 не положительна."};
    }
    if (auto f = checkGear(in.pinion, 1)) {
        return f;
    }
    return checkGear(in.wheel, 2);
}

// The tips as made: the transverse contact ratio follows them.
std::optional<Failure> madeTips(geometry::Geometry& g, const Inputs& in) {
    geometry::Gear* gears[2] = {&g.pinion, &g.wheel};
    const std::optional<double> das[2] = {in.pinion.da, in.wheel.da};
    for (int i = 0; i < 2; ++i) {
        if (das[i]) {
            if (!(*das[i] > gears[i]->db)) {
                return Failure{i == 0 ? "da1" : "da2", std::string("Диаметр вершин ") +
                                                           (i == 0 ? "шестерни" : "колеса") +
                                                           " должен быть больше основного."};
            }
            gears[i]->da = *das[i];
        }
    }
    const geometry::Pair& p = g.pair;
    auto path = [](const geometry::Gear& x) { return std::sqrt(x.da * x.da - x.db * x.db) / 2; };
    const double action = p.aw * std::sin(p.alphaTw);
    // A tip that reaches past the point where the line of action touches
    // the mate's base circle would count contact below that base circle.
    for (int i = 0; i < 2; ++i) {
        if (das[i] && !(path(*gears[i]) < action)) {
            return Failure{i == 0 ? "da1" : "da2",
                           std::string("Диаметр вершин ") + (i == 0 ? "шестерни" : "колеса") +
                               " слишком велик: вершины заходят за точку касания линии "
                               "зацепления с основной окружностью " +
                               (i == 0 ? "колеса." : "шестерни.")};
        }
    }
    const double contact = (path(g.pinion) + path(g.wheel)) - action;
    g.pair.epsAlpha = contact / p.pbt;
    return std::nullopt;
}

// Ground flanks of the hardened and nitrided gears, hobbed or shaped ones
// of the rest; the root is neither ground nor polished.
double flankRoughnessByFinish(Material m) {
    return m == Material::Eh || m == Material::NT || m == Material::NV ? 0.8 : 1.6;
}
constexpr double rootRoughnessByFinish = 3.2;  // Ra, µm

// What a designer does not yet know at the start, taken by stated defaults;
// each one taken is named in `defaulted`.
Inputs withDefaults(const Inputs& given, std::vector<std::string>& defaulted) {
    Inputs in = given;
    GearInputs* gears[2] = {&in.pinion, &in.wheel};
    for (int i = 0; i < 2; ++i) {
        GearInputs& g = *gears[i];
        const std::string n = std::to_string(i + 1);
        if (!g.hardness && !(g.sigmaHlim && g.sigmaFlim)) {
            // Case-hardened flanks at 700 HV; the others in the middle of
            // their ISO 6336-5 MQ line, on its own scale.
            const StressLine line = contactLine(g.material);
            g.hardness = g.material == Material::Eh ? 700 : (line.xMin + line.xMax) / 2;
            g.scale = line.brinell ? HardnessScale::HB : HardnessScale::HV;
            defaulted.push_back("hardness" + n);
        }
        if (!g.rzFlank) {
            if (g.raFlank) {
                g.rzFlank = 6 * *g.raFlank;
            } else if (in.rzFlank) {
                g.rzFlank = in.rzFlank;
            } else if (in.raFlank) {
                g.rzFlank = 6 * *in.raFlank;
            } else {
                g.rzFlank = 6 * flankRoughnessByFinish(g.material);
                defaulted.push_back("ra-flank" + n);
            }
        }
        if (!g.rzRoot) {
            if (g.raRoot) {
                g.rzRoot = 6 * *g.raRoot;
            } else if (in.rzRoot) {
                g.rzRoot = in.rzRoot;
            } else if (in.raRoot) {
                g.rzRoot = 6 * *in.raRoot;
            } else {
                g.rzRoot = 6 * rootRoughnessByFinish;
                defaulted.push_back("ra-root" + n);
            }
        }
    }
    if (!in.kHbeta && !in.mounting) {
        defaulted.push_back("khb");
    }
    if (!in.nu40) {
        in.nu40 = 100;
        defaulted.push_back("nu40");
    }
    return in;
}

// The forces of the mesh at the pitch circle; the axial one by the hand rule
// of the driving gear: the hand of its helix curled in its sense of rotation,
// the thumb gives its thrust, the driven gear's is opposite.
Forces meshForces(const Inputs& in, const geometry::Geometry& g, double Ftw, bool sentences) {
    const geometry::Pair& p = g.pair;
    const double beta = std::fabs(p.beta);
    const double tanBetaW = std::tan(beta) * g.pinion.dw / g.pinion.d;
    Forces f;
    f.Ft = Ftw;
    f.Fr = Ftw * std::tan(p.alphaTw);
    f.Fa = Ftw * tanBetaW;
    // hypot, not the root of the squares: a torque near the double range
    // must not square itself to infinity.
    f.Fn = std::hypot(f.Ft, f.Fr, f.Fa);
    if (!sentences) {
        return f;
    }
    if (beta == 0) {
        f.axial = "Осевой силы нет: зубья прямые.";
        return f;
    }
    const Hand pinionHand = in.hand ? *in.hand : (in.geometry.beta < 0 ? Hand::left : Hand::right);
    const Hand driverHand =
        in.wheelDrives ? (pinionHand == Hand::right ? Hand::left : Hand::right) : pinionHand;
    // Seen from its own side, a right-hand driver turning clockwise pushes
    // away from the viewer.
    const bool driverAway = (driverHand == Hand::right) == (in.rotation == Rotation::cw);
    const char* driver = in.wheelDrives ? "ведущем колесе" : "ведущей шестерне";
    const char* driven = in.wheelDrives ? "ведомой шестерне" : "ведомом колесе";
    const char* whose = in.wheelDrives ? "ведущего колеса" : "ведущей шестерни";
    f.axial = std::string("Осевая сила Fa на ") + driver + " направлена " +
              (driverAway ? "от наблюдателя" : "к наблюдателю") + ", на " + driven + " — " +
              (driverAway ? "к нему" : "от него") + " (наблюдатель смотрит на торец " + whose +
              ", вращение " +
              (in.rotation == Rotation::cw ? "по часовой стрелке" : "против часовой стрелки") +
              ").";
    return f;
}

// The span of a helical gear may hang on the face width (W·sin βb ≤ b);
// the geometry found at one width holds at another where each gear's span
// is the rule's and fits within the new width as well, and a spur gear's
// never depends on it.
bool spanHolds(const geometry::Geometry& g, double b) {
    const geometry::Pair& p = g.pair;
    if (!(p.beta > 0)) {
        return true;
    }
    const double sbb = std::sin(p.betaB);
    for (const geometry::Gear* gear : {&g.pinion, &g.wheel}) {
        const double zwr = geometry::spanTeethCount(p, gear->z, gear->x);
        const int rule = !(zwr >= 1) ? 1
                         : zwr > 1e9 ? 1000000000
                                     : static_cast<int>(std::lround(zwr));
        if (!gear->hasSpan || gear->zw != rule || gear->W * sbb > b) {
            return false;
        }
    }
    return true;
}

geometry::Inputs geometryInputs(const Inputs& in, std::optional<double> b) {
    geometry::Inputs gin = in.geometry;
    gin.b = b;
    gin.tool = in.tool;
    gin.pinionAllowances = in.pinion.allowances;
    gin.wheelAllowances = in.wheel.allowances;
    return gin;
}

Outcome rateMesh(const Inputs& in, std::vector<std::string> defaulted, geometry::Geometry geo,
                 double b, const RootForm* roots, bool sentences = true);

Outcome rateAt(const Prepared& prepared, double b, bool sentences) {
    const Inputs& in = prepared.inputs;
    std::vector<std::string> defaulted;
    if (sentences) {
        defaulted = prepared.defaulted;
    }
    if (std::isfinite(b) && b > 0 && spanHolds(prepared.geometry, b)) {
        // Without sentences the geometry's own checks stay behind too.
        const geometry::Geometry& pg = prepared.geometry;
        geometry::Geometry geo =
            sentences ? pg : geometry::Geometry{pg.inputs, pg.pair, pg.pinion, pg.wheel, {}};
        // What the geometry itself takes from the width: the overlap ratio.
        geo.inputs.b = b;
        geometry::Pair& p = geo.pair;
        p.epsBeta = (b * std::sin(p.beta)) / (pi * p.m);
        p.epsGamma = p.epsAlpha + *p.epsBeta;
        if (std::isfinite(*p.epsBeta) && std::isfinite(*p.epsGamma)) {
            return rateMesh(in, std::move(defaulted), std::move(geo), b,
                            prepared.roots ? prepared.roots->data() : nullptr, sentences);
        }
    }
    auto geo = geometry::compute(geometryInputs(in, b));
    if (auto* f = std::get_if<geometry::Failure>(&geo)) {
        return Failure{fieldName(f->field), f->text};
    }
    return rateMesh(in, std::move(defaulted), std::move(std::get<geometry::Geometry>(geo)), b,
                    nullptr, sentences);
}

}  // namespace

std::variant<Prepared, Failure> prepare(const Inputs& given) {
    if (auto failure = checkInputs(given)) {
        return *failure;
    }
    Prepared out;
    out.inputs = withDefaults(given, out.defaulted);
    auto geo = geometry::compute(geometryInputs(out.inputs, out.inputs.geometry.b));
    if (auto* f = std::get_if<geometry::Failure>(&geo)) {
        return Failure{fieldName(f->field), f->text};
    }
    out.geometry = std::move(std::get<geometry::Geometry>(geo));
    // The root forms go with the tips as made, which no width moves.
    geometry::Geometry made = out.geometry;
    if ((!(out.inputs.pinion.da || out.inputs.wheel.da) || !madeTips(made, out.inputs)) &&
        made.pair.epsAlpha >= 1) {
        const geometry::Pair& p = made.pair;
        const double cbb = std::cos(p.betaB);
        const double epsAn = p.epsAlpha / (cbb * cbb);
        out.roots = {
            parts::toothRootForm(out.inputs.tool, made.pinion, p.m, p.beta, p.betaB, epsAn),
            parts::toothRootForm(out.inputs.tool, made.wheel, p.m, p.beta, p.betaB, epsAn)};
    }
    return out;
}

Outcome compute(const Prepared& prepared, double b) { return rateAt(prepared, b, true); }

Outcome figures(const Prepared& prepared, double b) { return rateAt(prepared, b, false); }

Outcome compute(const Inputs& given) {
    auto prepared = prepare(given);
    if (auto* f = std::get_if<Failure>(&prepared)) {
        return *f;
    }
    Prepared& p = std::get<Prepared>(prepared);
    return rateMesh(p.inputs, std::move(p.defaulted), std::move(p.geometry), *p.inputs.geometry.b,
                    p.roots ? p.roots->data() : nullptr);
}

namespace {

Outcome rateMesh(const Inputs& in, std::vector<std::string> defaulted, geometry::Geometry geo,
                 double b, const RootForm* roots, bool sentences) {
    Rating r;
    r.defaulted = std::move(defaulted);
    r.geometry = std::move(geo);
    if (in.pinion.da || in.wheel.da) {
        if (auto f = madeTips(r.geometry, in)) {
            return *f;
        }
    }
    const geometry::Pair& p = r.geometry.pair;
    // The method rates a continuous mesh only.
    if (!(p.epsAlpha >= 1)) {
        return Failure{"",
                       "Коэффициент торцового перекрытия εα = " + num(p.epsAlpha, 3) +
                           " меньше 1: зацепление прерывается, и ISO 6336 его не рассчитывает."};
    }
    const double mn = p.m;
    const double beta = p.beta;
    std::vector<Check>& checks = r.checks;

    const geometry::Gear& pinion = r.geometry.pinion;
    const geometry::Gear& wheel = r.geometry.wheel;
    const double cbb = std::cos(p.betaB);
    const double epsB = b * std::sin(beta) / (pi * mn);
    parts::Mesh m{in,
                  p,
                  b,
                  mn,
                  beta,
                  pinion.d,
                  pinion.z,
                  wheel.z,
                  p.u,
                  p.epsAlpha,
                  epsB,
                  p.epsAlpha / (cbb * cbb),
                  cbb,
                  // The mean of the two flanks' roughness (ISO 6336-2).
                  (*in.pinion.rzFlank + *in.wheel.rzFlank) / 2,
                  {},
                  r.pair,
                  checks};
    m.roots = roots;
    m.sentences = sentences;
    const GearInputs* gi[2] = {&in.pinion, &in.wheel};
    const geometry::Gear* gg[2] = {&pinion, &wheel};
    for (int i = 0; i < 2; ++i) {
        m.gs[i].in = gi[i];
        m.gs[i].g = gg[i];
        if (gi[i]->hardness) {
            m.gs[i].hv = toVickers(*gi[i]->hardness, gi[i]->scale);
        }
    }
    parts::GearState* gs = m.gs;

    for (int i = 0; i < 2; ++i) {
        parts::GearState& s = gs[i];
        const Check::Subject subj = i == 0 ? Check::pinion : Check::wheel;
        // The geometry cuts the root at the generating shift of the upper
        // allowance.
        s.xE = s.g->xE;
        s.df = s.g->df;
        parts::materialLimits(m, i);
        s.E = s.in->E ? *s.in->E : youngModulus(s.in->material);
        s.nu = s.in->nu ? *s.in->nu : poissonRatio(s.in->material);
        s.grade = s.in->grade ? *s.in->grade : in.grade;
        s.ca = s.in->ca ? *s.in->ca : in.ca;
        const accuracy::Tolerances t = accuracy::tolerances(s.grade, s.g->d, mn, b);
        if (sentences && !(s.in->fpt && s.in->ffalpha && s.in->fHbeta)) {
            if (auto why = accuracy::outOfRange(s.grade, s.g->d, mn, b)) {
                m.validity(subj, *why);
            }
        }
        s.f.fptGiven = s.in->fpt.has_value();
        s.f.ffalphaGiven = s.in->ffalpha.has_value();
        s.f.fHbetaGiven = s.in->fHbeta.has_value();
        s.f.rzFlank = *s.in->rzFlank;
        s.f.rzRoot = *s.in->rzRoot;
        s.f.hardness = s.in->hardness;
        s.f.hardnessScale = s.in->scale;
        s.f.fpt = s.in->fpt ? *s.in->fpt : t.fpT;
        s.f.ffalpha = s.in->ffalpha ? *s.in->ffalpha : t.ffalphaT;
        s.f.fHbeta = s.in->fHbeta ? *s.in->fHbeta : t.fHbetaT;
        s.f.xE = s.xE;
        s.f.sigmaHlim = s.sigmaHlim;
        s.f.sigmaFlim = s.sigmaFlim;
    }
    // The standard's parts in its order: the general factors, the life, the
    // flank, the root.
    parts::generalFactors(m);
    parts::lifeFactors(m);
    parts::contactStress(m);
    if (auto f = parts::rootStress(m)) {
        return *f;
    }
    r.forces = meshForces(in, r.geometry, r.pair.Ft * pinion.d / pinion.dw, sentences);
    const PairFactors& pf = r.pair;
    const parts::GearState& g1 = gs[0];
    const parts::GearState& g2 = gs[1];
    const char* const* gen = parts::genitive;

    std::vector<Check> safety;
    for (int i = 0; i < 2 && sentences; ++i) {
        const GearFactors& f = gs[i].f;
        const Check::Subject subj = i == 0 ? Check::pinion : Check::wheel;
        const bool hOk = f.SH >= in.SHmin;
        safety.push_back(Check{subj, "contact_safety", hOk,
                               std::string("Контактная прочность ") + gen[i] +
                                   (hOk ? " обеспечена" : " не обеспечена") +
                                   ": SH = " + num(f.SH, 3) + (hOk ? " не меньше" : " меньше") +
                                   " SHmin = " + num(in.SHmin, 2) + "."});
        const bool fOk = f.SF >= in.SFmin;
        safety.push_back(Check{subj, "root_safety", fOk,
                               std::string("Изгибная прочность ") + gen[i] +
                                   (fOk ? " обеспечена" : " не обеспечена") +
                                   ": SF = " + num(f.SF, 3) + (fOk ? " не меньше" : " меньше") +
                                   " SFmin = " + num(in.SFmin, 2) + "."});
    }
    checks.insert(checks.begin(), safety.begin(), safety.end());
    // What the method's formulas cannot give for this pair is said, never shown.
    auto allFinite = [](std::initializer_list<double> values) {
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    };
    bool finite = allFinite({pf.Ft, pf.v, pf.Kv, pf.KHbeta, pf.KFbeta, pf.KHalpha, pf.KFalpha,
                             pf.ZH, pf.ZE, pf.Zeps, pf.Zbeta, pf.fEps, pf.N, pf.cPrime,
                             pf.cGammaAlpha, pf.epsGamma, pf.bOverH});
    for (const GearFactors* f : {&g1.f, &g2.f}) {
        const RootForm& rf = f->root;
        finite = finite && allFinite({f->SH,      f->SF,       f->sigmaH,     f->sigmaF, f->sigmaHP,
                                      f->sigmaFP, f->sigmaH0,  f->sigmaF0,    f->cycles, f->fpt,
                                      f->ffalpha, f->fHbeta,   f->ZBD,        f->ZNT,    f->ZL,
                                      f->Zv,      f->ZR,       f->ZW,         f->ZX,     rf.zn,
                                      rf.den,     rf.alphaFen, rf.sFn,        rf.hFe,    rf.rhoF,
                                      rf.qs,      f->YF,       f->YS,         f->Ybeta,  f->YB,
                                      f->YDT,     f->YNT,      f->YdeltaRelT, f->YRrelT, f->YX});
    }
    if (!finite) {
        return Failure{"",
                       "Для этой передачи формулы ISO 6336 не дают конечных "
                       "напряжений: зубья вне области применимости метода."};
    }
    r.pinion = g1.f;
    r.wheel = g2.f;
    return r;
}

}  // namespace

}  // namespace rating
