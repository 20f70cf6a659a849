/*
 * Paints the program's full-colour pictures with QPainter into fresh images. paintBasket sets up a
 * 100 x 100 coordinate space inside any box. It then draws the handle, the groceries, the body
 * with its clipped weave, and the rim, each over the one before. The About picture, the logo and
 * the icon each lay a background, the basket and any shrink-to-fit text over a transparent
 * premultiplied image. Only the logo is flattened to an opaque format at the end.
 */
#include "handheld/resources/artwork/Artwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace artwork {
namespace {

const QColor kNavy(0x1f, 0x3a, 0x68);
const QColor kLeafGreen(0x3c, 0x9a, 0x3c);
const QColor kWicker(0xc8, 0x8a, 0x3e);
const QColor kWickerDark(0x8a, 0x55, 0x1e);
const QColor kWickerLight(0xe6, 0xb4, 0x6c);

QFont titleFont(int pixelSize) {
    QFont font;
    // Several families are given so that a machine lacking the first still finds a sans-serif
    // face.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Sans Serif")});
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// The same families and size as the title, only not bold.
QFont plainFont(int pixelSize) {
    QFont font = titleFont(pixelSize);
    font.setBold(false);
    return font;
}

// The fonts differ from one machine to the next: shrink the text until it fits.
QFont fitted(QFont font, const QString& text, double width) {
    // Steps down one pixel at a time, never below 8 pixels. A 24-pixel title that fits at 21
    // pixels is drawn at 21, and text too long even at 8 pixels is drawn at 8 and may overflow.
    while (font.pixelSize() > 8 && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void drawFittedText(QPainter& painter, const QFont& font, const QRectF& box, int flags,
                    const QString& text) {
    painter.setFont(fitted(font, text, box.width()));
    painter.drawText(box, flags, text);
}

QImage blankPicture(QSize size) {
    // Premultiplied ARGB filled with transparency, so any pixel left unpainted, such as around the
    // icon's basket, stays see-through.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void paintBackground(QPainter& painter, const QRectF& area) {
    // The gradient runs from the area's top to its bottom, so its colour changes with height only.
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0.0, QColor(0xdc, 0xee, 0xf6));
    sky.setColorAt(0.62, QColor(0xfb, 0xfd, 0xfe));
    sky.setColorAt(1.0, QColor(0xe9, 0xf3, 0xe2));
    painter.fillRect(area, sky);
}

// The groceries are drawn in a 100 x 100 box; the basket's rim is at y 52.
void paintGroceries(QPainter& painter) {
    // a baguette leaning to the right
    painter.save();
    // Translating to the baguette's centre and then rotating turns it about its own middle. With y
    // pointing down, a positive 28 degrees tips it clockwise.
    painter.translate(62, 30);
    painter.rotate(28);
    QLinearGradient crust(QPointF(0, -8), QPointF(0, 8));
    crust.setColorAt(0, QColor(0xf1, 0xc2, 0x7a));
    crust.setColorAt(1, QColor(0xb9, 0x74, 0x2c));
    painter.setPen(QPen(QColor(0x8f, 0x56, 0x1d), 1.2));
    painter.setBrush(crust);
    // The rounded rectangle is centred on the origin, 52 wide and 14 high, with radius 7 so its
    // ends are fully round.
    painter.drawRoundedRect(QRectF(-26, -7, 52, 14), 7, 7);
    painter.setPen(QPen(QColor(0xfa, 0xe1, 0xb0), 1.6, Qt::SolidLine, Qt::RoundCap));
    // Five short diagonal cuts across the crust, centred 9 units apart, at x -18, -9, 0, 9 and 18.
    for (int i = -2; i <= 2; ++i)
        painter.drawLine(QPointF(i * 9 - 3, 3), QPointF(i * 9 + 3, -3));
    // Undoes the rotation and translation so the carton and apple are drawn in the plain 100 x 100
    // space.
    painter.restore();

    // a milk carton
    painter.setPen(QPen(QColor(0x5a, 0x6b, 0x82), 1.2));
    painter.setBrush(QColor(0xfa, 0xfa, 0xf6));
    // The carton runs down to y 54, where the basket body drawn later covers its lower edge.
    painter.drawRect(QRectF(20, 24, 20, 30));
    QPainterPath gable;
    gable.moveTo(20, 24);
    gable.lineTo(24, 16);
    gable.lineTo(36, 16);
    gable.lineTo(40, 24);
    gable.closeSubpath();
    painter.setBrush(QColor(0x3f, 0x7f, 0xd0));
    painter.drawPath(gable);
    // A blue band across the carton's front, inset one unit from each side.
    painter.fillRect(QRectF(21, 32, 18.4, 7), QColor(0x3f, 0x7f, 0xd0));

    // an apple with a leaf
    QRadialGradient apple(QPointF(48, 36), 12, QPointF(45, 33));
    // The gradient's focal point lies up and to the left of its centre, which gives the apple a
    // highlight there.
    apple.setColorAt(0, QColor(0xff, 0x7a, 0x6a));
    apple.setColorAt(1, QColor(0xc4, 0x1d, 0x1d));
    painter.setPen(QPen(QColor(0x86, 0x12, 0x12), 1.0));
    painter.setBrush(apple);
    painter.drawEllipse(QPointF(50, 42), 11, 10.5);
    painter.setPen(QPen(QColor(0x5b, 0x3a, 0x1a), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(50, 32), QPointF(51.5, 27));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLeafGreen);
    QPainterPath leaf;
    leaf.moveTo(52, 29);
    leaf.quadTo(57, 23, 62, 27);
    leaf.quadTo(57, 32, 52, 29);
    painter.drawPath(leaf);
}

void paintBasketBody(QPainter& painter) {
    // handle behind the groceries' front
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kWickerDark, 6.5, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree, counted anticlockwise from three o'clock. The
    // span from 10 to 170 degrees is the top of the ellipse, and the light inner stroke runs 14 to
    // 166 degrees inside it.
    painter.drawArc(QRectF(14, 8, 72, 88), 16 * 10, 16 * 160);
    painter.setPen(QPen(kWickerLight, 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(14, 8, 72, 88), 16 * 14, 16 * 152);

    // Drawn after the handle and before the body, so the groceries sit in front of the handle and
    // the body hides their bottoms.
    paintGroceries(painter);

    QPainterPath body;
    // The body narrows from 8 to 92 at the rim to 18 to 82 at the base, with rounded bottom
    // corners.
    body.moveTo(8, 54);
    body.lineTo(92, 54);
    body.lineTo(82, 92);
    body.quadTo(81, 95, 77, 95);
    body.lineTo(23, 95);
    body.quadTo(19, 95, 18, 92);
    body.closeSubpath();
    QLinearGradient weave(QPointF(0, 54), QPointF(0, 95));
    weave.setColorAt(0, kWickerLight);
    weave.setColorAt(1, kWicker);
    painter.setPen(QPen(kWickerDark, 1.4));
    painter.setBrush(weave);
    painter.drawPath(body);

    // the weave: bands across, ribs down, clipped to the body
    painter.save();
    // Clipping to the body keeps the full-width bands and ribs inside its slanted outline, and
    // save and restore remove the clip afterwards.
    painter.setClipPath(body);
    painter.setPen(QPen(kWickerDark, 1.1));
    // Dark bands fall at y 62, 70, 78, 86 and 94, and the light bands below sit 4 units above each
    // one.
    for (double y = 62; y < 95; y += 8)
        painter.drawLine(QPointF(0, y), QPointF(100, y));
    for (int i = 0; i <= 8; ++i) {
        // Tops are spaced 9.5 apart and bottoms 7 apart, so the ribs lean inward with the sides.
        // Rib 0 runs from x 12 down to 22, and rib 8 from 88 down to 78.
        const double top = 12 + i * 9.5;
        const double bottom = 22 + i * 7.0;
        painter.drawLine(QPointF(top, 54), QPointF(bottom, 96));
    }
    painter.setPen(QPen(QColor(255, 240, 210, 120), 2.0));
    for (double y = 58; y < 95; y += 8)
        painter.drawLine(QPointF(0, y), QPointF(100, y));
    painter.restore();

    // rim
    painter.setPen(QPen(kWickerDark, 1.2));
    painter.setBrush(kWicker);
    painter.drawRoundedRect(QRectF(5, 49, 90, 8), 4, 4);
    painter.setPen(QPen(kWickerLight, 1.2));
    painter.drawLine(QPointF(9, 51.5), QPointF(91, 51.5));
}

// A short list with ticks, the program's theme.
void paintChecklist(QPainter& painter, const QRectF& area) {
    // Three equal rows, with each box centred in its row. For the About picture's 42-high area
    // starting at y 124, the rows are 14 high and centred at y 131, 145 and 159.
    const double row = area.height() / 3;
    for (int i = 0; i < 3; ++i) {
        const double y = area.top() + row * i + row / 2;
        const QRectF box(area.left(), y - 5, 10, 10);
        painter.setPen(QPen(QColor(0x70, 0x80, 0x90), 1));
        painter.setBrush(Qt::white);
        painter.drawRect(box);
        // The first two rows are ticked, and their lines are drawn paler than the third, unticked
        // one.
        if (i < 2) {
            painter.setPen(QPen(kLeafGreen, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(box.left() + 2, y);
            tick.lineTo(box.left() + 4.5, y + 3);
            tick.lineTo(box.left() + 9, y - 4);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        }
        painter.setPen(QPen(i < 2 ? QColor(0xb4, 0xbe, 0xc8) : QColor(0x60, 0x70, 0x80), 2.0,
                            Qt::SolidLine, Qt::RoundCap));
        // The line lengths differ by row. With a width of 92 they are 74, 52 and 58.
        const double length = area.width() - 18 - (i == 1 ? 22 : i * 8);
        painter.drawLine(QPointF(area.left() + 16, y), QPointF(area.left() + 16 + length, y));
    }
}

} // namespace

void paintBasket(QPainter& painter, const QRectF& box) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Scales the 100 x 100 drawing space to the box. An 86 x 86 box scales it by 0.86 on each
    // axis, and a box that is not square stretches the basket.
    painter.scale(box.width() / 100.0, box.height() / 100.0);
    paintBasketBody(painter);
    painter.restore();
}

QImage paintAboutPicture() {
    QImage image = blankPicture(kAboutPictureSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area(QPointF(0, 0), kAboutPictureSize);
    paintBackground(painter, area);

    // The basket takes the left side, from x 2 to 88, which leaves the area from x 88 rightwards
    // for the title.
    paintBasket(painter, QRectF(2, 40, 86, 86));

    painter.setPen(kNavy);
    drawFittedText(painter, titleFont(24), QRectF(88, 52, 126, 32),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Basketeer"));
    painter.setPen(QPen(kLeafGreen, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(89, 88), QPointF(206, 88));

    painter.setPen(QColor(0x4a, 0x5a, 0x6a));
    drawFittedText(painter, plainFont(11), QRectF(8, 8, 204, 18), Qt::AlignCenter,
                   QStringLiteral("The shopping list that walks the aisles"));

    paintChecklist(painter, QRectF(104, 124, 92, 42));
    painter.setPen(QPen(QColor(0x9c, 0xb4, 0xc4), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel border on the picture's outermost pixel row and
    // column.
    painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    return image;
}

QImage paintLogo() {
    QImage image = blankPicture(kLogoSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area(QPointF(0, 0), kLogoSize);
    paintBackground(painter, area);
    painter.setPen(QPen(kNavy, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(1, 1, -1, -1));

    paintBasket(painter, QRectF(62, 8, 100, 100));

    painter.setPen(kNavy);
    drawFittedText(painter, titleFont(30), QRectF(8, 106, 208, 36), Qt::AlignCenter,
                   QStringLiteral("Basketeer 4"));
    painter.setPen(QPen(kLeafGreen, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(36, 143), QPointF(188, 143));
    painter.setPen(QColor(0x4a, 0x5a, 0x6a));
    drawFittedText(painter, plainFont(12), QRectF(8, 148, 208, 20), Qt::AlignCenter,
                   QStringLiteral("Your shopping list, aisle by aisle"));
    // The painter is ended before the conversion, so the converted copy holds every stroke.
    painter.end();

    // The logo file is a plain bitmap: no transparency.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage paintIcon(int size) {
    QImage image = blankPicture(QSize(size, size));
    QPainter painter(&image);
    // The basket is raised by 4% of the size, for example 1.28 pixels at 32, which moves it a
    // little up in the square.
    paintBasket(painter, QRectF(0, -size * 0.04, size, size));
    return image;
}

} // namespace artwork
