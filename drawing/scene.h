#pragma once

#include <string>
#include <vector>

#include "drawing/outline.h"

// What a drawing of the pair shows, without saying how: layers of closed
// outlines, circles, lines and marked points, in millimetres, y up. The
// exports and the screens draw from it.
namespace drawing {

enum class CircleKind { reference, base, workingPitch, tip, root };

struct Circle {
    Point centre;
    double radius;
    Which gear;
    CircleKind kind;
};

struct Segment {
    Point a;
    Point b;
    bool active;  // the active part of the line of action
};

struct Layer {
    std::string name;
    std::vector<std::vector<Point>> outlines;  // closed, first point not repeated
    std::vector<Circle> circles;
    std::vector<Segment> lines;
    std::vector<Point> points;
};

struct Scene {
    std::vector<Layer> layers;
};

// Layer names, as CAD programs see them.
inline constexpr const char* kPinionLayer = "PINION";
inline constexpr const char* kWheelLayer = "WHEEL";
inline constexpr const char* kCirclesLayer = "CIRCLES";
inline constexpr const char* kLineOfActionLayer = "LINE_OF_ACTION";

// The line of action of the pinion driving counter-clockwise: from its
// tangent point on the pinion's base circle to that on the wheel's. Contact
// runs along it from where it meets the wheel's tip circle to where it meets
// the pinion's (clamped to the tangent points).
struct LineOfAction {
    Point pinionTangent;
    Point wheelTangent;
    Point start;  // on the wheel's tip circle
    Point end;    // on the pinion's tip circle
    Point pitch;  // the pitch point
};

LineOfAction lineOfAction(const PairBlank& pair);

// Layers PINION and WHEEL with one outline each, CIRCLES with the reference,
// base, working pitch, tip and root circles of both gears, LINE_OF_ACTION
// with the whole line and its active part as lines and the pitch point and
// the ends of the active part as points.
Scene makeScene(const PairBlank& pair, double pinionRotation, double tolerance);
Scene makeScene(const PairBlank& pair, double pinionRotation);

}  // namespace drawing
