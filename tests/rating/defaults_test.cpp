// A rating from what a designer knows at first, the face load factor's
// helix modifications and mesh misalignment, and the mesh forces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "rating/rating.h"
#include "tests/rating/parts_cases.h"

namespace {

rating::Rating rate(const rating::Inputs& in) {
    auto out = rating::compute(in);
    if (auto* f = std::get_if<rating::Failure>(&out)) {
        ADD_FAILURE() << f->field << ": " << f->text;
        return {};
    }
    return std::get<rating::Rating>(out);
}

// Load, speed, life, face width and materials only.
rating::Inputs bare(rating::Material m1, rating::Material m2) {
    rating::Inputs in;
    in.geometry = {3, 21, 64, 0.2, 0.1, rating_cases::degrees(12), 0, 40};
    in.torque = 150;
    in.speed = 1450;
    in.life = 20000;
    in.pinion.material = m1;
    in.wheel.material = m2;
    return in;
}

TEST(RatingDefaults, RatesOnStatedDefaultsAndNamesThem) {
    const rating::Rating r = rate(bare(rating::Material::Eh, rating::Material::V));
    const std::vector<std::string> expected = {"hardness1", "ra-flank1", "ra-root1", "hardness2",
                                               "ra-flank2", "ra-root2",  "khb",      "nu40"};
    EXPECT_EQ(r.defaulted, expected);
    // Ground case-hardened flanks, hobbed through-hardened ones; Rz = 6·Ra.
    EXPECT_DOUBLE_EQ(r.pinion.rzFlank, 6 * 0.8);
    EXPECT_DOUBLE_EQ(r.wheel.rzFlank, 6 * 1.6);
    EXPECT_DOUBLE_EQ(r.wheel.rzRoot, 6 * 3.2);
    // 700 HV for Eh (its line is flat), the middle of V's MQ line (200…360 HV).
    EXPECT_DOUBLE_EQ(r.pinion.sigmaHlim, 1500);
    EXPECT_DOUBLE_EQ(r.wheel.sigmaHlim, 1.313 * 280 + 373);

    // The defaults are what giving them says.
    rating::Inputs given = bare(rating::Material::Eh, rating::Material::V);
    given.pinion.hardness = 700;
    given.wheel.hardness = 280;
    given.pinion.raFlank = 0.8;
    given.wheel.raFlank = 1.6;
    given.raRoot = 3.2;
    given.nu40 = 100;
    // A centred pinion (s = 0): the span and the shaft do not enter.
    given.mounting = rating::Mounting{123, 0, 45, 1};
    const rating::Rating g = rate(given);
    EXPECT_TRUE(g.defaulted.empty());
    EXPECT_EQ(g.pair.KHbeta, r.pair.KHbeta);
    EXPECT_EQ(g.pinion.SH, r.pinion.SH);
    EXPECT_EQ(g.wheel.SF, r.wheel.SF);
    // The common roughness still sets both gears.
    rating::Inputs common = bare(rating::Material::Eh, rating::Material::V);
    common.raFlank = 1.2;
    const rating::Rating c = rate(common);
    EXPECT_DOUBLE_EQ(c.pinion.rzFlank, 7.2);
    EXPECT_DOUBLE_EQ(c.wheel.rzFlank, 7.2);
}

// Work hardening by ISO 6336-2:2019 Formula (58): the hard pinion's own
// roughness and its ratio to the soft wheel's; ZR by the mean of the two.
TEST(RatingDefaults, RoughnessOfEachGear) {
    rating::Inputs in = bare(rating::Material::Eh, rating::Material::V);
    in.raFlank = 1.6;
    const rating::Rating same = rate(in);
    in.pinion.raFlank = 0.4;
    const rating::Rating smooth = rate(in);
    EXPECT_GT(smooth.wheel.ZW, same.wheel.ZW);
    EXPECT_EQ(smooth.pinion.ZW, 1);
    EXPECT_DOUBLE_EQ(smooth.pinion.rzFlank, 2.4);
    EXPECT_DOUBLE_EQ(smooth.wheel.rzFlank, 9.6);
    // ZR of the mean Rz = 6, as a common Ra of 1.0 gives it.
    rating::Inputs mean = bare(rating::Material::Eh, rating::Material::V);
    mean.raFlank = 1.0;
    EXPECT_DOUBLE_EQ(smooth.pinion.ZR, rate(mean).pinion.ZR);
}

// ISO 6336-1:2019 Formulae (54), (55), (58) and (66), Table 12.
TEST(RatingDefaults, HelixModificationAndMeshMisalignment) {
    using HM = rating::HelixModification;
    rating::Inputs in = bare(rating::Material::Eh, rating::Material::Eh);
    in.mounting = rating::Mounting{200, 30, 40, 2};
    const rating::Rating base = rate(in);
    EXPECT_NEAR(base.pair.fma, std::hypot(base.pinion.fHbeta, base.wheel.fHbeta), 1e-12);
    EXPECT_FALSE(base.pair.fmaGiven);
    const double fsh = base.pair.fsh;
    ASSERT_GT(fsh, 0);
    const double fm = base.pair.Ft * base.pair.KA * base.pair.Kv / 40;
    const double fbxMin =
        std::max(0.005 * fm, 0.5 * std::max(base.pinion.fHbeta, base.wheel.fHbeta));
    const struct {
        HM mod;
        double B1, B2;
    } rows[] = {{HM::none, 1, 1},
                {HM::crowning, 1, 0.5},
                {HM::crowningWithFsh, 0.5, 0.5},
                {HM::correction, 0.1, 1},
                {HM::correctionCrowning, 0.1, 0.5},
                {HM::endRelief, 0.7, 0.7}};
    double previous = 0;
    for (const auto& row : rows) {
        in.helixModification = row.mod;
        const rating::Rating r = rate(in);
        EXPECT_NEAR(r.pair.Fbx, std::max(1.33 * row.B1 * fsh + row.B2 * base.pair.fma, fbxMin),
                    1e-9)
            << row.B1 << " " << row.B2;
        if (row.mod != HM::none) {
            EXPECT_LT(r.pair.KHbeta, base.pair.KHbeta);
        }
        previous = r.pair.KHbeta;
    }
    EXPECT_GT(previous, 1);
    // A verified contact pattern: |1.33·B1·fsh − fHβ5|, no fma.
    in.helixModification = HM::none;
    in.verifiedContact = true;
    in.fma = 500;
    const rating::Rating v = rate(in);
    EXPECT_LT(v.pair.Fbx, base.pair.Fbx);
    EXPECT_GE(v.pair.Fbx, fbxMin);
    // A given fma below Formula (66) is used and said.
    in.verifiedContact = false;
    in.fma = 1;
    const rating::Rating small = rate(in);
    EXPECT_TRUE(small.pair.fmaGiven);
    EXPECT_DOUBLE_EQ(small.pair.fma, 1);
    EXPECT_TRUE(std::any_of(small.checks.begin(), small.checks.end(), [](const rating::Check& c) {
        return c.text.find("должно быть обосновано") != std::string::npos;
    }));
}

TEST(RatingDefaults, MeshForcesAndTheirDirections) {
    rating::Inputs in = bare(rating::Material::Eh, rating::Material::Eh);
    const rating::Rating r = rate(in);
    const rating::Forces& f = r.forces;
    const double dw1 = r.geometry.pinion.dw;
    EXPECT_NEAR(f.Ft, 2000 * 150 / dw1, 1e-9);
    EXPECT_NEAR(f.Fr, f.Ft * std::tan(r.geometry.pair.alphaTw), 1e-9);
    EXPECT_NEAR(f.Fa, f.Ft * std::tan(r.geometry.pair.beta) * dw1 / r.geometry.pinion.d, 1e-9);
    EXPECT_NEAR(f.Fn * f.Fn, f.Ft * f.Ft + f.Fr * f.Fr + f.Fa * f.Fa, 1e-6);
    EXPECT_NE(f.axial.find("на ведущей шестерне направлена от наблюдателя"), std::string::npos)
        << f.axial;
    // Either the hand or the sense of rotation turns it; both keep it.
    in.hand = rating::Hand::left;
    EXPECT_NE(rate(in).forces.axial.find("шестерне направлена к наблюдателю"), std::string::npos);
    in.rotation = rating::Rotation::ccw;
    EXPECT_NE(rate(in).forces.axial.find("шестерне направлена от наблюдателя"), std::string::npos);
    in.wheelDrives = true;  // the wheel is right-hand against a left-hand pinion
    EXPECT_NE(rate(in).forces.axial.find("на ведущем колесе направлена к наблюдателю"),
              std::string::npos);
    in.geometry.beta = 0;
    EXPECT_DOUBLE_EQ(rate(in).forces.Fa, 0);
    // A torque near the double range keeps its normal force finite (the
    // root of the summed squares was infinite).
    in.torque = 9e201;
    const rating::Forces big = rate(in).forces;
    EXPECT_TRUE(std::isfinite(big.Fn)) << big.Fn;
    EXPECT_GE(big.Fn, big.Ft);
}

// Bent both ways: 0.7 of σFlim, and only there.
TEST(RatingDefaults, AlternatingBending) {
    rating::Inputs in = bare(rating::Material::Eh, rating::Material::Eh);
    const rating::Rating one = rate(in);
    in.wheel.alternating = true;
    const rating::Rating both = rate(in);
    EXPECT_DOUBLE_EQ(both.wheel.sigmaFlim, 0.7 * one.wheel.sigmaFlim);
    EXPECT_NEAR(both.wheel.SF, 0.7 * one.wheel.SF, 1e-12);
    EXPECT_EQ(both.pinion.SF, one.pinion.SF);
    EXPECT_EQ(both.wheel.SH, one.wheel.SH);
}

}  // namespace
