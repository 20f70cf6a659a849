/*
 * Decodes a picture file into a QImage once and draws it with a QPainter; an empty image makes
 * drawing do nothing.
 */
#include "handheld/dialogs/CDecodedBitmap.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

bool CDecodedBitmap::LoadFromFile(const QString& localPath) {
    // Cleared first, so a failed load never leaves the previous picture behind.
    image_ = QImage();
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&file);
    // Orientation metadata is not applied, so the picture is drawn as stored.
    reader.setAutoTransform(false);
    QImage decoded = reader.read();
    // A picture wider or taller than 10000 pixels is dropped, yet the load still returns true.
    if (!decoded.isNull() && decoded.width() <= 10000 && decoded.height() <= 10000)
        image_ = std::move(decoded);
    return true;
}

void CDecodedBitmap::Draw(QPainter& painter, int x, int y, int width, int height) const {
    if (image_.isNull())
        return;
    if (width == -1 && height == -1)
        painter.drawImage(QPoint(x, y), image_);
    else
        painter.drawImage(QRect(x, y, width, height), image_);
}
