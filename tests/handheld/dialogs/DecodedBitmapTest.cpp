/*
 * Checks that CDecodedBitmap loads a BMP from disk, reports its size, and draws it through a
 * QPainter either at its own size or stretched. The fixture writes a 4 x 2 picture, red on the
 * left half and blue on the right, into a temporary directory that is deleted along with the
 * fixture. drawn() paints the bitmap onto a white 12 x 8 canvas, so single pixels show where it
 * landed and what it left untouched.
 */
#include "handheld/dialogs/CDecodedBitmap.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DecodedBitmapTest : public ::testing::Test {
  protected:
    DecodedBitmapTest() {
        // 4 x 2: red on the left half, blue on the right
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                picture.setPixelColor(x, y, Qt::red);
        picture.save(path(QStringLiteral("logo.bmp")), "BMP");
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Draws the bitmap on a white 12 x 8 canvas.
    static QImage drawn(const CDecodedBitmap& bitmap, int x, int y, int width, int height) {
        QImage canvas(12, 8, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        bitmap.Draw(painter, x, y, width, height);
        return canvas;
    }

    QTemporaryDir dir;
};

TEST_F(DecodedBitmapTest, DrawsAtItsOwnSizeOrStretched) {
    CDecodedBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(path(QStringLiteral("logo.bmp"))));
    EXPECT_EQ(bitmap.GetWidth(), 4);
    EXPECT_EQ(bitmap.GetHeight(), 2);

    // A width and height of -1 draw at the bitmap's own 4 x 2 size. From (1, 1) it covers x 1 to 4
    // and y 1 to 2, so (5, 1) and (1, 3) stay white.
    const QImage own = drawn(bitmap, 1, 1, -1, -1);
    EXPECT_EQ(own.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(own.pixelColor(4, 2), QColor(Qt::blue));
    EXPECT_EQ(own.pixelColor(5, 1), QColor(Qt::white));
    EXPECT_EQ(own.pixelColor(1, 3), QColor(Qt::white));

    const QImage stretched = drawn(bitmap, 0, 0, 12, 8);
    // Stretched to 12 pixels wide, each of the 4 source columns covers 3 pixels, so x 0 to 5 are
    // red and x 6 onward is blue.
    EXPECT_EQ(stretched.pixelColor(5, 7), QColor(Qt::red));
    EXPECT_EQ(stretched.pixelColor(6, 7), QColor(Qt::blue));
    EXPECT_EQ(stretched.pixelColor(11, 0), QColor(Qt::blue));
}

TEST_F(DecodedBitmapTest, MissingAndUndecodableFiles) {
    CDecodedBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(path(QStringLiteral("logo.bmp"))));
    EXPECT_FALSE(bitmap.LoadFromFile(path(QStringLiteral("missing.bmp"))));
    EXPECT_TRUE(bitmap.IsEmpty()) << "a new load frees the bitmap held before";

    QFile garbage(path(QStringLiteral("garbage.bmp")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture");
    garbage.close();
    // An undecodable file still returns true, but it leaves the bitmap empty, and drawing an empty
    // bitmap paints nothing.
    EXPECT_TRUE(bitmap.LoadFromFile(garbage.fileName()));
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(drawn(bitmap, 0, 0, -1, -1).pixelColor(0, 0), QColor(Qt::white));
}

} // namespace
