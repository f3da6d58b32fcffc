// The two outlines in mesh: at every rotation they touch and never overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/outline.h"
#include "tests/drawing/boost_geometry.h"
#include "tests/drawing/pair_fixture.h"

namespace {

using namespace drawing;
using namespace drawing::test;

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, false, false>;  // counter-clockwise, open
using BMulti = bg::model::multi_polygon<BPolygon>;
using BBox = bg::model::box<BPoint>;

// The part of a gear's outline within the box.
BMulti crop(const std::vector<Point>& pts, const BBox& box) {
    BPolygon poly;
    for (const Point p : pts) {
        bg::append(poly.outer(), BPoint{p.x, p.y});
    }
    BMulti out;
    bg::intersection(poly, box, out);
    return out;
}

TEST(Mesh, OutlinesTouchAndNeverOverlapThroughAPitch) {
    struct Case {
        double m, z1, z2, x1, x2, betaDeg;
    } cases[] = {
        {2.5, 18, 45, 0, 0, 0},    {2.5, 18, 45, 0.3, 0.2, 12.5}, {2, 12, 30, 0.5, -0.3, 0},
        {3, 10, 25, 0.6, 0.4, 20}, {1, 8, 40, 0, 0, 0},           {4, 23, 23, -0.2, 0.4, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "m " << c.m << " z " << c.z1 << "/" << c.z2 << " x "
                                        << c.x1 << "/" << c.x2 << " beta " << c.betaDeg);
        const PairBlank pair = makePair(c.m, c.z1, c.z2, c.x1, c.x2, degrees(c.betaDeg));
        const double tol = 1e-5 * c.m;

        // The lens where the tip circles overlap holds every place the gears
        // could meet.
        const double ra1 = pair.pinion.da / 2;
        const double ra2 = pair.wheel.da / 2;
        const double xc = (pair.aw * pair.aw + ra1 * ra1 - ra2 * ra2) / (2 * pair.aw);
        const double h = std::sqrt(ra1 * ra1 - xc * xc);
        const BBox lens({pair.aw - ra2, -h}, {ra1, h});

        double worstOverlap = 0;
        double worstGap = 0;
        const int steps = 50;
        for (int k = 0; k < steps; ++k) {
            const double rot = 2 * kPi / c.z1 * k / steps;
            const BMulti pinion = crop(outline(pair, Which::pinion, rot, tol), lens);
            const BMulti wheel = crop(outline(pair, Which::wheel, rot, tol), lens);
            BMulti common;
            bg::intersection(pinion, wheel, common);
            worstOverlap = std::max(worstOverlap, bg::area(common));
            worstGap = std::max(worstGap, bg::distance(pinion, wheel));
        }
        EXPECT_LT(worstOverlap, 1e-8 * c.m * c.m);
        EXPECT_LT(worstGap, 1e-4 * c.m);
    }
}

}  // namespace
