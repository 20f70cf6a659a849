/*
 * Tests CSkinButton, a button drawn from pictures. A fixture places one on a window next to a line
 * edit that can take the focus, gives it solid red and blue faces, and records every path its
 * sound callback plays. The tests press, move and release the mouse through QTest and read back
 * clicked signals, recorded sounds, the pressed state and pixel colours grabbed from the button.
 * Separate tests cover how the drawing number is mapped and drawn, faces taken from resource IDs,
 * and sounds played through the application's service.
 */
#include "handheld/app/CShopApp.h"
#include "handheld/dialogs/CSkinButton.h"
#include "handheld/resources/ResourceIds.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDevice.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QColor kNormal(255, 0, 0);
const QColor kPressed(0, 0, 255);

// One colour throughout means any sampled pixel of the drawn face tells which face is up.
QPixmap solidFace(const QColor& colour, QSize size = {20, 10}) {
    QPixmap face(size);
    face.fill(colour);
    return face;
}

// A window with one picture button (red face, blue when pressed) and a field to take the
// focus away.
class SkinButtonTest : public ::testing::Test {
  protected:
    SkinButtonTest() {
        window.resize(240, 120);
        // Every played path is appended to sounds, so the tests can count click sounds.
        button = new CSkinButton([this](const QString& path) { sounds << path; }, &window);
        button->setObjectName(QStringLiteral("1"));
        button->setText(QStringLiteral("OK"));
        button->setGeometry(20, 20, 60, 30);
        // The focus test reads the frame at row 4, inside this last argument of 4.
        button->SetupButton(solidFace(kNormal), solidFace(kPressed), QPixmap(),
                            CSkinButton::kStretch, false, 4);
        field = new QLineEdit(&window);
        field->setGeometry(20, 70, 100, 20);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The face's colour in the button's corner, clear of the caption and the focus frame.
    QColor shownFace() const { return button->grab().toImage().pixelColor(1, 1); }
    // Fifteen pixels right of the button, level with its middle: outside the button but still
    // inside the window.
    QPoint outside() const { return {button->width() + 15, button->height() / 2}; }

    QWidget window;
    CSkinButton* button = nullptr;
    QLineEdit* field = nullptr;
    QStringList sounds;
};

// One tap emits clicked once, plays the fixed button path once and leaves the button unpressed,
// showing its normal face.
TEST_F(SkinButtonTest, TapClicksOnceWithOneClickSound) {
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(sounds, QStringList{QStringLiteral("\\WINDOWS\\BUTTONDING.WAV")});
    EXPECT_FALSE(button->isPressedByStylus());
    EXPECT_EQ(shownFace(), kNormal);
}

// While the stylus is down, the pressed face follows whether it is over the button. Releasing
// outside ends the press without a click; the single sound comes from the press itself. Sliding
// back before releasing does click.
TEST_F(SkinButtonTest, SlidingOffAndBackFollowsTheStylusAndReleasingOffDoesNotClick) {
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    const QPoint centre = button->rect().center();

    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(button->isPressedByStylus());
    EXPECT_EQ(shownFace(), kPressed);

    QTest::mouseMove(button, outside());
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(shownFace(), kNormal);

    QTest::mouseMove(button, centre);
    EXPECT_TRUE(button->isDown());
    EXPECT_EQ(shownFace(), kPressed);

    QTest::mouseMove(button, outside());
    QTest::mouseRelease(button, Qt::LeftButton, {}, outside());
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(button->isPressedByStylus());
    EXPECT_EQ(shownFace(), kNormal);
    EXPECT_EQ(sounds.size(), 1);

    // slid off and back: the release over the button clicks
    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    QTest::mouseMove(button, outside());
    QTest::mouseMove(button, centre);
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicked.count(), 1);
}

// The second press arrives as a double-click event and still counts as a press, giving two clicks
// and two sounds.
TEST_F(SkinButtonTest, DoubleTapIsTwoPressesWithTwoClickSounds) {
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    // a double tap arrives as press, release, double click, release
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseDClick(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(sounds.size(), 2);
}

TEST_F(SkinButtonTest, LosingTheFocusEndsThePress) {
    // Activating the window first lets the focus changes below take effect and be checked with
    // hasFocus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    const QPoint centre = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(button->hasFocus());

    // Moving the focus mid-press cancels it: the button is no longer down, moving back over it
    // does not press it again, and the later release emits no click.
    field->setFocus();
    EXPECT_FALSE(button->isPressedByStylus());
    EXPECT_FALSE(button->isDown());
    QTest::mouseMove(button, centre + QPoint(1, 0));
    EXPECT_FALSE(button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(SkinButtonTest, FocusFrameIsDrawnInsideTheMarginOnlyWhenFocused) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Without the caption, row 4 holds only face and frame. frameRow counts the pixels on that
    // row, between x 4 and width - 4, that differ from the red face.
    button->setText(QString());
    const auto frameRow = [&] {
        const QImage image = button->grab().toImage();
        int dots = 0;
        for (int x = 4; x < button->width() - 4; ++x)
            dots += image.pixelColor(x, 4) != kNormal;
        return dots;
    };
    field->setFocus();
    EXPECT_EQ(frameRow(), 0);
    button->setFocus();
    EXPECT_GT(frameRow(), 10);
    // A margin of -3 yields focusMargin() 0, and row 4 is clean again even though the button still
    // has the focus.
    button->SetupButton(solidFace(kNormal), solidFace(kPressed), QPixmap(), CSkinButton::kStretch,
                        false, -3);
    EXPECT_EQ(button->focusMargin(), 0);
    EXPECT_EQ(frameRow(), 0);
}

// Disabled, the button keeps its red face and draws the caption in the palette's Light and Dark
// colours. The large bold font gives the caption enough pixels for both colours to appear. Clicks
// are then ignored and no sound plays.
TEST_F(SkinButtonTest, DisabledButtonShowsItsNormalFaceWithAnEmbossedCaption) {
    QFont big = button->font();
    big.setPixelSize(24);
    big.setBold(true);
    button->setFont(big);
    button->setEnabled(false);
    const QImage image = button->grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1), kNormal);
    const QColor highlight = button->palette().color(QPalette::Light);
    const QColor grey = button->palette().color(QPalette::Dark);
    bool hasHighlight = false;
    bool hasGrey = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            hasHighlight |= image.pixelColor(x, y) == highlight;
            hasGrey |= image.pixelColor(x, y) == grey;
        }
    EXPECT_TRUE(hasHighlight);
    EXPECT_TRUE(hasGrey);

    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_TRUE(sounds.isEmpty());
}

// A 10 x 5 face, green on the left half and yellow on the right, on a 30 x 15 button.
TEST(SkinButtonDrawing, FacesAreCopiedStretchedOrTiled) {
    QPixmap face(10, 5);
    face.fill(Qt::yellow);
    {
        QPainter painter(&face);
        painter.fillRect(0, 0, 5, 5, Qt::green);
    }
    QWidget window;
    CSkinButton button(&window);
    button.setGeometry(0, 0, 30, 15);
    const QColor plain = button.palette().color(QPalette::Button);
    const QColor green(Qt::green);
    const QColor yellow(Qt::yellow);

    struct Case {
        int drawing;
        CSkinButton::Drawing expected;
        QPoint point;
        QColor colour;
    };
    // Drawing 0 copies the face at its size: x 2 and x 7 fall in the green and yellow halves, and
    // x 20 or y 10 lie beyond the 10 x 5 face, so the plain button colour shows; -4 also maps to
    // copy. Drawing 1 stretches the face to 30 x 15, so x 12 is green and x 25 yellow. Drawing 2,
    // and also 9, tiles it: x 12 and x 22 are 2 into a tile, green, and x 17 is 7 into one,
    // yellow.
    const Case cases[] = {
        {0, CSkinButton::kCopy, {2, 2}, green},       {0, CSkinButton::kCopy, {7, 2}, yellow},
        {0, CSkinButton::kCopy, {20, 2}, plain},      {0, CSkinButton::kCopy, {2, 10}, plain},
        {-4, CSkinButton::kCopy, {20, 10}, plain},    {1, CSkinButton::kStretch, {12, 12}, green},
        {1, CSkinButton::kStretch, {25, 12}, yellow}, {2, CSkinButton::kTile, {12, 7}, green},
        {2, CSkinButton::kTile, {17, 12}, yellow},    {9, CSkinButton::kTile, {22, 2}, green},
    };
    for (const Case& c : cases) {
        button.SetupButton(face, face, QPixmap(), c.drawing, false, 0);
        EXPECT_EQ(button.drawing(), c.expected) << c.drawing;
        EXPECT_EQ(button.grab().toImage().pixelColor(c.point), c.colour)
            << "drawing " << c.drawing << " at " << c.point.x() << "," << c.point.y();
    }
}

// The faces load from resource IDs and the stretched face covers (27, 8) with something other than
// the plain colour. With 9999 and 9998 nothing loads, and the same pixel shows the plain button
// colour.
TEST(SkinButtonDrawing, BitmapFacesComeFromTheResourcesAndMissingOnesArePlain) {
    QWidget window;
    CSkinButton button(&window);
    button.setGeometry(0, 0, 54, 23);
    button.SetupButton(resources::kButton, resources::kButtonPressed, resources::kButton,
                       CSkinButton::kStretch, false, 4);
    EXPECT_EQ(button.sizeHint(), QSize(43, 22));
    const QImage face = button.grab().toImage();
    EXPECT_NE(face.pixelColor(27, 8), button.palette().color(QPalette::Button));

    button.SetupButton(9999, 9998);
    EXPECT_EQ(button.grab().toImage().pixelColor(27, 8), button.palette().color(QPalette::Button));
}

// A button built from the application plays through the app's sound service, which receives the
// device path of the button sound once for each of the two clicks.
TEST(SkinButtonSound, ClicksThroughTheApplicationsSoundService) {
    FakeServices fake;
    TempDevice device;
    CShopApp app(fake.services(), device.device(), CShopApp::Parts{});
    QWidget window;
    CSkinButton button(app, &window);
    button.setGeometry(0, 0, 40, 20);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    const QString ding = device.path(QStringLiteral("\\WINDOWS\\BUTTONDING.WAV"));
    EXPECT_EQ(fake.sounds(), QStringList({ding, ding}));
}

} // namespace
