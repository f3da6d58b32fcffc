#include "calc/helix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "calc/gear.h"

namespace {

const double alfa0 = std::atan(1.0) * 20 / 45;
const double arcSecond = std::atan(1.0) / 45 / 3600;

// The helix angle that gives exactly aw, with the exact inverse involute in
// place of the grid search: the answer ugol approximates.
double exactHelixAngle(double zsi, double aw, double xsi, double m) {
    auto exactArcinv = [](double target) {
        double a = 0.5;
        for (int i = 0; i < 40; ++i) {
            a -= (std::tan(a) - a - target) / (std::tan(a) * std::tan(a));
        }
        return a;
    };
    auto centerDistance = [&](double bet) {
        const double alfat = std::atan(std::tan(alfa0) / std::cos(bet));
        const double alfatw =
            exactArcinv(2 * xsi * std::tan(alfa0) / zsi + std::tan(alfat) - alfat);
        return zsi * m * std::cos(alfat) / (2 * std::cos(bet) * std::cos(alfatw));
    };
    double lo = 0, hi = 1.2;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (centerDistance(mid) < aw ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

TEST(Ugol, ClosedFormAndPasses) {
    // The expected angles to the digits shown, within half their last digit.
    struct Case {
        double xsi, aw, expected, tol;
        bool warns;
    } cases[] = {
        {0, 62, 0.2546881, 5e-8, false},
        {0, 100, 0.9272952, 5e-8, false},
        {0, 60, 0, 0, false},
        {0, 59, 0, 0, true},
        {0, 1e-300, 0, 0, true},
        // Below the cut-off of the passes, but the closed form keeps it.
        {0, 60.00001, 0.000577, 5e-7, false},
        {0.5, 62, 0.1858327, 5e-8, false},
        {0.5, 61, 0.0421703, 5e-8, false},
        {-0.5, 62, 0.3130594, 5e-8, false},
        {0.5, 60.947, 0.00405, 5e-6, false},
        {0.5, 60.94651, 0, 0, false},
    };
    for (const auto& c : cases) {
        bool warned = false;
        const calc::Result r = calc::ugol(60, c.aw, c.xsi, alfa0, 2, warned);
        ASSERT_TRUE(r) << c.xsi << ' ' << c.aw;
        EXPECT_NEAR(r.value(), c.expected, c.tol) << c.xsi << ' ' << c.aw;
        EXPECT_EQ(warned, c.warns) << c.aw;
    }
    bool warned = false;
    EXPECT_EQ(calc::ugol(60, 60, 0, alfa0, 2, warned).value(), 0.0);
    EXPECT_EQ(calc::ugol(60, 60.94651, 0.5, alfa0, 2, warned).value(), 0.0);
    EXPECT_GT(calc::ugol(60, 60.947, 0.5, alfa0, 2, warned).value(), 1e-3);
}

TEST(Ugol, NoResultGivesNoWarning) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double zsi, aw, xsi, m;
        calc::Fault fault;
    } cases[] = {
        {60, 60.5, 0.5, 2, calc::Fault::needLargerCenterDistance},
        {60, 58.9, -0.5, 2, calc::Fault::needLargerCenterDistance},
        {60, 0, 0, 2, calc::Fault::zeroCenterDistance},
        {60, -0.0, 0.5, 2, calc::Fault::zeroCenterDistance},
        {0, 62, 0.5, 2, calc::Fault::zeroTeethSum},
        {60, -60, 0, 2, calc::Fault::signMismatch},
        {60, 50, 0, -2, calc::Fault::signMismatch},
        {60, -50, 0.5, 2, calc::Fault::signMismatch},
        {60, 62, 10000, 2, calc::Fault::noWorkingAngle},
        {60, inf, 0, 2, calc::Fault::notFinite},
        {60, 62, nan, 2, calc::Fault::notFinite},
        {inf, 62, 0.5, 2, calc::Fault::notFinite},
        {60, 62, 0, -inf, calc::Fault::notFinite},
        // Both products overflow: inf / inf.
        {1e300, 1e308, 0, 1e300, calc::Fault::notFinite},
    };
    for (const auto& c : cases) {
        bool warned = false;
        const calc::Result r = calc::ugol(c.zsi, c.aw, c.xsi, alfa0, c.m, warned);
        ASSERT_FALSE(r) << c.zsi << ' ' << c.aw << ' ' << c.xsi << ' ' << c.m;
        EXPECT_EQ(r.fault(), c.fault) << c.zsi << ' ' << c.aw << ' ' << c.xsi << ' ' << c.m;
        EXPECT_FALSE(warned);
    }
}

// The working angle jumps on its 0.000001 rad grid, and for this pair the
// estimates go round a cycle about 1e-6 rad wide instead of settling.
TEST(Ugol, CyclingPairEndsNearTheExactAngle) {
    bool warned = false;
    const calc::Result r = calc::ugol(146, 457.43, 0.382, alfa0, 6, warned);
    ASSERT_TRUE(r);
    const double exact = exactHelixAngle(146, 457.43, 0.382, 6);
    EXPECT_NEAR(exact, (15 + 47 / 60.0 + 25 / 3600.0) * std::atan(1.0) / 45, arcSecond);
    EXPECT_NEAR(r.value(), exact, arcSecond);
    EXPECT_FALSE(warned);
}

// Ordinary shifted helical pairs with the center distance shown for a helix
// angle in whole minutes; about one in eight of them goes round a cycle.
// Every call ends and lands within a second of arc of the exact angle.
TEST(Ugol, OrdinaryPairsEndWithinASecondOfArc) {
    std::mt19937_64 rng(146457);
    std::uniform_int_distribution<int> teeth(12, 150);
    std::uniform_real_distribution<double> shift(-0.5, 1.0);
    std::uniform_int_distribution<int> minutes(8 * 60, 35 * 60);
    const double modules[] = {1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
    std::uniform_int_distribution<int> module(0, std::size(modules) - 1);
    for (int k = 0; k < 2000; ++k) {
        const double z1 = teeth(rng), z2 = teeth(rng), m = modules[module(rng)];
        const double x1 = shift(rng), x2 = shift(rng);
        const double bet = minutes(rng) / 60.0 * std::atan(1.0) / 45;
        if (x1 + x2 == 0) {
            continue;
        }
        const double aw =
            std::floor(calc::aw(z1, z2, m, bet, x1, x2, alfa0).value() * 1000 + 0.5) / 1000;
        bool warned = false;
        const calc::Result r = calc::ugol(z1 + z2, aw, x1 + x2, alfa0, m, warned);
        ASSERT_TRUE(r) << z1 << ' ' << z2 << ' ' << m << ' ' << x1 << ' ' << x2 << ' ' << aw;
        EXPECT_NEAR(r.value(), exactHelixAngle(z1 + z2, aw, x1 + x2, m), arcSecond)
            << z1 << ' ' << z2 << ' ' << m << ' ' << x1 << ' ' << x2 << ' ' << aw;
    }
}

// Passes that end, within 1e-15 of the pass before or on a repeat, give
// their own estimate, bit for bit, however far it lies from the root.
TEST(Ugol, PassesThatEndKeepTheirEstimate) {
    struct Case {
        double zsi, aw, xsi, m, angle;
    } cases[] = {
        // Settles at pass 13.
        {63, 81.852, 0.5, 2.5, 0x1.bed4aa091377p-3},
        // A cycle of two.
        {148, 603.942, 0.30808452970769284, 8, 0x1.6cb611152f868p-3},
        {146, 457.43, 0.382, 6, 0x1.1a350f888142cp-2},
        // Negative working-angle targets on the way: the estimate that
        // repeats gives a center distance 0.1 mm short.
        {41, 158.646, -0.92, 8, 0x1.044f9394a7b18p-2},
        {38, 109.821, -0.84, 6, 0x1.d81a57c16d28p-3},
    };
    for (const auto& c : cases) {
        bool warned = false;
        const calc::Result r = calc::ugol(c.zsi, c.aw, c.xsi, alfa0, c.m, warned);
        ASSERT_TRUE(r) << c.zsi << ' ' << c.aw;
        EXPECT_EQ(r.value(), c.angle) << c.zsi << ' ' << c.aw;
    }
}

// What the window does with a helix angle: writes it truncated to whole
// seconds, and the center distance command reads it back from them.
double writtenAngle(double bet) {
    const double g = (bet / std::atan(1.0)) * 45;
    const double D = std::trunc(g);
    const double q = (g - D) * 60;
    const double M = std::trunc(q);
    const double S = std::floor((q - M) * 60);
    return ((D + M / 60) + S / 3600) * std::atan(1.0) / 45;
}

double round3(double v) { return std::floor(v * 1000 + 0.5) / 1000; }

// Slowly damped oscillations reach the cap of the passes far from the
// angle, and a pass may overshoot out of the arc cosine's range although an
// angle exists; the bisection then finds it.
TEST(Ugol, UnsettledPassesGiveBackTheCenterDistance) {
    struct Case {
        double z1, z2, m, x1, aw;
    } cases[] = {
        {17, 25, 8, -0.9, 160.252},
        {17, 17, 4, -0.7, 64.08},
        {15, 27, 3, -0.86, 59.221},
    };
    for (const auto& c : cases) {
        bool warned = false;
        const calc::Result r = calc::ugol(c.z1 + c.z2, c.aw, c.x1, alfa0, c.m, warned);
        ASSERT_TRUE(r) << c.aw;
        const double back =
            calc::aw(c.z1, c.z2, c.m, writtenAngle(r.value()), c.x1, 0, alfa0).value();
        EXPECT_EQ(round3(back), c.aw);
    }
}

// Pressing the helix angle and then the center distance gives the center
// distance back within the three-decimal rounding and what a second of arc
// changes it. The working angle's grid makes the relation a staircase, and
// an estimate the passes end on may sit on the step beside the one aw falls
// in, so the second of arc counts on either side of the written one.
TEST(Ugol, ShiftedHelicalPairsRoundTripThroughTheWindow) {
    std::mt19937_64 rng(160252);
    const double modules[] = {1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
    std::uniform_int_distribution<int> module(0, std::size(modules) - 1);
    struct Population {
        int count, teethLo, teethHi;
        double shiftLo, shiftHi, degreesLo, degreesHi;
        bool bothShifted;
    } populations[] = {
        // Ordinary designs.
        {2000, 12, 150, -0.5, 1.0, 8, 35, true},
        // Few teeth, the pinion strongly shifted down, small angles: where
        // the passes oscillate for longest.
        {3000, 12, 40, -1.0, -0.4, 0.5, 15, false},
    };
    for (const auto& p : populations) {
        std::uniform_int_distribution<int> teeth(p.teethLo, p.teethHi);
        std::uniform_int_distribution<int> shift(std::lround(p.shiftLo * 100),
                                                 std::lround(p.shiftHi * 100));
        std::uniform_int_distribution<int> minutes(p.degreesLo * 60, p.degreesHi * 60);
        for (int k = 0; k < p.count; ++k) {
            const double z1 = teeth(rng), z2 = teeth(rng), m = modules[module(rng)];
            const double x1 = shift(rng) / 100.0, x2 = p.bothShifted ? shift(rng) / 100.0 : 0;
            const double bet = minutes(rng) / 60.0 * std::atan(1.0) / 45;
            if (x1 + x2 == 0) {
                continue;
            }
            const double aw = round3(calc::aw(z1, z2, m, bet, x1, x2, alfa0).value());
            bool warned = false;
            const calc::Result r = calc::ugol(z1 + z2, aw, x1 + x2, alfa0, m, warned);
            ASSERT_TRUE(r) << z1 << ' ' << z2 << ' ' << m << ' ' << x1 << ' ' << x2 << ' ' << aw;
            const double b = writtenAngle(r.value());
            auto at = [&](double seconds) {
                return calc::aw(z1, z2, m, b + seconds * arcSecond, x1, x2, alfa0).value();
            };
            const double spread =
                std::max({at(-1), at(0), at(1), at(2)}) - std::min({at(-1), at(0), at(1), at(2)});
            EXPECT_LE(std::abs(round3(at(0)) - aw), 0.0005 + spread + 1e-9)
                << z1 << ' ' << z2 << ' ' << m << ' ' << x1 << ' ' << x2 << ' ' << aw;
        }
    }
}

// Whatever the fields hold, a call ends with an angle from 0 to pi or a
// fault; only the closed form warns, and then returns 0.
TEST(Ugol, AnyInputEnds) {
    std::mt19937_64 rng(59);
    std::uniform_real_distribution<double> exponent(-8, 8);
    std::uniform_int_distribution<int> sign(0, 2);
    auto wild = [&] {
        const int s = sign(rng);
        return s == 0 ? 0.0 : (s == 1 ? 1 : -1) * std::pow(10.0, exponent(rng));
    };
    for (int k = 0; k < 20000; ++k) {
        const double zsi = wild(), aw = wild(), xsi = wild(), m = wild();
        bool warned = false;
        const calc::Result r = calc::ugol(zsi, aw, xsi, alfa0, m, warned);
        if (r) {
            EXPECT_GE(r.value(), 0) << zsi << ' ' << aw << ' ' << xsi << ' ' << m;
            EXPECT_LE(r.value(), std::acos(-1.0)) << zsi << ' ' << aw << ' ' << xsi << ' ' << m;
        }
        EXPECT_TRUE(!warned || xsi == 0);
        if (warned) {
            EXPECT_EQ(r ? r.value() : -1, 0.0);
        }
    }
}

}  // namespace
