#include "calc/gear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

const double alfa0 = std::atan(1.0) * 20 / 45;
const double bet15 = 15 * std::atan(1.0) / 45;

TEST(Arcinv, WalksDownToTheGridBelowTheExactInverse) {
    EXPECT_EQ(alfa0, 0.3490658503988659);
    EXPECT_NEAR(calc::inv(alfa0), 0.0149044, 5e-8);
    const auto r = calc::Arcinv(calc::inv(alfa0));
    ASSERT_TRUE(r);
    EXPECT_NEAR(*r, 0.349065, 1e-12);
    EXPECT_LT(*r, alfa0);
}

TEST(Arcinv, TargetsAtAndBelowZero) {
    struct Case {
        double target, expected;
    } cases[] = {
        {0.0, -0.000001},
        {-0.0001, -0.066904},
        {-0.001, -0.111111},
        {-1e300, -0.111111},
        {-std::numeric_limits<double>::infinity(), -0.111111},
    };
    for (const auto& c : cases) {
        const auto r = calc::Arcinv(c.target);
        ASSERT_TRUE(r) << c.target;
        EXPECT_NEAR(*r, c.expected, 1e-12) << c.target;
    }
}

TEST(Arcinv, HasNoResultPastThePoleOrForNonNumbers) {
    for (double target : {12.7, 1e6, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(calc::Arcinv(target)) << target;
    }
    EXPECT_TRUE(calc::Arcinv(calc::inv(1.5)));
}

// Over the whole served range the result is the exact inverse cut down to
// the 0.000001 grid, strictly below it.
TEST(Arcinv, BracketsTheExactInverseOnItsGrid) {
    std::mt19937_64 rng(20021603);
    std::uniform_real_distribution<double> angle(-0.111, 1.4999);
    for (int k = 0; k < 20000; ++k) {
        const double a = calc::inv(angle(rng));
        const auto r = calc::Arcinv(a);
        ASSERT_TRUE(r) << a;
        const double tol = 1e-12 * (1 + std::abs(a));
        EXPECT_LT(calc::inv(*r), a + tol) << a;
        EXPECT_GE(calc::inv(*r + 0.000001), a - tol) << a;
    }
}

TEST(SharedAngles, TransverseAndArcCosine) {
    EXPECT_EQ(calc::transverseAngle(alfa0, 0), alfa0);
    EXPECT_NEAR(calc::transverseAngle(alfa0, bet15), 0.3603563, 5e-8);
    for (double X : {-0.9, -0.3, 0.0, 0.5, 0.93969262}) {
        EXPECT_NEAR(calc::acosByAtn(X), std::acos(X), 1e-15) << X;
    }
}

TEST(CenterDistanceAndModule, KnownPairsAndTheWayBack) {
    struct Case {
        double z1, z2, m, bet, x1, x2, expected;
    } cases[] = {
        {20, 40, 2, 0, 0, 0, 59.99998},
        {20, 40, 2, 0, 0.5, 0.3, 61.47373},
        {20, 40, 2, bet15, 0, 0, 62.11656},
        {20, 40, 2, bet15, 0.5, 0.3, 63.60057},
        {18, 45, 2.5, 12.5 * std::atan(1.0) / 45, 0.3, 0.2, 81.852},
    };
    for (const auto& c : cases) {
        const calc::Result a = calc::aw(c.z1, c.z2, c.m, c.bet, c.x1, c.x2, alfa0);
        ASSERT_TRUE(a);
        EXPECT_NEAR(a.value(), c.expected, 5e-4) << c.expected;
        EXPECT_NEAR(a.value(), c.expected, c.expected == 81.852 ? 5e-4 : 5e-6);
        const calc::Result m = calc::modul(c.z1, c.z2, a.value(), c.bet, c.x1, c.x2, alfa0);
        ASSERT_TRUE(m);
        EXPECT_NEAR(m.value(), c.m, 4 * std::numeric_limits<double>::epsilon() * c.m);
    }
    const calc::Result a = calc::aw(20, 40, 2, 0, 0, 0, alfa0);
    EXPECT_LT(a.value(), 60);
    EXPECT_NEAR(a.value(), 59.9999814, 1e-7);
    EXPECT_NEAR(calc::modul(20, 40, 60, 0, 0, 0, alfa0).value(), 2.0000006, 1e-7);
}

TEST(CenterDistanceAndModule, NoResult) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double z1, z2, mOrAw, x1, x2;
        calc::Fault fault;
    } cases[] = {
        {20, -20, 2, 0, 0, calc::Fault::zeroTeethSum},
        {0, 0, 2, 0.5, 0, calc::Fault::zeroTeethSum},
        {0, -0.0, 2, -0.5, 0, calc::Fault::zeroTeethSum},
        {20, 40, 2, 10000, 0, calc::Fault::noWorkingAngle},
        {20, 40, inf, 0, 0, calc::Fault::notFinite},
        {20, 40, 1e308, 1e308, 0, calc::Fault::noWorkingAngle},
    };
    for (const auto& c : cases) {
        const calc::Result a = calc::aw(c.z1, c.z2, c.mOrAw, 0, c.x1, c.x2, alfa0);
        const calc::Result m = calc::modul(c.z1, c.z2, c.mOrAw, 0, c.x1, c.x2, alfa0);
        ASSERT_FALSE(a);
        ASSERT_FALSE(m);
        EXPECT_EQ(a.fault(), c.fault);
        EXPECT_EQ(m.fault(), c.fault);
        EXPECT_THROW((void)a.value(), std::logic_error);
    }
    // A finite result that overflows on the way out.
    EXPECT_EQ(calc::aw(1e300, 1e300, 1e300, 0, 0, 0, alfa0).fault(), calc::Fault::notFinite);
}

}  // namespace
