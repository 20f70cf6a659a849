/*
 * Checks the picture code. RawPicture's encoding round-trips images and rejects damaged bytes. Its
 * view uses the array's own pixels when they are aligned and copies them when they are not. The
 * built-in splash equals what CompanionArt paints, and DeferredIconStyle gives the same standard
 * icons as the Fusion style it wraps.
 */
#include "desktop/ui/CompanionPictures.h"
#include "desktop/ui/CompanionArt.h"
#include "desktop/ui/DeferredIconStyle.h"
#include "desktop/ui/RawPicture.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 5 by 3 picture with a half-transparent green block and one opaque blue pixel, so the round
// trip has to keep premultiplied alpha and full opacity alike.
QImage sample() {
    QImage image(5, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 3, 2), QColor(10, 200, 30, 128));
    painter.fillRect(QRect(4, 2, 1, 1), Qt::blue);
    return image;
}

TEST(RawPicture, KeepsEveryPixelAndRefusesWhatIsNotAWholePicture) {
    // A translucent picture comes back premultiplied, an opaque one opaque.
    const QImage translucent = sample();
    const QByteArray raw = RawPicture::encode(translucent);
    EXPECT_EQ(RawPicture::decode(raw), translucent);
    QImage opaque = sample();
    // Filled opaque, the same picture must come back as RGB32 rather than premultiplied ARGB.
    opaque.fill(QColor(200, 40, 10));
    const QImage shownOpaque = RawPicture::decode(RawPicture::encode(opaque));
    EXPECT_EQ(shownOpaque.format(), QImage::Format_RGB32);
    EXPECT_EQ(shownOpaque, opaque.convertToFormat(QImage::Format_RGB32));

    QByteArray otherMagic = raw;
    otherMagic[0] = 'P';
    QByteArray hugeWidth = raw;
    // Sets bytes 4 to 7 all to 0xff for the hugeWidth case.
    hugeWidth[4] = hugeWidth[5] = hugeWidth[6] = hugeWidth[7] = char(0xff);
    // The cases are: empty, 11 bytes, one byte short, one byte extra, a changed first byte, the
    // hugeWidth bytes, and 12 zero bytes. Decode and view must each give a null image for every
    // one of them.
    const QByteArray cases[] = {QByteArray(), raw.left(11), raw.chopped(1),      raw + "x",
                                otherMagic,   hugeWidth,    QByteArray(12, '\0')};
    for (const QByteArray& damaged : cases) {
        EXPECT_TRUE(RawPicture::decode(damaged).isNull()) << damaged.size();
        EXPECT_TRUE(RawPicture::view(damaged).isNull()) << damaged.size();
    }
}

TEST(RawPicture, ViewsAlignedPixelsWhereTheyAreAndCopiesOthers) {
    const QImage translucent = sample();
    const QByteArray raw = RawPicture::encode(translucent);
    const QImage viewed = RawPicture::view(raw);
    EXPECT_EQ(viewed, translucent);
    // The pixels start 12 bytes into the encoded array, and the view points at them there instead
    // of copying them.
    EXPECT_EQ(viewed.constBits(), reinterpret_cast<const uchar*>(raw.constData()) + 12);

    // One byte further on, the pixels are not aligned as an image's must be.
    const QByteArray shifted = QByteArray("x") + raw;
    // Slicing off the leading x gives the same bytes starting one byte into the buffer, so the
    // pixels sit at offset 13; view must then copy them, yet show the same picture.
    const QImage copied = RawPicture::view(QByteArrayView(shifted).sliced(1));
    EXPECT_EQ(copied, translucent);
    EXPECT_NE(copied.constBits(), reinterpret_cast<const uchar*>(shifted.constData()) + 13);
}

// The picture built into the program is the one the code draws.
TEST(CompanionPictures, TheBuiltInSplashIsTheDrawnOne) {
    // Converted to premultiplied ARGB32 so that it compares pixel for pixel with what paintSplash
    // returns.
    const QImage shown =
        CompanionPictures::splash().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(shown.size(), CompanionArt::kSplashSize);
    EXPECT_EQ(shown, CompanionArt::paintSplash());
    // Both pixmaps show the compiled-in pixels themselves, not copies of them.
    EXPECT_EQ(CompanionPictures::splash().toImage().constBits(),
              CompanionPictures::splash().toImage().constBits());
    EXPECT_FALSE(CompanionPictures::about().isNull());
}

// The extension icons come from the wrapped style, only later; everything else is the style's.
TEST(DeferredIconStyle, GivesTheWrappedStylesIcons) {
    // The style under test wraps one Fusion instance, and a second instance gives the expected
    // icons.
    auto style =
        std::make_unique<DeferredIconStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_MessageBoxWarning}) {
        const QIcon icon = style->standardIcon(which);
        const QImage expected = fusion->standardIcon(which).pixmap(QSize(16, 16)).toImage();
        EXPECT_FALSE(expected.isNull());
        // Both the 16 by 16 pixmap and the icon's actual size must match; the pixmap kind is
        // printed when a check fails.
        EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage(), expected) << which;
        EXPECT_EQ(icon.actualSize(QSize(16, 16)),
                  fusion->standardIcon(which).actualSize(QSize(16, 16)));
    }
}

} // namespace
