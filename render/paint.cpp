#include "render/paint.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "drawing/export.h"

namespace render {
namespace {

const QColor kPinionFill(168, 196, 236);
const QColor kWheelFill(244, 214, 120);
const QColor kOutline(40, 40, 40);
const QColor kCircle(110, 110, 110);
const QColor kActive(200, 30, 30);

QPainterPath polygonPath(const std::vector<drawing::Point>& points) {
    QPainterPath path;
    if (points.empty()) {
        return path;
    }
    path.moveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.lineTo(points[i].x, points[i].y);
    }
    path.closeSubpath();
    return path;
}

QPen cosmetic(const QColor& color, qreal width, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color, width, style);
    pen.setCosmetic(true);
    return pen;
}

Qt::PenStyle circleStyle(drawing::CircleKind kind) {
    switch (kind) {
        case drawing::CircleKind::reference:
            return Qt::DashDotLine;
        case drawing::CircleKind::base:
            return Qt::DotLine;
        case drawing::CircleKind::workingPitch:
            return Qt::DashLine;
        case drawing::CircleKind::tip:
        case drawing::CircleKind::root:
            return Qt::SolidLine;
    }
    return Qt::SolidLine;
}

}  // namespace

bool Visibility::shows(drawing::CircleKind kind) const {
    switch (kind) {
        case drawing::CircleKind::reference:
            return reference;
        case drawing::CircleKind::base:
            return base;
        case drawing::CircleKind::workingPitch:
            return workingPitch;
        case drawing::CircleKind::tip:
            return tip;
        case drawing::CircleKind::root:
            return root;
    }
    return true;
}

QRectF world(const drawing::PairBlank& pair, Framing framing) {
    if (framing == Framing::meshZone) {
        const drawing::LineOfAction l = drawing::lineOfAction(pair);
        const double active = std::hypot(l.end.x - l.start.x, l.end.y - l.start.y);
        // Enough for the active part of the line of action and a tooth each side.
        const double half = std::max(0.7 * active, 2.5 * pair.m);
        return QRectF(l.pitch.x - half, l.pitch.y - half, 2 * half, 2 * half);
    }
    const double r1 = pair.pinion.da / 2, r2 = pair.wheel.da / 2;
    const double left = -r1, right = pair.aw + r2, half = std::max(r1, r2);
    const double margin = 0.03 * (right - left);
    return QRectF(left - margin, -half - margin, right - left + 2 * margin, 2 * (half + margin));
}

void paint(QPainter& painter, const drawing::Scene& scene, const QRectF& target,
           const QRectF& world, const Visibility& visibility) {
    if (world.isEmpty() || target.isEmpty()) {
        return;
    }
    const double scale = std::min(target.width() / world.width(), target.height() / world.height());
    painter.save();
    painter.setClipRect(target);
    painter.setRenderHint(QPainter::Antialiasing);
    // World y up; the device's y runs down.
    QTransform t;
    t.translate(target.center().x(), target.center().y());
    t.scale(scale, -scale);
    t.translate(-world.center().x(), -world.center().y());
    painter.setTransform(t, true);

    for (const drawing::Layer& layer : scene.layers) {
        const bool pinion = layer.name == drawing::kPinionLayer;
        const bool wheel = layer.name == drawing::kWheelLayer;
        for (const auto& outline : layer.outlines) {
            painter.setPen(cosmetic(kOutline, 1));
            painter.setBrush(pinion ? kPinionFill : wheel ? kWheelFill : QColor(Qt::transparent));
            painter.drawPath(polygonPath(outline));
        }
        painter.setBrush(Qt::NoBrush);
        for (const drawing::Circle& c : layer.circles) {
            if (visibility.shows(c.kind)) {
                painter.setPen(cosmetic(kCircle, 0.8, circleStyle(c.kind)));
                painter.drawEllipse(QPointF(c.centre.x, c.centre.y), c.radius, c.radius);
            }
        }
        if (!visibility.lineOfAction) {
            continue;
        }
        for (const drawing::Segment& s : layer.lines) {
            painter.setPen(s.active ? cosmetic(kActive, 2.2) : cosmetic(kActive, 0.8));
            painter.drawLine(QPointF(s.a.x, s.a.y), QPointF(s.b.x, s.b.y));
        }
        QPen dot = cosmetic(kActive, 5);
        dot.setCapStyle(Qt::RoundCap);
        painter.setPen(dot);
        for (const drawing::Point& p : layer.points) {
            painter.drawPoint(QPointF(p.x, p.y));
        }
    }
    painter.restore();
}

QImage image(const drawing::Scene& scene, QSize size, const QRectF& world,
             const Visibility& visibility) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter painter(&img);
    paint(painter, scene, QRectF(QPointF(0, 0), QSizeF(size)), world, visibility);
    painter.end();
    return img;
}

std::optional<std::string> wholePairPng(const drawing::Scene& scene, const drawing::PairBlank& pair,
                                        const Visibility& visibility, int width) {
    const QRectF w = world(pair, Framing::wholePair);
    const int height = std::max(1, static_cast<int>(std::lround(width * w.height() / w.width())));
    const QImage img = image(scene, QSize(width, height), w, visibility);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::optional<std::string> fileBytes(FileFormat format, const drawing::Scene& scene,
                                     const drawing::PairBlank& pair, const Visibility& visibility) {
    switch (format) {
        case FileFormat::svg:
            return drawing::toSvg(scene);
        case FileFormat::dxf:
            return drawing::toDxf(scene);
        case FileFormat::png:
            return wholePairPng(scene, pair, visibility);
    }
    return std::nullopt;
}

}  // namespace render
