#include "geometry/involute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "calc/gear.h"

namespace {

// Units in the last place between two doubles of the same sign.
double ulps(double a, double b) {
    return std::fabs(a - b) / (std::nextafter(std::fabs(b), INFINITY) - std::fabs(b));
}

TEST(Involute, MatchesExtendedPrecisionWhereThatIsExact) {
    // tanl(a) - a in 80-bit arithmetic keeps the double's bits down to about
    // 0.15 rad, where the cancellation still leaves 11 spare bits.
    for (double a = 0.15; a < 1.55; a += 0.0137) {
        const long double ref = std::tan(static_cast<long double>(a)) - a;
        EXPECT_LE(ulps(geometry::involute(a), static_cast<double>(ref)), 2.0) << a;
    }
}

TEST(Involute, SmallAnglesKeepTheirLeadingTerm) {
    // tan a - a = a^3/3 + 2a^5/15 + ...: at 1e-4 the second term is below
    // the last bit, where plain tan(a) - a keeps only eight digits.
    const double a = 1e-4;
    const double ref = a * a * a / 3 + 2 * std::pow(a, 5) / 15;
    EXPECT_LE(ulps(geometry::involute(a), ref), 2.0);
}

TEST(InverseInvolute, RoundTripsToTheLastBitsOverTheWholeRange) {
    for (double a = 1e-4; a < std::numbers::pi / 2; a = a * 1.01 + 1e-4) {
        const auto back = geometry::inverseInvolute(geometry::involute(a));
        ASSERT_TRUE(back) << a;
        EXPECT_LE(ulps(*back, a), 2.0) << a;
    }
}

TEST(InverseInvolute, TheWindowsGridLiesJustBelowIt) {
    for (double t : {1e-6, 0.0149044, 0.05, 0.5, 5.0, 12.0}) {
        const auto exact = geometry::inverseInvolute(t);
        const auto grid = calc::Arcinv(t);
        ASSERT_TRUE(exact && grid) << t;
        EXPECT_LE(*grid, *exact) << t;
        EXPECT_LT(*exact - *grid, 1e-6 + 1e-15) << t;
    }
}

TEST(InverseInvolute, EndsOfTheDomain) {
    EXPECT_EQ(geometry::inverseInvolute(0.0), 0.0);
    EXPECT_FALSE(geometry::inverseInvolute(-1e-300));
    EXPECT_FALSE(geometry::inverseInvolute(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(geometry::inverseInvolute(INFINITY));
    // Beyond the tangent of the double nearest pi/2 (which lies below it)
    // the answer is that double.
    const auto top = geometry::inverseInvolute(1e300);
    ASSERT_TRUE(top);
    EXPECT_EQ(*top, std::numbers::pi / 2);
    EXPECT_GT(std::tan(*top), 0);
}

}  // namespace
