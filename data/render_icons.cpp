// Draws the hicolor theme icons at build time: 32 x 32 from the window's own
// XPM, every other size from the scalable drawing.
//
// render_icons SVG OUTDIR SIZE...  writes OUTDIR/NxN/apps/gearcalc.png

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

#include "ui/gears.xpm"

namespace {

QImage draw(QSvgRenderer& svg, int size) {
    if (size == 32) {
        return QImage(gears_xpm).convertToFormat(QImage::Format_ARGB32);
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SVG OUTDIR SIZE...\n", argv[0]);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString dir =
            QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        const QImage image = draw(svg, size);
        if (size <= 0 || image.size() != QSize(size, size) || !QDir().mkpath(dir) ||
            !image.save(dir + QStringLiteral("/gearcalc.png"))) {
            std::fprintf(stderr, "%s: cannot write the %s px icon\n", argv[0], argv[i]);
            return 1;
        }
    }
    return 0;
}
