#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <tuple>

#include "geometry/pair.h"
#include "synthesis/series.h"
#include "synthesis/synthesis.h"
#include "tests/synthesis/reference_duty.h"

namespace {

using synthesis::Bounds;
using synthesis::Candidate;
using synthesis::Duty;
using synthesis::Result;

Result run(const Duty& d, const Bounds& b, synthesis::Options o = {}) {
    auto out = synthesis::search(d, b, o);
    if (const auto* e = std::get_if<synthesis::BoundsError>(&out)) {
        ADD_FAILURE() << e->field << ": " << e->text;
        return {};
    }
    return std::get<Result>(std::move(out));
}

// A candidate by its fields and width: what «Применить» writes.
std::set<std::string> keys(const Result& r) {
    std::set<std::string> out;
    for (const Candidate& c : r.candidates) {
        std::string k = std::to_string(static_cast<int>(c.kind));
        for (const std::string& f : c.fields) {
            k += " " + f;
        }
        out.insert(k + " b" + std::to_string(c.b));
    }
    return out;
}

// Every candidate, rated anew from its fields alone, carries the load and
// has a geometry without a gating error; its figures are the rating's.
void expectAdmissible(const Result& r, const Duty& d, const Bounds& b) {
    for (const Candidate& c : r.candidates) {
        SCOPED_TRACE(c.fields[0] + " " + c.fields[1] + "/" + c.fields[2] + " aw " + c.fields[8]);
        const rating::Outcome o = synthesis::rate(d, b.tool, c.fields, c.b);
        ASSERT_TRUE(std::holds_alternative<rating::Rating>(o));
        const auto& rt = std::get<rating::Rating>(o);
        EXPECT_GE(std::min(rt.pinion.SH, rt.wheel.SH), d.SHmin);
        EXPECT_GE(std::min(rt.pinion.SF, rt.wheel.SF), d.SFmin);
        EXPECT_EQ(rt.pinion.SH, c.SH1);
        EXPECT_EQ(rt.wheel.SF, c.SF2);
        for (const geometry::Check& g : rt.geometry.checks) {
            if (g.check != "span" && g.check != "module") {
                EXPECT_TRUE(g.ok) << g.text;
            }
        }
        EXPECT_GE(rt.geometry.pair.epsAlpha, b.epsAlphaMin);
        EXPECT_LE(std::fabs(c.deviation), d.tolerance + 1e-9);
        EXPECT_GE(c.b, std::ceil(b.psiMin * c.aw - 1e-9));
        EXPECT_LE(c.b, b.psiMax * c.aw + 1e-9);
        if (c.kind == synthesis::Kind::helical) {
            const double deg = c.beta * 180 / 3.14159265358979323846;
            EXPECT_GE(deg, b.betaMin - 1e-9);
            EXPECT_LE(deg, b.betaMax + 1e-9);
        }
    }
}

TEST(Search, ReferenceDutyRankedAndEveryCandidateCarriesTheLoad) {
    const Duty d = referenceDuty();
    Bounds b;  // m 1.5 to 10, first series; aw 80 to 400; spur and helical, 8° to 20°
    b.shifts = synthesis::ShiftRule::zero;
    const Result r = run(d, b);
    ASSERT_FALSE(r.candidates.empty()) << r.nothing;
    EXPECT_GT(r.examined, r.candidates.size());
    expectAdmissible(r, d, b);
    for (std::size_t i = 1; i < r.candidates.size(); ++i) {
        EXPECT_LE(r.candidates[i - 1].aw, r.candidates[i].aw);
    }
    // The smallest center distance with the largest margin there is on the front.
    EXPECT_TRUE(r.candidates.front().pareto || r.candidates[1].aw == r.candidates.front().aw);
    ASSERT_TRUE(r.preliminary);
    EXPECT_GT(r.preliminary->aw, 80);
}

TEST(Search, ZeroSumSplitOnANarrowBandOfCenterDistances) {
    const Duty d = referenceDuty();
    Bounds b;
    b.shifts = synthesis::ShiftRule::zeroSum;
    b.awMin = 340;
    b.awMax = 352;
    const Result r = run(d, b);
    ASSERT_FALSE(r.candidates.empty()) << r.nothing;
    expectAdmissible(r, d, b);
    for (const Candidate& c : r.candidates) {
        EXPECT_NEAR(c.x1 + c.x2, 0, 0.0015);
    }
}

TEST(Search, RankingsOrderTheirKeys) {
    const Duty d = referenceDuty();
    Bounds b;
    b.shifts = synthesis::ShiftRule::zero;
    b.awMin = 340;
    b.awMax = 360;
    for (synthesis::Rank by :
         {synthesis::Rank::mass, synthesis::Rank::margin, synthesis::Rank::ratio}) {
        synthesis::Options o;
        o.rank = by;
        const Result r = run(d, b, o);
        ASSERT_GT(r.candidates.size(), 2u);
        for (std::size_t i = 1; i < r.candidates.size(); ++i) {
            const Candidate& p = r.candidates[i - 1];
            const Candidate& c = r.candidates[i];
            if (by == synthesis::Rank::mass) {
                EXPECT_LE(p.mass, c.mass);
            } else if (by == synthesis::Rank::margin) {
                EXPECT_GE(p.margin, c.margin);
            } else {
                EXPECT_LE(std::fabs(p.deviation), std::fabs(c.deviation));
            }
        }
        // No pair off the front dominates one on it.
        for (const Candidate& f : r.candidates) {
            if (!f.pareto) {
                continue;
            }
            for (const Candidate& c : r.candidates) {
                EXPECT_FALSE(c.aw <= f.aw && c.margin >= f.margin &&
                             (c.aw < f.aw || c.margin > f.margin));
            }
        }
    }
}

// The contact bound cuts only pairs that no split and no width could pass.
TEST(Search, PrunedEqualsPlainEnumeration) {
    const Duty d = referenceDuty();
    for (auto rule : {synthesis::ShiftRule::zeroSum, synthesis::ShiftRule::contour}) {
        Bounds b;
        b.shifts = rule;
        b.mMin = 3;
        b.mMax = 5;
        b.awMin = 200;
        b.awMax = 350;
        b.awStep = 10;
        synthesis::Options plain;
        plain.prune = false;
        const Result pruned = run(d, b);
        const Result all = run(d, b, plain);
        EXPECT_EQ(keys(pruned), keys(all));
        EXPECT_EQ(pruned.examined, all.examined);
        EXPECT_FALSE(all.candidates.empty());
        EXPECT_GT(pruned.pruned, 0u);
        EXPECT_EQ(all.pruned, 0u);
    }
}

TEST(Search, ResultDoesNotDependOnTheThreads) {
    const Duty d = referenceDuty();
    Bounds b;
    b.shifts = synthesis::ShiftRule::contour;
    b.mMin = 2.5;
    b.mMax = 5;
    b.awMin = 336;
    b.awMax = 352;
    b.awStep = 4;
    synthesis::Options one, many;
    one.threads = 1;
    many.threads = 7;
    const Result a = run(d, b, one);
    const Result c = run(d, b, many);
    ASSERT_EQ(a.candidates.size(), c.candidates.size());
    for (std::size_t i = 0; i < a.candidates.size(); ++i) {
        EXPECT_EQ(a.candidates[i].fields, c.candidates[i].fields);
        EXPECT_EQ(a.candidates[i].b, c.candidates[i].b);
        EXPECT_EQ(a.candidates[i].SF1, c.candidates[i].SF1);
    }
    EXPECT_EQ(a.examined, c.examined);
}

// The walk from the estimate finds the least width a scan of every width finds.
TEST(Search, LeastWidthAgreesWithAFullScan) {
    const Duty d = referenceDuty();
    const geometry::Tool tool;
    int found = 0;
    for (const auto& [m, z1, z2, aw, deg, min, sec] :
         std::vector<std::tuple<const char*, const char*, const char*, const char*, const char*,
                                const char*, const char*>>{
             {"3", "44", "172", "344", "19", "38", "1"},
             {"4", "33", "129", "342", "18", "40", "18"},
             {"2", "60", "240", "320", "0", "0", "0"},
             {"5", "25", "100", "330", "18", "46", "30"},
             {"2.5", "50", "200", "320", "12", "25", "0"},
             {"6", "20", "79", "300", "9", "10", "0"},
             {"10", "14", "55", "345", "0", "0", "0"},
             {"1.5", "95", "380", "300", "17", "45", "0"}}) {
        const commands::Fields f{m, z1, z2, "0", "0", deg, min, sec, aw};
        const double a = std::atof(aw);
        for (bool series : {false, true}) {
            const auto walk = synthesis::leastWidth(d, tool, f, 0.2 * a, 0.63 * a, series);
            const auto scan = synthesis::leastWidthByScan(d, tool, f, 0.2 * a, 0.63 * a, series);
            EXPECT_EQ(walk, scan) << m << " " << z1 << "/" << z2 << " aw " << aw;
            found += scan.has_value();
        }
    }
    EXPECT_GT(found, 2);
}

// Each candidate's width, found by the walk from the bound on its own split,
// is the least a scan of every width finds: split pairs of both kinds, spur
// and helical, on a handful of center distances.
TEST(Search, EveryCandidatesWidthIsTheLeastAScanFinds) {
    const Duty d = referenceDuty();
    Bounds b;
    b.shifts = synthesis::ShiftRule::contour;
    b.mMin = 2;
    b.mMax = 6;
    b.awMin = 250;
    b.awMax = 390;
    b.awStep = 35;
    const Result r = run(d, b);
    ASSERT_GT(r.candidates.size(), 20u);
    std::set<synthesis::Kind> kinds;
    for (const Candidate& c : r.candidates) {
        SCOPED_TRACE(c.fields[0] + " " + c.fields[1] + "/" + c.fields[2] + " aw " + c.fields[8]);
        kinds.insert(c.kind);
        const double lo = b.psiMin * c.aw - 1e-9, hi = b.psiMax * c.aw + 1e-9;
        EXPECT_EQ(synthesis::leastWidthByScan(d, b.tool, c.fields, lo, hi, false), c.b);
    }
    EXPECT_EQ(kinds.size(), 2u);
}

// The widths are rated by their figures alone: the rating's to the bit,
// spur and helical (whose span may hang on the width), without a sentence.
TEST(Search, FiguresAloneAreTheRatingsFigures) {
    const Duty d = referenceDuty();
    const geometry::Tool tool;
    for (const commands::Fields& f :
         {commands::Fields{"3", "44", "172", "0.2", "-0.2", "19", "38", "1", "344"},
          commands::Fields{"2", "60", "240", "0", "0", "0", "0", "0", "320"},
          commands::Fields{"1.5", "95", "380", "0", "0", "17", "45", "0", "300"}}) {
        const auto prepared = rating::prepare(synthesis::ratingInputs(d, tool, f, 200));
        ASSERT_TRUE(std::holds_alternative<rating::Prepared>(prepared));
        const auto& p = std::get<rating::Prepared>(prepared);
        for (double b = 40; b <= 200; b += 7) {
            SCOPED_TRACE(f[0] + " " + f[1] + "/" + f[2] + " b " + std::to_string(b));
            const rating::Outcome full = rating::compute(p, b);
            const rating::Outcome bare = rating::figures(p, b);
            ASSERT_TRUE(std::holds_alternative<rating::Rating>(full));
            ASSERT_TRUE(std::holds_alternative<rating::Rating>(bare));
            const auto& r = std::get<rating::Rating>(full);
            const auto& q = std::get<rating::Rating>(bare);
            EXPECT_TRUE(q.checks.empty());
            EXPECT_FALSE(r.checks.empty());
            EXPECT_EQ(q.pair.Kv, r.pair.Kv);
            EXPECT_EQ(q.pair.KHbeta, r.pair.KHbeta);
            EXPECT_EQ(q.pair.KFbeta, r.pair.KFbeta);
            EXPECT_EQ(q.forces.Fa, r.forces.Fa);
            EXPECT_EQ(q.geometry.pair.epsBeta, r.geometry.pair.epsBeta);
            for (const auto& [a, c] : {std::pair{&q.pinion, &r.pinion}, {&q.wheel, &r.wheel}}) {
                EXPECT_EQ(a->SH, c->SH);
                EXPECT_EQ(a->SF, c->SF);
                EXPECT_EQ(a->sigmaHP, c->sigmaHP);
                EXPECT_EQ(a->YF, c->YF);
            }
        }
    }
}

TEST(Search, NoAdmissiblePairNamesTheConstraint) {
    Duty d = referenceDuty();
    d.wheel.hardness = 180;
    Bounds b;
    b.shifts = synthesis::ShiftRule::zero;
    b.awMin = 100;
    b.awMax = 140;
    const Result r = run(d, b);
    EXPECT_TRUE(r.candidates.empty());
    EXPECT_NE(r.nothing.find("контактной выносливости: лучшая SH = "), std::string::npos)
        << r.nothing;
    EXPECT_NE(r.nothing.find("при SHmin = 1.1"), std::string::npos) << r.nothing;
}

TEST(Search, ContradictingBoundsAreASentenceOnTheField) {
    struct Case {
        const char* field;
        void (*set)(Bounds&, Duty&);
    };
    const Case cases[] = {
        {"modules", [](Bounds& b, Duty&) { b.mMin = 5, b.mMax = 3; }},
        {"modules", [](Bounds& b, Duty&) { b.mMin = 5.1, b.mMax = 5.2; }},
        {"aw", [](Bounds& b, Duty&) { b.awMin = 300, b.awMax = 200; }},
        {"aw", [](Bounds& b,
                  Duty&) { b.awRule = synthesis::AwRule::series1, b.awMin = 81, b.awMax = 99; }},
        {"beta", [](Bounds& b, Duty&) { b.betaMin = 20, b.betaMax = 8; }},
        {"psi-ba", [](Bounds& b, Duty&) { b.psiMin = 0.5, b.psiMax = 0.3; }},
        {"kind", [](Bounds& b, Duty&) { b.spur = b.helical = false; }},
        {"ratio", [](Bounds&, Duty& d) { d.ratio = 0; }},
        {"speed", [](Bounds&, Duty& d) { d.speed = 0; }},
    };
    for (const Case& c : cases) {
        Bounds b;
        Duty d = referenceDuty();
        c.set(b, d);
        const auto out = synthesis::search(d, b);
        ASSERT_TRUE(std::holds_alternative<synthesis::BoundsError>(out)) << c.field;
        const auto& e = std::get<synthesis::BoundsError>(out);
        EXPECT_EQ(e.field, c.field) << e.text;
        EXPECT_FALSE(e.text.empty());
    }
}

TEST(Search, CancelStopsAndProgressReachesTheEnd) {
    const Duty d = referenceDuty();
    Bounds b;
    b.shifts = synthesis::ShiftRule::zero;
    b.awMin = 300;
    b.awMax = 320;
    std::atomic<bool> cancel{true};
    synthesis::Options o;
    o.cancel = &cancel;
    EXPECT_TRUE(run(d, b, o).cancelled);
    double last = 0;
    synthesis::Options p;
    p.progress = [&last](double share) { last = std::max(last, share); };
    EXPECT_FALSE(run(d, b, p).cancelled);
    EXPECT_EQ(last, 1.0);
}

// aw = Ka·(u + 1)·∛(T1·KHβ/(ψba·u·σHP²)), worked by hand: spur, σHP the
// softer wheel's; helical with a softer wheel, 0.45·(σHP1 + σHP2) up to
// 1.23·σHPmin.
TEST(Search, PreliminaryCenterDistance) {
    Duty d = referenceDuty();
    d.pinion.sigmaHlim = 1500;
    d.wheel.sigmaHlim = 700;
    d.SHmin = 1;
    const Bounds b;
    const auto spur = synthesis::preliminary(d, b, synthesis::Kind::spur);
    ASSERT_TRUE(spur);
    EXPECT_NEAR(spur->aw, 495 * 5 * std::cbrt(500 * 1.1 / (0.4 * 4 * 700.0 * 700)), 1e-9);
    const auto helical = synthesis::preliminary(d, b, synthesis::Kind::helical);
    ASSERT_TRUE(helical);
    EXPECT_EQ(helical->sigmaHP, 1.23 * 700);  // 0.45·2200 = 990 is more
    d.pinion.sigmaHlim = 800;
    EXPECT_NEAR(synthesis::preliminary(d, b, synthesis::Kind::helical)->sigmaHP, 0.45 * 1500,
                1e-12);
}

// The lists as ГОСТ 9563-60 and ГОСТ 2185-66 give them.
TEST(Series, Values) {
    EXPECT_EQ(synthesis::modules(1.5, 10, 1),
              (std::vector<double>{1.5, 2, 2.5, 3, 4, 5, 6, 8, 10}));
    EXPECT_EQ(synthesis::modules(1, 2.5, 2),
              (std::vector<double>{1, 1.125, 1.25, 1.375, 1.5, 1.75, 2, 2.25, 2.5}));
    EXPECT_EQ(synthesis::centerDistances(60, 200, 1),
              (std::vector<double>{63, 80, 100, 125, 160, 200}));
    EXPECT_EQ(synthesis::centerDistances(60, 120, 2),
              (std::vector<double>{63, 71, 80, 90, 100, 112}));
    // Ra 40 from 1 to 10 as a transcription of ГОСТ 6636-69's table gives it;
    // the higher decades follow the same table.
    const auto& ra = synthesis::ra40();
    EXPECT_EQ(
        std::vector<double>(ra.begin(), ra.begin() + 40),
        (std::vector<double>{1,   1.05, 1.1, 1.15, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2,   2.1,
                             2.2, 2.4,  2.5, 2.6,  2.8, 3,   3.2, 3.4, 3.6, 3.8, 4,   4.2, 4.5, 4.8,
                             5,   5.3,  5.6, 6,    6.3, 6.7, 7.1, 7.5, 8,   8.5, 9,   9.5}));
    // The higher decades against the rounded Renard series R′40 of ISO 3
    // (ГОСТ 8032-84): the hundreds are R′40 itself, the tens depart from it
    // where the first decade does, 11.5 and 12 in place of 12 and 12.5.
    const double rPrime40[] = {1,   1.05, 1.1, 1.2, 1.25, 1.3, 1.4, 1.5, 1.6, 1.7,
                               1.8, 1.9,  2,   2.1, 2.2,  2.4, 2.5, 2.6, 2.8, 3,
                               3.2, 3.4,  3.6, 3.8, 4,    4.2, 4.5, 4.8, 5,   5.3,
                               5.6, 6,    6.3, 6.7, 7.1,  7.5, 8,   8.5, 9,   9.5};
    for (std::size_t k = 0; k < 40; ++k) {
        const double tens = k == 3 ? 11.5 : k == 4 ? 12 : std::round(rPrime40[k] * 100) / 10;
        EXPECT_EQ(ra[40 + k], tens) << k;
        EXPECT_EQ(ra[80 + k], std::round(rPrime40[k] * 100)) << k;
    }
    EXPECT_TRUE(std::is_sorted(ra.begin(), ra.end()));
    EXPECT_EQ(ra.size(), 121u);
    EXPECT_EQ(ra.back(), 1000);
}

}  // namespace
