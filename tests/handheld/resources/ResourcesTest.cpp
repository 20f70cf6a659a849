/*
 * Checks the bundled bitmaps through the resources functions. Each id maps to a path under the
 * handheld bitmaps prefix and loads at a fixed size, and pressed button faces differ from their
 * normal ones. Image strips are cut into square pictures with magenta made transparent, and the
 * toolbar strip has a drawn picture for each button that names one.
 */
#include "handheld/resources/ResourceIds.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace {

// The table pairs each id with the exact size its bitmap must load at; a failure reports the id.
TEST(Resources, EveryBitmapHasItsSize) {
    struct Case {
        int id;
        QSize size;
    };
    const Case cases[] = {
        {131, {112, 15}},  {184, {245, 16}}, {191, {16, 16}}, {196, {30, 19}}, {197, {30, 19}},
        {198, {25, 20}},   {199, {25, 20}},  {200, {43, 22}}, {201, {42, 21}}, {202, {128, 32}},
        {203, {64, 16}},   {206, {22, 15}},  {207, {22, 15}}, {208, {22, 15}}, {209, {21, 15}},
        {210, {22, 15}},   {211, {22, 15}},  {212, {22, 15}}, {213, {22, 15}}, {214, {8, 7}},
        {215, {17, 19}},   {217, {11, 6}},   {218, {11, 6}},  {219, {11, 6}},  {220, {11, 6}},
        {222, {220, 178}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resources::bitmapPath(c.id), QStringLiteral(":/handheld/bitmaps/%1").arg(c.id));
        EXPECT_EQ(resources::loadBitmap(c.id).size(), c.size) << "bitmap " << c.id;
    }
    // 216 lies between listed ids but has no bitmap: its path is empty and loading it gives a null
    // pixmap.
    EXPECT_TRUE(resources::bitmapPath(216).isEmpty());
    EXPECT_TRUE(resources::loadBitmap(216).isNull());
    EXPECT_EQ(QImage(resources::iconPath()).size(), QSize(32, 32));
    EXPECT_FALSE(resources::windowIcon().isNull());
}

TEST(Resources, PressedFacesDifferFromNormalOnesExceptTheArrow) {
    const std::pair<int, int> pairs[] = {{197, 196}, {198, 199}, {200, 201}, {207, 206},
                                         {208, 211}, {210, 212}, {217, 218}, {219, 220}};
    for (const auto& [normal, pressed] : pairs) {
        const QImage up = resources::loadBitmap(normal).toImage();
        // The pressed face is scaled to the normal face's size first, so the comparison is made on
        // pixels; two images of different sizes would be unequal on size alone and prove nothing.
        const QImage down = resources::loadBitmap(pressed).toImage().scaled(up.size());
        EXPECT_NE(up, down) << normal << " and " << pressed;
    }
}

// The list images: magenta becomes transparent; the four pictures differ from one another.
TEST(Resources, ListImagesAreCutWithMagentaMadeTransparent) {
    // Each strip is cut into squares whose side is the strip's height: 203 is 64 by 16 and gives
    // four 16-pixel pictures, 202 is 128 by 32 and gives four 32-pixel ones.
    for (const auto& [id, side] : {std::pair{203, 16}, std::pair{202, 32}}) {
        const QList<QPixmap> images = resources::loadImageList(id, QSize(side, side));
        ASSERT_EQ(images.size(), 4) << id;
        std::set<QByteArray> different;
        for (const QPixmap& image : images) {
            const QImage pixels = image.toImage();
            EXPECT_EQ(pixels.size(), QSize(side, side));
            // The top-right pixel is fully transparent in each picture, the sign that the key
            // colour there was replaced.
            EXPECT_EQ(qAlpha(pixels.pixel(side - 1, 0)), 0) << id;
            // The raw pixel bytes go into a set, so four entries prove that no two pictures are
            // alike.
            different.insert(QByteArray(reinterpret_cast<const char*>(pixels.constBits()),
                                        pixels.sizeInBytes()));
        }
        EXPECT_EQ(different.size(), 4u) << id;
    }
    // loadBitmap leaves the key colour in place at the top-left pixel; the transparency comes from
    // loadImageList alone.
    EXPECT_EQ(resources::loadBitmap(203).toImage().pixel(0, 0), resources::kTransparentColour);
}

TEST(Resources, ToolbarHasAPictureForEveryButton) {
    const QList<QPixmap> pictures =
        resources::loadImageList(resources::kToolbar, resources::kToolbarImageSize);
    ASSERT_EQ(pictures.size(), 7);
    for (const resources::ToolbarButton& button : resources::kToolbarButtons) {
        // A negative image index marks a button without a picture, and that button is skipped.
        if (button.image < 0)
            continue;
        ASSERT_LT(button.image, pictures.size());
        const QImage picture = pictures[button.image].toImage();
        // More than 20 pixels that are not transparent count as a real picture rather than an
        // empty cell.
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += qAlpha(picture.pixel(x, y)) != 0;
        EXPECT_GT(drawn, 20) << button.command;
        EXPECT_NE(button.toolTip, nullptr);
    }
}

} // namespace
