#pragma once

#include <QImage>
#include <QString>

class QPainter;

// A picture file decoded into a bitmap (any format Qt reads), drawn at its own size or
// stretched.
class CDecodedBitmap {
public:
    // True when the file could be opened. A file that opens but cannot be decoded leaves the
    // bitmap empty, and drawing it draws nothing.
    bool LoadFromFile(const QString& localPath);
    // Width and height -1 draw the bitmap at its own size; any other size stretches it.
    void Draw(QPainter& painter, int x, int y, int width = -1, int height = -1) const;
    int GetWidth() const { return image_.width(); }
    int GetHeight() const { return image_.height(); }
    bool IsEmpty() const { return image_.isNull(); }
    const QImage& image() const { return image_; }

private:
    QImage image_;
};
