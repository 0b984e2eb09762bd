/*
 * Draws a part of a scene into a buffer in memory, as SVG or PNG depending on the path's
 * extension, and passes the finished bytes to WriteFileReplacing in one call. Nothing goes to the
 * path before drawing and encoding are done, so an early failure returns an Error and leaves a
 * file already there as it was.
 */
#include "MapExport.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

#include "config/SafeWrite.h"

namespace kestrane {

namespace {
// Whether path names an SVG file.
bool IsSvgPath(const std::string& path) {
    // A shorter path would make size() - 4 wrap round to a huge offset, and substr would throw.
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".svg";
}

Error exportError(const std::string& path, const std::string& why) {
    Error e;
    e.message = "The map could not be written to " + path + ": " + why;
    e.file = path;
    e.title = "Export Map";
    return e;
}
}  // namespace

Status ExportMapPicture(QGraphicsScene& scene, const QRectF& rect, const std::string& path) {
    if (rect.isEmpty()) return exportError(path, "there is nothing to draw.");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (IsSvgPath(path)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(rect.size().toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), rect.size()));
        svg.setTitle("Zone Map");
        svg.setDescription("Drawn by Kestrane");
        QPainter painter(&svg);
        scene.render(&painter, QRectF(QPointF(0, 0), rect.size()), rect);
        painter.end();
    } else {
        constexpr double kMaxSide = 16384;
        // The cap of 1.0 means a small map is never enlarged. An area of 32768 by 8192 gets scale
        // 0.5 and becomes 16384 by 4096.
        const double scale = std::min(1.0, kMaxSide / std::max(rect.width(), rect.height()));
        // At least one pixel a side, since a QImage with a zero side is null.
        const QSize size(std::max(1, static_cast<int>(std::ceil(rect.width() * scale))),
                         std::max(1, static_cast<int>(std::ceil(rect.height() * scale))));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return exportError(path, "the picture is too large for the memory.");
        // A new QImage holds uninitialised pixels, so it must be filled before anything is drawn.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), rect);
        painter.end();
        if (!image.save(&buffer, "PNG")) return exportError(path, "the picture could not be made.");
    }
    buffer.close();
    return WriteFileReplacing(path, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace kestrane
