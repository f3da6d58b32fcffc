#pragma once

#include <string>

#include "drawing/scene.h"

namespace drawing {

// The scene as an AutoCAD R12 (AC1009) DXF in millimetres: every layer in
// the layer table, outlines as closed POLYLINEs, circles as CIRCLEs, lines
// as LINEs, points as POINTs, each on its layer.
std::string toDxf(const Scene& scene);

// The scene as a standalone SVG, y up, its viewBox fitting the drawing with
// a margin; sizes are in millimetres. Layer names become element ids as
// they are: plain identifiers such as the ones above.
std::string toSvg(const Scene& scene);

}  // namespace drawing
