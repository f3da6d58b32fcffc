// gearcalc-cli synthesize: every pair that carries the duty within the
// bounds, rated and ranked.
#include <CLI/CLI.hpp>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "cli/command.h"
#include "rating/report.h"
#include "synthesis/design_of.h"
#include "synthesis/row_cells.h"
#include "synthesis/synthesis.h"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;
using synthesis::Candidate;

Json valuesObject(const std::vector<rating::KeyValue>& values) {
    Json object = Json::object();
    for (const rating::KeyValue& v : values) {
        object[std::string(v.key)] = v.value;
    }
    return object;
}

// The object `rating --json` prints, from the same rows.
Json ratingObject(const rating::Rating& r) {
    Json checks = Json::array();
    for (const rating::Check& c : r.checks) {
        checks.push_back({{"subject", rating::subjectName(c.subject)},
                          {"check", c.check},
                          {"ok", c.ok},
                          {"text", c.text}});
    }
    Json tolerances = Json::object();
    for (int i = 0; i < 2; ++i) {
        const rating::GearFactors& g = i == 0 ? r.pinion : r.wheel;
        auto item = [](double v, bool given) {
            return Json{{"value", v}, {"source", given ? "given" : "grade"}};
        };
        tolerances[i == 0 ? "pinion" : "wheel"] = {{"f_pt", item(g.fpt, g.fptGiven)},
                                                   {"f_falpha", item(g.ffalpha, g.ffalphaGiven)},
                                                   {"f_Hbeta", item(g.fHbeta, g.fHbetaGiven)}};
    }
    tolerances["f_ma"] = {{"value", r.pair.fma},
                          {"source", r.pair.fmaGiven ? "given" : "formula_66"}};
    Json forces = valuesObject(rating::forceValues(r));
    forces["axial"] = r.forces.axial;
    return {{"load", valuesObject(rating::loadValues(r))},
            {"forces", forces},
            {"tolerances", tolerances},
            {"defaulted", r.defaulted},
            {"factors", valuesObject(rating::pairValues(r))},
            {"pinion", valuesObject(rating::gearValues(r, rating::Check::pinion))},
            {"wheel", valuesObject(rating::gearValues(r, rating::Check::wheel))},
            {"checks", checks}};
}

// The design file's object for one candidate (docs/design-format.md of the
// design file): every value a text, the fields as the window holds them,
// the face width, the tool, the load and the materials; the roughness and
// the mounting left to the rating's defaults, as the search rated them.
Json designObject(const Candidate& c, const synthesis::Duty& duty, const synthesis::Bounds& b) {
    return design::toJson(synthesis::designOf(c, duty, b));
}

std::optional<Json> candidateObject(const Candidate& c, const synthesis::Duty& duty,
                                    const synthesis::Bounds& b) {
    const rating::Outcome o = synthesis::rate(duty, b.tool, c.fields, c.b);
    const auto* r = std::get_if<rating::Rating>(&o);
    if (!r) {
        return std::nullopt;
    }
    return Json{{"design", designObject(c, duty, b)},
                {"rating", ratingObject(*r)},
                {"mass", c.mass},
                {"u", c.u},
                {"deviation", c.deviation},
                {"pareto", c.pareto},
                {"notes", c.notes}};
}

// Pads to `width` code points.
std::string pad(const std::string& s, std::size_t width, bool right) {
    std::size_t n = 0;
    for (unsigned char ch : s) {
        n += (ch & 0xC0) != 0x80;
    }
    const std::string fill(width > n ? width - n : 0, ' ');
    return right ? fill + s : s + fill;
}

void printTable(const synthesis::Result& r, std::size_t limit, std::ostream& out) {
    const std::vector<std::string> heads = {"aw",  "m",   "z1", "z2", "u",   "Δu,%", "β",
                                            "x1",  "x2",  "b",  "d1", "da2", "SH1",  "SH2",
                                            "SF1", "SF2", "εα", "εβ", "кг",  ""};
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < r.candidates.size() && i < limit; ++i) {
        const Candidate& c = r.candidates[i];
        const auto cells = synthesis::rowCells(c);
        std::vector<std::string> row(cells.begin(), cells.end());
        row.push_back(c.pareto ? "*" : "");
        rows.push_back(std::move(row));
    }
    std::vector<std::size_t> width(heads.size());
    auto measure = [](const std::string& s) {
        std::size_t n = 0;
        for (unsigned char ch : s) {
            n += (ch & 0xC0) != 0x80;
        }
        return n;
    };
    for (std::size_t k = 0; k < heads.size(); ++k) {
        width[k] = measure(heads[k]);
        for (const auto& row : rows) {
            width[k] = std::max(width[k], measure(row[k]));
        }
    }
    auto line = [&](const std::vector<std::string>& cells) {
        std::string s;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            s += (k ? "  " : "") + pad(cells[k], width[k], k + 1 < cells.size());
        }
        while (!s.empty() && s.back() == ' ') {
            s.pop_back();
        }
        out << s << '\n';
    };
    line(heads);
    for (const auto& row : rows) {
        line(row);
    }
}

struct SynthesizeOptions {
    std::optional<std::string> torque, power, speed, ratio, tolerance, life, ka, grade, shMin,
        sfMin, modules, moduleSeries, aw, kind, beta, hand, epsBetaMin, epsAlphaMin, psiBa, bd1Max,
        shifts, widthSeries, density, rank, limit, threads;
    std::optional<std::string> material[2], hardness[2], hardnessUnit[2], sigmaHlim[2],
        sigmaFlim[2];
    bool noPrune = false;
    bool json = false;
};

class SynthesizeCommand : public CommandWith<SynthesizeOptions> {
public:
    explicit SynthesizeCommand(CLI::App& c) {
        auto text = [&](const char* name, std::optional<std::string>& slot, const char* help,
                        const char* kind = "TEXT") {
            return c.add_option(name, slot, help)->option_text(kind);
        };
        CLI::Option* torque = text("--torque", options.torque, "pinion torque T1, N·m");
        CLI::Option* power = text("--power", options.power, "power P, kW");
        torque->excludes(power);
        text("--speed", options.speed, "pinion speed n1, 1/min (needed)");
        text("--ratio", options.ratio, "gear ratio u (needed)");
        text("--ratio-tolerance", options.tolerance, "allowed deviation of u, % (default 2.5)");
        text("--life", options.life, "required life, hours (needed)");
        text("--ka", options.ka, "application factor KA (default 1)");
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i + 1);
            const std::string gear = i == 0 ? "pinion" : "wheel";
            c.add_option("--material" + n, options.material[i],
                         "material of the " + gear +
                             " by ISO 6336-5: St, V, GG, GGG, NT, NV, Eh or IF (default Eh)")
                ->option_text("TYPE");
            c.add_option("--hardness" + n, options.hardness[i],
                         "flank hardness of the " + gear + ", for the MQ lines of ISO 6336-5")
                ->option_text("TEXT");
            c.add_option("--hardness-unit" + n, options.hardnessUnit[i],
                         "HV, HB or HRC (default HV)")
                ->option_text("UNIT");
            c.add_option("--sigma-hlim" + n, options.sigmaHlim[i],
                         "allowable contact stress number of the " + gear + ", N/mm²")
                ->option_text("TEXT");
            c.add_option("--sigma-flim" + n, options.sigmaFlim[i],
                         "nominal bending stress number of the " + gear + ", N/mm²")
                ->option_text("TEXT");
        }
        text("--grade", options.grade, "accuracy grade of ISO 1328-1:2013 (default 7)");
        text("--sh-min", options.shMin, "minimum safety factor for contact (default 1)");
        text("--sf-min", options.sfMin, "minimum safety factor for the root (default 1)");
        text("--modules", options.modules, "module range LO:HI or one module, mm (default 1.5:10)",
             "RANGE");
        text("--module-series", options.moduleSeries,
             "1 for the first series of GOST 9563, 1,2 for the first and the second (default 1)");
        text("--aw", options.aw,
             "center distance: LO:HI[:STEP] in mm (default 80:400, step 1), one value, or gost1 / "
             "gost2 for the GOST 2185 series",
             "RANGE");
        text("--kind", options.kind,
             "the kinds of pair, one or both with a comma: spur or helical (default spur,helical)",
             "NAME");
        text("--beta", options.beta, "helix angle range LO:HI, degrees (default 8:20)", "RANGE");
        text("--hand", options.hand, "hand of the pinion's helix: right or left (default right)",
             "NAME");
        text("--eps-beta-min", options.epsBetaMin, "least overlap ratio εβ of a helical pair");
        text("--eps-alpha-min", options.epsAlphaMin,
             "least transverse contact ratio εα (default 1.2)");
        text("--psi-ba", options.psiBa,
             "face width ratio b/aw: one value or LO:HI (default 0.2:0.63)", "RANGE");
        text("--bd1-max", options.bd1Max, "largest b/d1");
        text("--shifts", options.shifts,
             "the shifts zero, or the suggested split of a zero sum or of the center distance's "
             "(a spur pair's): zero, zero-sum or contour (default contour)",
             "NAME");
        text("--width-series", options.widthSeries,
             "the face width from a series rather than whole millimetres: ra40 (GOST 6636 Ra 40)",
             "NAME");
        text("--density", options.density,
             "density of the gears for the mass, kg/m³ (default 7830)");
        text("--rank", options.rank,
             "the order of the list: aw, mass, margin or ratio (default aw)", "NAME");
        text("--limit", options.limit, "candidates printed at most (default all)", "N");
        text("--threads", options.threads, "worker threads (default: every core)", "N");
        c.add_flag("--no-prune", options.noPrune,
                   "enumerate plainly, without the proven contact bound");
        c.add_flag("--json,-j", options.json,
                   "JSON Lines: one candidate a line with its design, rating, mass, u and "
                   "deviation");
        c.footer(
            "Every pair of the stated set (each module, center distance and teeth with the "
            "ratio in its band) that passes the geometry's checks and carries the load by ISO "
            "6336, the least face width for it. Status 1 with the reason on standard error when "
            "no pair passes; status 2 when the bounds contradict each other.");
    }

    int run(Io& io) override {
        std::optional<UsageError> error;
        auto fail = [&](const std::string& m) {
            if (!error) {
                error = UsageError{m};
            }
        };
        auto number = [&](const char* name, std::optional<std::string>& slot) {
            auto read = readNumber(name, slot, false);
            if (auto* e = std::get_if<UsageError>(&read)) {
                fail(e->message);
                return std::optional<double>();
            }
            return std::get<std::optional<double>>(read);
        };
        // LO:HI, LO:HI:STEP or one value.
        auto range = [&](const char* name, std::optional<std::string>& slot,
                         std::size_t parts) -> std::vector<double> {
            if (!slot) {
                return {};
            }
            std::vector<double> out;
            std::string rest = *slot;
            for (;;) {
                const auto colon = rest.find(':');
                std::optional<std::string> piece = rest.substr(0, colon);
                const auto v = number(name, piece);
                if (!v) {
                    fail(std::string("--") + name + ": \"" + *slot + "\" is not a range");
                    return {};
                }
                out.push_back(*v);
                if (colon == std::string::npos) {
                    break;
                }
                rest = rest.substr(colon + 1);
            }
            if (out.size() > parts) {
                fail(std::string("--") + name + ": \"" + *slot + "\" has too many parts");
            }
            return out;
        };
        synthesis::Duty duty;
        synthesis::Bounds b;
        synthesis::Options opt;
        duty.torque = number("torque", options.torque);
        duty.power = number("power", options.power);
        duty.speed = number("speed", options.speed).value_or(0);
        duty.ratio = number("ratio", options.ratio).value_or(0);
        duty.tolerance = number("ratio-tolerance", options.tolerance).value_or(2.5);
        duty.life = number("life", options.life).value_or(0);
        duty.KA = number("ka", options.ka).value_or(1);
        duty.SHmin = number("sh-min", options.shMin).value_or(1);
        duty.SFmin = number("sf-min", options.sfMin).value_or(1);
        if (const auto g = number("grade", options.grade)) {
            if (*g != std::floor(*g) || *g < 1 || *g > 11) {
                fail("--grade: \"" + *options.grade + "\" is not a grade from 1 to 11");
            }
            duty.grade = static_cast<int>(*g);
        }
        rating::GearInputs* gears[2] = {&duty.pinion, &duty.wheel};
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i + 1);
            if (options.material[i]) {
                const auto m = rating::materialFromAbbreviation(*options.material[i]);
                if (!m) {
                    fail("--material" + n + ": \"" + *options.material[i] +
                         "\" is none of St, V, GG, GGG, NT, NV, Eh, IF");
                }
                gears[i]->material = m.value_or(rating::Material::Eh);
            }
            if (options.hardnessUnit[i]) {
                const std::string& u = *options.hardnessUnit[i];
                if (u == "HV" || u == "HB" || u == "HRC") {
                    gears[i]->scale = u == "HV"   ? rating::HardnessScale::HV
                                      : u == "HB" ? rating::HardnessScale::HB
                                                  : rating::HardnessScale::HRC;
                } else {
                    fail("--hardness-unit" + n + ": \"" + u + "\" is none of HV, HB, HRC");
                }
            }
            gears[i]->hardness = number(("hardness" + n).c_str(), options.hardness[i]);
            gears[i]->sigmaHlim = number(("sigma-hlim" + n).c_str(), options.sigmaHlim[i]);
            gears[i]->sigmaFlim = number(("sigma-flim" + n).c_str(), options.sigmaFlim[i]);
        }
        if (const auto ms = range("modules", options.modules, 2); !ms.empty()) {
            b.mMin = ms.front();
            b.mMax = ms.back();
        }
        if (options.moduleSeries) {
            if (*options.moduleSeries == "1") {
                b.moduleSeries = 1;
            } else if (*options.moduleSeries == "1,2") {
                b.moduleSeries = 2;
            } else {
                fail("--module-series: \"" + *options.moduleSeries + "\" is neither 1 nor 1,2");
            }
        }
        if (options.aw && (*options.aw == "gost1" || *options.aw == "gost2")) {
            b.awRule =
                *options.aw == "gost1" ? synthesis::AwRule::series1 : synthesis::AwRule::series2;
            b.awMin = 0.001;
            b.awMax = 1e6;
        } else if (const auto aw = range("aw", options.aw, 3); !aw.empty()) {
            b.awMin = aw[0];
            b.awMax = aw.size() > 1 ? aw[1] : aw[0];
            if (aw.size() == 3) {
                b.awStep = aw[2];
            }
        }
        if (options.kind) {
            const std::string& k = *options.kind;
            b.spur = k == "spur" || k == "spur,helical" || k == "helical,spur";
            b.helical = k == "helical" || k == "spur,helical" || k == "helical,spur";
            if (!b.spur && !b.helical) {
                fail("--kind: \"" + k + "\" is none of spur, helical, spur,helical");
            }
        }
        if (const auto be = range("beta", options.beta, 2); !be.empty()) {
            b.betaMin = be.front();
            b.betaMax = be.back();
        }
        if (options.hand) {
            if (*options.hand == "left" || *options.hand == "right") {
                b.leftHand = *options.hand == "left";
            } else {
                fail("--hand: \"" + *options.hand + "\" is neither right nor left");
            }
        }
        b.epsBetaMin = number("eps-beta-min", options.epsBetaMin);
        b.epsAlphaMin = number("eps-alpha-min", options.epsAlphaMin).value_or(1.2);
        if (const auto psi = range("psi-ba", options.psiBa, 2); !psi.empty()) {
            b.psiMin = psi.front();
            b.psiMax = psi.back();
        }
        b.bd1Max = number("bd1-max", options.bd1Max);
        if (options.shifts) {
            const std::string& s = *options.shifts;
            if (s == "zero") {
                b.shifts = synthesis::ShiftRule::zero;
            } else if (s == "zero-sum") {
                b.shifts = synthesis::ShiftRule::zeroSum;
            } else if (s == "contour") {
                b.shifts = synthesis::ShiftRule::contour;
            } else {
                fail("--shifts: \"" + s + "\" is none of zero, zero-sum, contour");
            }
        }
        if (options.widthSeries) {
            if (*options.widthSeries == "ra40") {
                b.widthSeries = true;
            } else {
                fail("--width-series: \"" + *options.widthSeries + "\" is not ra40");
            }
        }
        b.density = number("density", options.density).value_or(7830);
        if (options.rank) {
            const std::string& r = *options.rank;
            if (r == "aw") {
                opt.rank = synthesis::Rank::aw;
            } else if (r == "mass") {
                opt.rank = synthesis::Rank::mass;
            } else if (r == "margin") {
                opt.rank = synthesis::Rank::margin;
            } else if (r == "ratio") {
                opt.rank = synthesis::Rank::ratio;
            } else {
                fail("--rank: \"" + r + "\" is none of aw, mass, margin, ratio");
            }
        }
        std::size_t limit = static_cast<std::size_t>(-1);
        auto whole = [&](const char* name, std::optional<std::string>& slot) {
            const auto v = number(name, slot);
            if (v && (*v != std::floor(*v) || *v < 1 || *v > 1e9)) {
                fail(std::string("--") + name + ": \"" + *slot +
                     "\" is not a whole number above 0");
                return std::optional<double>();
            }
            return v;
        };
        if (const auto l = whole("limit", options.limit)) {
            limit = static_cast<std::size_t>(*l);
        }
        if (const auto t = whole("threads", options.threads)) {
            opt.threads = static_cast<unsigned>(std::min(*t, 1024.0));
        }
        opt.prune = !options.noPrune;
        if (error) {
            return usage(io, error->message);
        }
        const synthesis::Outcome out = synthesis::search(duty, b, opt);
        if (const auto* e = std::get_if<synthesis::BoundsError>(&out)) {
            return usage(io, "--" + e->field + ": " + e->text);
        }
        const auto& r = std::get<synthesis::Result>(out);
        if (r.candidates.empty()) {
            return failure(io, r.nothing);
        }
        if (io.batch) {
            Json list = Json::array();
            for (std::size_t i = 0; i < r.candidates.size() && i < limit; ++i) {
                if (auto j = candidateObject(r.candidates[i], duty, b)) {
                    list.push_back(std::move(*j));
                }
            }
            Json answerObject = {{"found", r.candidates.size()}, {"examined", r.examined}};
            if (r.preliminary) {
                answerObject["preliminary_aw"] = r.preliminary->aw;
            }
            answerObject["candidates"] = std::move(list);
            return answer(io, std::move(answerObject), kOk);
        }
        if (options.json) {
            for (std::size_t i = 0; i < r.candidates.size() && i < limit; ++i) {
                if (auto j = candidateObject(r.candidates[i], duty, b)) {
                    io.out << j->dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
                }
            }
            return kOk;
        }
        printTable(r, limit, io.out);
        io.out << '\n'
               << "Найдено пар: " << r.candidates.size() << ", рассмотрено: " << r.examined
               << "; * — на границе Парето межосевого расстояния и запаса.\n";
        if (r.preliminary) {
            io.out << r.preliminary->text << '\n';
        }
        return kOk;
    }
};

}  // namespace

std::unique_ptr<Command> makeSynthesize(CLI::App& subcommand) {
    return std::make_unique<SynthesizeCommand>(subcommand);
}

}  // namespace cli
