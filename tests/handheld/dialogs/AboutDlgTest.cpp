/*
 * Tests the About box built on a CShopApp with no program parts. The OK button and the label are
 * found by object name and checked for size and placement. The version text is checked by pixels:
 * a grab of the shown box is compared with an image of the background and picture alone, so only
 * the area of the version line may differ.
 */
#include "handheld/app/CShopApp.h"
#include "handheld/dialogs/CAboutDlg.h"
#include "handheld/dialogs/CSkinButton.h"
#include "handheld/resources/ResourceIds.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDevice.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Members are constructed in declaration order, so the device and services exist before the app,
// and the app exists before the dialog built on it.
class AboutDlgTest : public ::testing::Test {
  protected:
    TempDevice device_;
    FakeServices fake_;
    CShopApp app_{fake_.services(), device_.device(), {}};
    CAboutDlg box_{app_};
};

// Pixels of the area that differ clearly from the same area of the other image.
int changedPixels(const QImage& shown, const QImage& plain, const QRect& area) {
    // Lightness runs from 0 to 255, and only a difference above 60 counts. A shift of 61 or more
    // is counted; smaller shading differences are not.
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor a = shown.pixelColor(x, y);
            const QColor b = plain.pixelColor(x, y);
            changed += std::abs(a.lightness() - b.lightness()) > 60;
        }
    return changed;
}

// The OK button has object name "1", copies its face bitmap, and must lie inside the box. A click
// sent from a zero-delay timer runs inside DoModal's loop, ends it with 1 and records one sound.
TEST_F(AboutDlgTest, OkClosesTheBoxWithAClick) {
    EXPECT_EQ(box_.windowTitle(), QStringLiteral("About Basketeer"));
    auto* ok = box_.findChild<CSkinButton*>(QStringLiteral("1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(ok->drawing(), CSkinButton::kCopy);
    // Its face is copied at its own size, so the button must not cut it.
    const QSize face = resources::loadBitmap(resources::kButton).size();
    EXPECT_GE(ok->width(), face.width());
    EXPECT_GE(ok->height(), face.height());
    EXPECT_TRUE(box_.rect().contains(ok->geometry()));

    bool clicked = false;
    QTimer::singleShot(0, &box_, [&] {
        QTest::mouseClick(ok, Qt::LeftButton);
        clicked = true;
    });
    EXPECT_EQ(box_.DoModal(), 1);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(fake_.sounds().size(), 1);
}

TEST_F(AboutDlgTest, VersionIsPaintedIntoTheBandOfThePicture) {
    EXPECT_EQ(CAboutDlg::VersionText(), QStringLiteral("version 4.11"));
    box_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box_));
    const QImage shown = box_.grab().toImage();

    // The box without the version: the picture alone at its place.
    QImage plain(shown.size(), QImage::Format_ARGB32);
    // The background is filled with the box's window colour and the picture drawn at its place,
    // giving the box as it would look without the version.
    plain.fill(box_.palette().color(QPalette::Window));
    {
        QPainter painter(&plain);
        painter.drawPixmap(CAboutDlg::kPictureRect.topLeft(),
                           resources::loadBitmap(resources::kAboutPicture));
    }
    // The version line starts at the top-left of kVersionRect and is as wide and high as the text
    // in the box's font, with its corner at (94, 100).
    const QFontMetrics metrics(box_.font());
    const QRect versionLine(
        CAboutDlg::kVersionRect.topLeft(),
        QSize(metrics.horizontalAdvance(CAboutDlg::VersionText()), metrics.height()));
    EXPECT_EQ(versionLine.topLeft(), QPoint(94, 100));
    // More than 20 clearly changed pixels means the text was drawn there.
    EXPECT_GT(changedPixels(shown, plain, versionLine), 20);
    // Elsewhere the picture is shown as it is.
    EXPECT_EQ(changedPixels(shown, plain, QRect(10, 4, 80, 90)), 0);
    // The band right below, one text height plus 2 pixels down, must be untouched, so the text
    // stays on its line.
    EXPECT_EQ(changedPixels(shown, plain, versionLine.translated(0, versionLine.height() + 2)), 0);
}

// The label's preferred width must fit its actual width, so its text is not cut off. It must also
// start no higher than the picture's bottom edge.
TEST_F(AboutDlgTest, LineUnderThePictureFitsItsPlace) {
    auto* line = box_.findChild<QLabel*>(QStringLiteral("AboutLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->text().isEmpty());
    EXPECT_LE(line->sizeHint().width(), line->width());
    EXPECT_GE(line->y(), CAboutDlg::kPictureRect.bottom());
}

} // namespace
