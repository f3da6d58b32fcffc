#include "calc/sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "calc/gear.h"

namespace {

const double alfa0 = std::atan(1.0) * 20 / 45;
const double bet15 = 15 * std::atan(1.0) / 45;
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Xsum, SumOfShiftCoefficientsForTheCenterDistance) {
    struct Case {
        double z1, z2, aw, bet, m, expected, tol;
    } cases[] = {
        {20, 40, 60, 0, 2, 0, 1e-12},
        {20, 40, 61, 0, 2, 0.52977, 5e-6},
        {20, 40, 61.474, 0, 2, 0.80016, 5e-6},
        {20, 40, 63.601, bet15, 2, 0.80025, 5e-6},
        // The arc cosine is exact where the search of aw is cut to its grid.
        {20, 40, calc::aw(20, 40, 2, 0, 0.5, 0.3, alfa0).value(), 0, 2, 0.799999, 5e-7},
        {20, 40, calc::aw(20, 40, 2, 0, 0, 0, alfa0).value(), 0, 2, -0.0000093, 5e-8},
        {20, -20, 60, 0, 2, 0, 0},
        {20, 40, 56.3816, 0, 2, -1.228, 5e-4},
    };
    for (const auto& c : cases) {
        const calc::Result r = calc::xsum(c.z1, c.z2, c.aw, c.bet, c.m, alfa0);
        ASSERT_TRUE(r) << c.aw;
        EXPECT_NEAR(r.value(), c.expected, c.tol) << c.aw;
    }
    EXPECT_LT(calc::xsum(20, 40, 61.473729793964509, 0, 2, alfa0).value(), 0.8);
}

TEST(Xsum, NoResultOutsideTheArcCosineOrForNonNumbers) {
    struct Case {
        double z1, z2, aw, bet, m;
        calc::Fault fault;
    } cases[] = {
        {20, 40, 0, 0, 2, calc::Fault::zeroCenterDistance},
        {20, 40, 56.3815, 0, 2, calc::Fault::centerDistanceTooSmall},
        {20, 40, 10, 0, 2, calc::Fault::centerDistanceTooSmall},
        {20, 40, -56.3815, 0, 2, calc::Fault::signMismatch},
        {20, 40, 60, 0, -3, calc::Fault::signMismatch},
        {20, 40, inf, 0, 2, calc::Fault::notFinite},
        {nan, 40, 60, 0, 2, calc::Fault::notFinite},
        {20, 40, 60, nan, 2, calc::Fault::notFinite},
        {20, 40, 60, 0, -inf, calc::Fault::notFinite},
        {1e300, 40, 60, 0, 1e300, calc::Fault::notFinite},
    };
    for (const auto& c : cases) {
        const calc::Result r = calc::xsum(c.z1, c.z2, c.aw, c.bet, c.m, alfa0);
        ASSERT_FALSE(r) << c.aw << " " << c.m;
        EXPECT_EQ(r.fault(), c.fault) << c.aw << " " << c.m;
    }
}

TEST(TrialCenterDistance, LiesJustBelowTheExactDistanceWithoutShift) {
    EXPECT_NEAR(calc::trialCenterDistance(60, 0, 0, alfa0, 2).value(), 59.99998, 5e-6);
    EXPECT_LT(calc::trialCenterDistance(60, 0, 0, alfa0, 2).value(), 60);
    EXPECT_NEAR(calc::trialCenterDistance(60, bet15, 0, alfa0, 2).value(), 62.11656, 5e-6);
    EXPECT_NEAR(calc::trialCenterDistance(60, 0, 0.5, alfa0, 2).value(), 60.94651, 5e-6);
    EXPECT_NEAR(calc::trialCenterDistance(60.1, 0, 0.5, alfa0, 2).value(), 61.04658, 5e-6);
}

// The results are compared bit for bit: they carry the error of the repeated
// additions of 0.1.
TEST(Zsum, SearchesWholeSumsThenTenths) {
    struct Case {
        double aw, bet, xsi, m, expected, lastTrial;
    } cases[] = {
        {60, 0, 0, 2, 60, 60.1},
        {60.05, 0, 0, 2, 60, 60.1},
        {60.1, 0, 0, 2, 60.1, 60.2},
        {59.99999, 0, 0, 2, 60, 60.1},
        {59.99997, 0, 0, 2, 59.900000000000013, 60.000000000000014},
        {62.117, bet15, 0, 2, 60, 60.1},
        {62.116, bet15, 0, 2, 59.900000000000013, 60.000000000000014},
        {61, 0, 0.5, 2, 60, 60.1},
        {60.9, 0, 0.5, 2, 59.900000000000013, 60.000000000000014},
        {100, 0, -0.4, 2.5, 80.79999999999995, 80.899999999999949},
        {60.5, 0, 0, 2, 60.500000000000007, 60.600000000000009},
        // Never below 5, though 5 itself is never tried.
        {5, 0, 0, 2, 5, 5.1},
        {-3, 0, 0, 2, 5, 5.1},
        {-1e9, 0, 0, -2, 5, 5.1},
    };
    for (const auto& c : cases) {
        for (double entry : {0.0, 1e9, nan}) {
            double zsi = entry;
            const calc::Result r = calc::zsum(zsi, c.aw, c.bet, c.xsi, alfa0, c.m);
            ASSERT_TRUE(r) << c.aw;
            EXPECT_EQ(r.value(), c.expected) << c.aw;
            EXPECT_EQ(zsi, c.lastTrial) << c.aw;
        }
    }
}

TEST(Zsum, NonNumbersAndUnreachableWorkingAnglesHaveNoResult) {
    struct Case {
        double aw, bet, xsi, m;
        calc::Fault fault;
    } cases[] = {
        {nan, 0, 0, 2, calc::Fault::notFinite},
        {inf, 0, 0, 2, calc::Fault::notFinite},
        {-inf, 0, 0, 2, calc::Fault::notFinite},
        {60, nan, 0, 2, calc::Fault::notFinite},
        {60, 0, inf, 2, calc::Fault::notFinite},
        {60, 0, 0, nan, calc::Fault::notFinite},
        // The first trial, 6, already needs a working angle past 90 degrees.
        {60, 0, 1000, 2, calc::Fault::noWorkingAngle},
    };
    for (const auto& c : cases) {
        double zsi = 0;
        const calc::Result r = calc::zsum(zsi, c.aw, c.bet, c.xsi, alfa0, c.m);
        ASSERT_FALSE(r) << c.aw << " " << c.xsi << " " << c.m;
        EXPECT_EQ(r.fault(), c.fault) << c.aw << " " << c.xsi << " " << c.m;
    }
}

// Each of these would try close to a million whole sums one by one.
TEST(Zsum, EndsAtTheBoundButServesEverySumBelowIt) {
    double zsi = 0;
    const calc::Result none = calc::zsum(zsi, 0, 0, 0, alfa0, 0);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.fault(), calc::Fault::teethSumNotFound);

    const double aw = 999999.5;
    const calc::Result r = calc::zsum(zsi, aw, 0, 0, alfa0, 2);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r.value(), 999999.8, 1e-6);
    EXPECT_LE(calc::trialCenterDistance(r.value(), 0, 0, alfa0, 2).value(), aw);
    EXPECT_GT(calc::trialCenterDistance(zsi, 0, 0, alfa0, 2).value(), aw);
}

// Skipping whole sums must never change the outcome: the same result or
// fault, to the last bit, and the same last trial left in zsi.
void expectSameAsEveryTrial(double aw, double bet, double xsi, double m) {
    double fastZsi = -1;
    double plainZsi = -2;
    const calc::Result fast = calc::zsum(fastZsi, aw, bet, xsi, alfa0, m);
    const calc::Result plain = calc::zsumEveryTrial(plainZsi, aw, bet, xsi, alfa0, m);
    const auto where = ::testing::Message() << std::hexfloat << "aw " << aw << " bet " << bet
                                            << " xsi " << xsi << " m " << m;
    ASSERT_EQ(fast.ok(), plain.ok()) << where;
    if (fast) {
        EXPECT_EQ(fast.value(), plain.value()) << where;
    } else {
        EXPECT_EQ(fast.fault(), plain.fault()) << where;
    }
    EXPECT_EQ(fastZsi, plainZsi) << where;
}

TEST(Zsum, SkippingMatchesTryingEverySum) {
    std::mt19937_64 rng(81852);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<>(lo, hi)(rng);
    };
    auto pick = [&](int n) { return std::uniform_int_distribution<>(0, n - 1)(rng); };
    const double deg = std::atan(1.0) / 45;
    for (int k = 0; k < 3000; ++k) {
        const double m = uniform(0.1, 20);
        double bet = pick(3) == 0 ? 0 : uniform(0, 45) * deg;
        if (pick(20) == 0) {
            bet = uniform(80, 89.9) * deg;
        }
        double xsi = uniform(-2, 3);
        switch (pick(6)) {
            case 0:
                xsi = 0;
                break;
            case 1:
                xsi = uniform(-1e-6, 1e-6);
                break;
            case 2:
                xsi = -uniform(5, 60);  // negative targets for the small sums
                break;
            default:
                break;
        }
        // A center distance near that of some sum up to a few thousand, at
        // times exactly the distance of one trial or a neighbour of it.
        const double s = std::round(uniform(6, pick(4) == 0 ? 3000 : 300)) + 0.1 * pick(10);
        const calc::Result a = calc::trialCenterDistance(s, bet, xsi, alfa0, m);
        double aw = a ? a.value() : uniform(-10, 1000);
        switch (pick(4)) {
            case 0:
                aw = std::nextafter(aw, inf);
                break;
            case 1:
                aw = std::nextafter(aw, -inf);
                break;
            case 2:
                aw = aw * uniform(0.99, 1.01);
                break;
            default:
                break;
        }
        expectSameAsEveryTrial(aw, bet, xsi, m);
        if (HasFatalFailure() || HasFailure()) {
            return;
        }
    }
}

TEST(Zsum, SkippingMatchesTryingEverySumForLargeSums) {
    const struct {
        double aw, bet, xsi, m;
    } cases[] = {
        {100000, 0, 0, 0.2},
        {43210.5, 0.3, 0.75, 1.25},
        {30000, 0, -1000, 1},  // negative working-angle targets up to ~49000
        {24700, 0, -1000, 1},
        {999999.5, 0, 0, 2},
        // Searches that run to the bound.
        {1e9, 0.2, 0.4, 1},
        {0, 0, 0, 0},
        {5, 0, 0.5, -2},
        {500, 1.7, 0.3, 2},  // helix angle past 90 degrees
        {-3, 1.7, -0.3, -2},
    };
    for (const auto& c : cases) {
        expectSameAsEveryTrial(c.aw, c.bet, c.xsi, c.m);
    }
}

}  // namespace
