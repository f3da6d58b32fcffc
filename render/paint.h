#pragma once

#include <QImage>
#include <QRectF>
#include <optional>
#include <string>

#include "drawing/scene.h"

class QPainter;

// The drawing of the pair on a Qt paint device: the window, PNG files, the
// PDF report. Qt Gui only, no widgets, no display.
namespace render {

// What is drawn besides the two outlines.
struct Visibility {
    bool reference = true;
    bool base = true;
    bool workingPitch = true;
    bool tip = true;
    bool root = true;
    bool lineOfAction = true;

    bool shows(drawing::CircleKind kind) const;
};

enum class Framing {
    wholePair,  // both gears whole
    meshZone,   // magnified around the pitch point
};

// The part of the drawing's plane (mm, y up) that a framing shows.
QRectF world(const drawing::PairBlank& pair, Framing framing);

// Paints the scene so that `world` fills `target` (device coordinates),
// keeping the aspect ratio and centred. Lines keep their width in device
// pixels, so the picture stays sharp at any scale.
void paint(QPainter& painter, const drawing::Scene& scene, const QRectF& target,
           const QRectF& world, const Visibility& visibility);

// The scene as an image of `size` pixels on white.
QImage image(const drawing::Scene& scene, QSize size, const QRectF& world,
             const Visibility& visibility);

// The width of an exported PNG, in pixels.
inline constexpr int kPngWidth = 1600;

// The whole pair as PNG bytes, `width` pixels wide and as high as the
// framing needs; none when Qt cannot encode it.
std::optional<std::string> wholePairPng(const drawing::Scene& scene, const drawing::PairBlank& pair,
                                        const Visibility& visibility, int width = kPngWidth);

enum class FileFormat { svg, png, dxf };

// The picture as a file of this format: the scene's SVG or DXF, or the
// whole pair as a PNG. None when the PNG cannot be encoded.
std::optional<std::string> fileBytes(FileFormat format, const drawing::Scene& scene,
                                     const drawing::PairBlank& pair, const Visibility& visibility);

}  // namespace render
