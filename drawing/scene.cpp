#include "drawing/scene.h"

#include <algorithm>
#include <cmath>

namespace drawing {

namespace {

const double kAlpha = std::atan(1.0) * 20 / 45;

struct Radii {
    double reference, base, workingPitch;
};

Radii radii(const PairBlank& pair, const GearBlank& g) {
    const double cosb = std::cos(pair.beta);
    const double alphaT = std::atan(std::tan(kAlpha) / cosb);
    const double r = g.z * pair.m / cosb / 2;
    const double zs = pair.pinion.z + pair.wheel.z;
    return {r, r * std::cos(alphaT), pair.aw * g.z / zs};
}

Point along(Point p, Point dir, double t) { return {p.x + t * dir.x, p.y + t * dir.y}; }

}  // namespace

LineOfAction lineOfAction(const PairBlank& pair) {
    const Radii r1 = radii(pair, pair.pinion);
    const Radii r2 = radii(pair, pair.wheel);
    const double cosW = (r1.base + r2.base) / pair.aw;
    const double sinW = std::sqrt(std::max(0.0, 1 - cosW * cosW));
    const Point dir{sinW, cosW};
    LineOfAction l{};
    l.pinionTangent = {r1.base * cosW, -r1.base * sinW};
    l.wheelTangent = {pair.aw - r2.base * cosW, r2.base * sinW};
    l.pitch = {r1.workingPitch, 0};
    const double len = pair.aw * sinW;
    const auto roll = [](double ra, double rb) {
        return std::sqrt(std::max(0.0, ra * ra - rb * rb));
    };
    const double t0 = std::clamp(len - roll(pair.wheel.da / 2, r2.base), 0.0, len);
    const double t1 = std::clamp(roll(pair.pinion.da / 2, r1.base), 0.0, len);
    l.start = along(l.pinionTangent, dir, t0);
    l.end = along(l.pinionTangent, dir, t1);
    return l;
}

Scene makeScene(const PairBlank& pair, double pinionRotation, double tolerance) {
    Scene s;
    Layer pinion{kPinionLayer, {}, {}, {}, {}};
    pinion.outlines.push_back(outline(pair, Which::pinion, pinionRotation, tolerance));
    Layer wheel{kWheelLayer, {}, {}, {}, {}};
    wheel.outlines.push_back(outline(pair, Which::wheel, pinionRotation, tolerance));

    Layer circles{kCirclesLayer, {}, {}, {}, {}};
    for (const Which w : {Which::pinion, Which::wheel}) {
        const GearBlank& g = w == Which::pinion ? pair.pinion : pair.wheel;
        const Radii r = radii(pair, g);
        const Point c = gearCentre(pair, w);
        circles.circles.push_back({c, r.reference, w, CircleKind::reference});
        circles.circles.push_back({c, r.base, w, CircleKind::base});
        circles.circles.push_back({c, r.workingPitch, w, CircleKind::workingPitch});
        circles.circles.push_back({c, g.da / 2, w, CircleKind::tip});
        circles.circles.push_back({c, g.df / 2, w, CircleKind::root});
    }

    const LineOfAction l = lineOfAction(pair);
    Layer action{kLineOfActionLayer, {}, {}, {}, {}};
    action.lines.push_back({l.pinionTangent, l.wheelTangent, false});
    action.lines.push_back({l.start, l.end, true});
    action.points = {l.pitch, l.start, l.end};

    s.layers = {std::move(pinion), std::move(wheel), std::move(circles), std::move(action)};
    return s;
}

Scene makeScene(const PairBlank& pair, double pinionRotation) {
    return makeScene(pair, pinionRotation, defaultTolerance(pair.m));
}

}  // namespace drawing
