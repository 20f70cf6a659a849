/*
 * Finds the handheld's pictures in compiled-in Qt resources by number. Every path look-up first
 * makes sure the resource bundles are registered. loadImageList turns a horizontal strip into
 * equal-sized pixmaps, with the magenta key made transparent.
 */
#include "handheld/resources/ResourceIds.h"

#include <QBitmap>
#include <QFile>
#include <QImage>

// The resources are compiled into a static library: register them before the first look-up,
// whichever program links them.
static void registerPictures() {
    // A function-local static initialises once, so the two bundles are registered on the first
    // look-up only.
    static const bool registered = [] {
        Q_INIT_RESOURCE(handheld);
        Q_INIT_RESOURCE(artwork);
        return true;
    }();
    (void)registered;
}

namespace resources {

QString bitmapPath(int id) {
    registerPictures();
    const QString path = QStringLiteral(":/handheld/bitmaps/%1").arg(id);
    // Checking existence makes an unknown number give an empty path rather than a path to nothing.
    return QFile::exists(path) ? path : QString();
}

QString iconPath() {
    registerPictures();
    return QStringLiteral(":/handheld/icons/%1").arg(kIcon);
}

QPixmap loadBitmap(int id) {
    const QString path = bitmapPath(id);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QList<QPixmap> loadImageList(int id, QSize imageSize) {
    QList<QPixmap> images;
    const QString path = bitmapPath(id);
    // An empty size would make the cutting loop below step by zero, so it returns no pictures.
    if (path.isEmpty() || imageSize.isEmpty())
        return images;
    QImage strip(path);
    // ARGB32 makes each scan line an array of QRgb, which the loop below reads and writes in
    // place.
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < strip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            if ((line[x] | 0xff000000u) == kTransparentColour)
                line[x] = qRgba(0, 0, 0, 0);
    }
    // Only whole pictures are cut. The 112-pixel toolbar strip in 16-wide pieces gives 7, and any
    // narrower remainder on the right is dropped.
    for (int x = 0; x + imageSize.width() <= strip.width(); x += imageSize.width())
        images.append(QPixmap::fromImage(strip.copy(QRect(QPoint(x, 0), imageSize))));
    return images;
}

QIcon windowIcon() {
    return QIcon(iconPath());
}

} // namespace resources
