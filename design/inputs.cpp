#include "design/inputs.h"

#include <cmath>

#include "platform/convert.h"
#include "rating/materials.h"

namespace design {

std::optional<double> number(std::string_view text) { return platform::decimalNumber(text); }

std::optional<double> number(const Design& d, Group g, std::string_view key) {
    const auto text = d.text(g, key);
    return text ? number(*text) : std::nullopt;
}

commands::Fields fields(const Design& d) {
    commands::Fields f = commands::initialFields();
    for (std::size_t i = 0; i < commands::kFieldCount; ++i) {
        if (auto t = d.text(Group::fields, commands::fieldKey(static_cast<commands::Field>(i)))) {
            f[i] = *t;
        }
    }
    return f;
}

Design withFields(Design d, const commands::Fields& f) {
    for (std::size_t i = 0; i < commands::kFieldCount; ++i) {
        d.set(Group::fields, commands::fieldKey(static_cast<commands::Field>(i)), f[i]);
    }
    return d;
}

geometry::Tool tool(const Design& d) {
    geometry::Tool t;
    // The rack's dedendum is its addendum 1 plus the tip clearance.
    if (const auto h = number(d, Group::pair, "hfp"); h && *h >= 1) {
        t.hfP = *h;
    }
    if (const auto r = number(d, Group::pair, "rhofp"); r && *r >= 0) {
        t.rhoFP = *r;
    }
    return t;
}

geometry::Allowances allowances(const Design& d, Group gear) {
    geometry::Allowances a;
    a.upper = number(d, gear, "asne").value_or(0);
    a.lower = number(d, gear, "asni").value_or(a.upper);
    if (a.lower > a.upper) {
        a.lower = a.upper;
    }
    return a;
}

geometry::Inputs geometryInputs(const Design& d) {
    const commands::Inputs in = commands::readInputs(fields(d));
    geometry::Inputs g{in.m,  in.z1,  in.z2, in.x1,
                       in.x2, in.bet, in.aw, number(d, Group::pair, "b")};
    g.tool = tool(d);
    g.pinionAllowances = allowances(d, Group::pinion);
    g.wheelAllowances = allowances(d, Group::wheel);
    return g;
}

std::optional<int> grade(const Design& d) {
    const auto text = d.text(Group::pair, "grade");
    if (!text) {
        return 6;
    }
    const auto v = number(*text);
    if (!v || *v != std::floor(*v) || *v < 1 || *v > 11) {
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

measuring::Settings measuringSettings(const Design& d) {
    measuring::Settings s;
    s.grade = grade(d);
    s.ball1 = number(d, Group::pinion, "ball");
    s.ball2 = number(d, Group::wheel, "ball");
    for (auto* ball : {&s.ball1, &s.ball2}) {
        if (*ball && !(**ball > 0)) {
            ball->reset();
        }
    }
    s.awTolUm = number(d, Group::pair, "aw_tol");
    return s;
}

std::optional<sheet::Control> control(std::string_view text) {
    if (text == "span")
        return sheet::Control::span;
    if (text == "balls")
        return sheet::Control::balls;
    if (text == "chord")
        return sheet::Control::chord;
    return std::nullopt;
}

std::optional<sheet::Treatment> treatment(std::string_view text) {
    using T = sheet::Treatment;
    const std::pair<std::string_view, T> names[] = {{"none", T::none},
                                                    {"through", T::through},
                                                    {"carburized", T::carburized},
                                                    {"nitrided", T::nitrided},
                                                    {"induction", T::induction}};
    for (const auto& [name, t] : names) {
        if (text == name) {
            return t;
        }
    }
    return std::nullopt;
}

namespace {

rating::Material ratedMaterial(const Design& d, Group gear) {
    const auto m = d.text(gear, "material");
    return m ? rating::materialFromAbbreviation(*m).value_or(rating::Material::Eh)
             : rating::Material::Eh;
}

// Ra, µm, as the rating takes it: the gear's, else the pair's Rz (Ra = Rz/6)
// or Ra, else its default by the material's finish.
double ratedRoughness(const Design& d, Group gear, bool flank) {
    const char* ra = flank ? "ra_flank" : "ra_root";
    if (const auto v = number(d, gear, ra)) {
        return *v;
    }
    if (const auto rz = number(d, Group::pair, flank ? "rz_flank" : "rz_root")) {
        return *rz / 6;
    }
    if (const auto v = number(d, Group::pair, ra)) {
        return *v;
    }
    if (!flank) {
        return 3.2;
    }
    using enum rating::Material;
    const rating::Material m = ratedMaterial(d, gear);
    return m == Eh || m == NT || m == NV ? 0.8 : 1.6;
}

std::string whole(double v) { return std::to_string(static_cast<long long>(std::lround(v))); }

}  // namespace

sheet::Treatment ratedTreatment(const Design& d, Group gear) {
    using enum rating::Material;
    switch (ratedMaterial(d, gear)) {
        case Eh:
            return sheet::Treatment::carburized;
        case NT:
        case NV:
            return sheet::Treatment::nitrided;
        case IF:
            return sheet::Treatment::induction;
        case St:
        case V:
        case GG:
        case GGG:
            break;
    }
    return sheet::Treatment::through;
}

std::optional<std::string> ratedHardness(const Design& d, Group gear, sheet::Treatment t) {
    const auto value = number(d, gear, "hardness");
    // The rating's hardness belongs to its material class's treatment.
    if (!value || t == sheet::Treatment::none || t != ratedTreatment(d, gear)) {
        return std::nullopt;
    }
    const std::string unit = d.text(gear, "hardness_unit").value_or("HV");
    const rating::HardnessScale scale = unit == "HB"    ? rating::HardnessScale::HB
                                        : unit == "HRC" ? rating::HardnessScale::HRC
                                                        : rating::HardnessScale::HV;
    const auto hv = rating::toVickers(*value, scale);
    if (!hv) {
        return std::nullopt;
    }
    switch (t) {
        case sheet::Treatment::through: {
            const auto hb = rating::vickersToBrinell(*hv);
            if (!hb) {
                return std::nullopt;
            }
            const double c = std::round(*hb / 5) * 5;
            return whole(c - 15) + "…" + whole(c + 15) + " HB";
        }
        case sheet::Treatment::nitrided: {
            const double c = std::round(*hv / 10) * 10;
            return whole(c - 50) + "…" + whole(c + 50) + " HV";
        }
        default: {
            // HRC from HV: the conversion table rises with HRC, so halve.
            double lo = 20.3, hi = 67;  // the table's HRC column
            const auto atLo = rating::toVickers(lo, rating::HardnessScale::HRC);
            const auto atHi = rating::toVickers(hi, rating::HardnessScale::HRC);
            if (!atLo || !atHi || *hv < *atLo || *hv > *atHi) {
                return std::nullopt;
            }
            for (int i = 0; i < 60; ++i) {
                const double mid = (lo + hi) / 2;
                (rating::toVickers(mid, rating::HardnessScale::HRC).value_or(0) < *hv ? lo : hi) =
                    mid;
            }
            const double c = std::round(lo);
            return whole(c - 2) + "…" + whole(c + 2) + " HRCэ";
        }
    }
}

sheet::Options sheetOptions(const Design& d, Group gear) {
    sheet::Options o;
    o.control = control(d.text(gear, "control").value_or("span")).value_or(sheet::Control::span);
    o.bore = number(d, gear, "bore");
    o.fields.title = d.text(gear, "title").value_or("");
    o.fields.drawingNumber = d.text(gear, "drawing_number").value_or("");
    o.fields.material = d.text(gear, "material_name").value_or("");
    o.fields.designer = d.text(Group::pair, "designer").value_or("");
    const auto count = [&](const char* key) -> std::optional<int> {
        const auto v = number(d, gear, key);
        if (!v || !(*v >= 1 && *v <= 999 && *v == std::floor(*v))) {
            return std::nullopt;
        }
        return static_cast<int>(*v);
    };
    o.fields.sheet = count("sheet").value_or(1);
    o.fields.sheets = count("sheets").value_or(o.fields.sheet);
    // A blank text is the default, as the tab's placeholder shows it.
    const auto given = [&](const char* key) -> std::optional<std::string> {
        auto t = d.text(gear, key);
        if (t && t->find_first_not_of(' ') == std::string::npos) {
            t.reset();
        }
        return t;
    };
    for (const auto& [key, to] :
         {std::pair{"tip_field", &o.tipField}, std::pair{"width_field", &o.widthField},
          std::pair{"bore_field", &o.boreField}}) {
        if (const auto t = given(key)) {
            *to = *t;
        }
    }
    o.tipRunout = number(d, gear, "tip_runout");
    o.faceRunout = number(d, gear, "face_runout");
    o.roughness.flanks = ratedRoughness(d, gear, true);
    o.roughness.root = ratedRoughness(d, gear, false);
    for (const auto& [key, to] :
         {std::pair{"ra_bore", &o.roughness.bore}, std::pair{"ra_faces", &o.roughness.faces},
          std::pair{"ra_other", &o.roughness.other}, std::pair{"density", &o.density}}) {
        if (const auto v = number(d, gear, key)) {
            *to = *v;
        }
    }
    o.treatment = treatment(given("treatment").value_or("")).value_or(ratedTreatment(d, gear));
    o.hardness = given("hardness_text");
    if (!o.hardness) {
        o.hardness = ratedHardness(d, gear, o.treatment);
    }
    o.caseDepth = given("case_depth");
    if (const auto list = d.text(gear, "requirements")) {
        o.requirements = listItems(*list);
    }
    return o;
}

}  // namespace design
