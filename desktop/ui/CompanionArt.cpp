/*
 * Draws the companion's pictures with QPainter. paintEmblem lays out the screen and handheld in a
 * 100 by 100 space scaled onto any box, and paintIcon, paintSplash and paintAbout place that
 * emblem on gradient backgrounds, the last two with text. windowIcon hands out one shared QIcon
 * whose engine paints on demand and keeps one pixmap per side length; paintSyncArrows draws its
 * own picture.
 */
#include "desktop/ui/CompanionArt.h"

#include "desktop/ui/DesktopFont.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <map>

namespace CompanionArt {
namespace {

const QColor kLeaf(0x2e, 0x8b, 0x57);
const QColor kDeepLeaf(0x1d, 0x5e, 0x3a);
const QColor kFrame(0x3a, 0x40, 0x48);
const QColor kScreen(0xf4, 0xf8, 0xf2);
const QColor kInk(0x40, 0x46, 0x4d);
const QColor kTomato(0xe0, 0x4b, 0x3a);

// A line of the list on the screen: a box, ticked or not, and a bar for the item's name.
void paintListLine(QPainter& painter, const QRectF& line, bool ticked) {
    // Every part is a fraction of the line's height. For the emblem's 8-unit lines: box outline
    // pen 0.96, tick pen 1.76, name bar starting 12.8 to the right and 3.2 tall.
    const qreal box = line.height();
    const QRectF check(line.left(), line.top(), box, box);
    painter.setPen(QPen(kInk, box * 0.12));
    painter.setBrush(Qt::white);
    painter.drawRect(check);
    if (ticked) {
        QPainterPath tick;
        tick.moveTo(check.left() + box * 0.18, check.top() + box * 0.55);
        tick.lineTo(check.left() + box * 0.42, check.top() + box * 0.80);
        tick.lineTo(check.left() + box * 0.88, check.top() + box * 0.15);
        painter.setPen(QPen(kLeaf, box * 0.22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    painter.setPen(Qt::NoPen);
    // A ticked item's bar is drawn in a paler grey than an unticked one's.
    painter.setBrush(ticked ? QColor(0xa8, 0xb4, 0xae) : kInk);
    // The bar fills the rest of the line: 48 - 12.8 = 35.2 wide for the first two lines, 27.2 for
    // the shorter third.
    painter.drawRoundedRect(QRectF(line.left() + box * 1.6, line.top() + box * 0.3,
                                   line.width() - box * 1.6, box * 0.4),
                            box * 0.2, box * 0.2);
}

} // namespace

void paintEmblem(QPainter& painter, const QRectF& box) {
    // save and restore bracket the translate and scale, so the caller's painter comes back with
    // its own transform, pen and brush.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Maps the 0 to 100 drawing space onto the box; a box that is not square stretches the emblem.
    painter.scale(box.width() / 100.0, box.height() / 100.0);

    // The desktop screen on its stand.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFrame);
    // Frame from 4 to 76 across and 10 to 64 down; the neck and foot below it sit under its centre
    // at 40.
    painter.drawRoundedRect(QRectF(4, 10, 72, 54), 5, 5);
    painter.drawRect(QRectF(34, 64, 12, 10));
    painter.drawRoundedRect(QRectF(22, 73, 36, 6), 3, 3);
    painter.setBrush(kScreen);
    // The screen sits 5 units inside the frame on every side.
    painter.drawRect(QRectF(9, 15, 62, 44));
    paintListLine(painter, QRectF(15, 20, 48, 8), true);
    paintListLine(painter, QRectF(15, 32, 48, 8), false);
    paintListLine(painter, QRectF(15, 44, 40, 8), false);

    // The handheld in its cradle, in front of the screen's lower right corner.
    painter.setBrush(kDeepLeaf);
    // The cradle is drawn before the handheld's body so that the body overlaps it.
    painter.drawRoundedRect(QRectF(60, 84, 34, 10), 3, 3);
    QLinearGradient body(QPointF(64, 40), QPointF(90, 90));
    body.setColorAt(0, kLeaf.lighter(115));
    body.setColorAt(1, kLeaf);
    painter.setBrush(body);
    painter.setPen(QPen(kDeepLeaf, 1.5));
    // Drawn after the desktop screen, the body (64 to 90 across) covers the frame's lower right
    // corner.
    painter.drawRoundedRect(QRectF(64, 40, 26, 48), 5, 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kScreen);
    painter.drawRect(QRectF(68, 45, 18, 26));
    painter.setBrush(kTomato);
    painter.drawEllipse(QRectF(70.5, 48, 6, 6));
    painter.setBrush(kInk);
    painter.drawRect(QRectF(70, 57, 14, 2));
    painter.drawRect(QRectF(70, 62, 10, 2));
    painter.setBrush(kDeepLeaf);
    painter.drawEllipse(QRectF(74, 75, 6, 6));
    painter.restore();
}

QImage paintIcon(int size) {
    // Transparent fill so the tile's rounded corners leave the image's corners clear.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(QPointF(0, 0), QPointF(0, size));
    tile.setColorAt(0, QColor(0xe6, 0xf4, 0xea));
    tile.setColorAt(1, QColor(0xbf, 0xe3, 0xc9));
    painter.setBrush(tile);
    painter.setPen(Qt::NoPen);
    // Corner radius 18% of the side: 46.08 at 256 pixels.
    painter.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    // The emblem takes 88% of the side, placed 6% in and 4% down: at 256, a 225.28 square at
    // (15.36, 10.24).
    paintEmblem(painter, QRectF(size * 0.06, size * 0.04, size * 0.88, size * 0.88));
    return image;
}

namespace {

// Draws the icon at the size each use asks for, when it asks, instead of every size at start.
class IconEngine final : public QIconEngine {
  public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // A rectangle that is not square gets a square of its shorter side at its top left, not
        // centred.
        const int side = std::min(rect.width(), rect.height());
        // Paints a fresh image on each call; only pixmap() uses the cache.
        painter->drawImage(QRect(rect.topLeft(), QSize(side, side)), paintIcon(side));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        // At least 1, so a zero or negative request still yields a one-pixel image; the cache is
        // keyed by this side.
        const int side = std::max(1, std::min(size.width(), size.height()));
        // operator[] inserts a null pixmap for a new side, which the next line fills once.
        auto& cached = pixmaps_[side];
        if (cached.isNull())
            cached = QPixmap::fromImage(paintIcon(side));
        return cached;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    // The clone starts with a copy of this engine's cached pixmaps.
    QIconEngine* clone() const override { return new IconEngine(*this); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        // Only the sizes reported to Qt; pixmap() still draws any other size asked for.
        return {QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(256, 256)};
    }

  private:
    std::map<int, QPixmap> pixmaps_;
};

} // namespace

QColor ink() {
    return kInk;
}

QIcon windowIcon() {
    // Built once, on first call; each call returns a QIcon sharing that one engine and its cache.
    static const QIcon icon(new IconEngine);
    return icon;
}

QImage paintSplash() {
    // No fill is needed: the sky gradient below covers every pixel.
    QImage image(kSplashSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(QPointF(0, 0), QPointF(0, kSplashSize.height()));
    sky.setColorAt(0, QColor(0xf7, 0xfb, 0xf6));
    sky.setColorAt(1, QColor(0xd5, 0xec, 0xdb));
    painter.fillRect(image.rect(), sky);
    // A leaf-green band across the top 6 pixels.
    painter.fillRect(QRect(0, 0, kSplashSize.width(), 6), kLeaf);

    // The emblem spans x 18 to 168; the text column starts at 186, to its right.
    paintEmblem(painter, QRectF(18, 30, 150, 150));

    QFont title = desktopFont();
    title.setPixelSize(34);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(kDeepLeaf);
    painter.drawText(QRectF(186, 46, 224, 44), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Basketeer"));
    QFont subtitle = desktopFont();
    subtitle.setPixelSize(20);
    painter.setFont(subtitle);
    painter.setPen(kInk);
    painter.drawText(QRectF(188, 90, 224, 28), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("PC Companion"));
    QFont line = desktopFont();
    line.setPixelSize(12);
    painter.setFont(line);
    // The text's own line break splits it in two; word wrap only matters if a line is wider than
    // 220.
    painter.drawText(QRectF(188, 126, 220, 36), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("Your shopping list on your desktop\nand in your pocket."));

    painter.setPen(QPen(QColor(0x9c, 0xc7, 0xa8), 1));
    // At y = 209.5 for a height of 210, a one-pixel pen covers exactly the bottom pixel row
    // instead of smearing over two.
    painter.drawLine(QPointF(0, kSplashSize.height() - 0.5),
                     QPointF(kSplashSize.width(), kSplashSize.height() - 0.5));
    return image;
}

QImage paintAbout() {
    QImage image(kAboutSize, QImage::Format_ARGB32_Premultiplied);
    // Cleared first so the pixels outside the card's rounded corners stay transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient card(QPointF(0, 0), QPointF(0, kAboutSize.height()));
    card.setColorAt(0, QColor(0xf7, 0xfb, 0xf6));
    card.setColorAt(1, QColor(0xd5, 0xec, 0xdb));
    painter.setPen(Qt::NoPen);
    painter.setBrush(card);
    painter.drawRoundedRect(QRectF(image.rect()), 6, 6);
    // An 88 square inset 4 from the card's top left fills the 96 height with 4 to spare.
    paintEmblem(painter, QRectF(4, 4, 88, 88));
    QFont title = desktopFont();
    title.setPixelSize(24);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(kDeepLeaf);
    painter.drawText(QRectF(104, 18, 212, 32), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Basketeer"));
    QFont subtitle = desktopFont();
    subtitle.setPixelSize(15);
    painter.setFont(subtitle);
    painter.setPen(kInk);
    painter.drawText(QRectF(105, 50, 212, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("PC Companion"));
    return image;
}

QImage paintSyncArrows(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle is inset 1 pixel all round so its antialiased edge is not clipped: side 32 gives
    // a diameter of 30.
    const qreal diameter = side - 2;
    const QRectF circle(1, 1, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2e, 0x9e, 0x3c));
    painter.drawEllipse(circle);
    const QRectF ring =
        circle.adjusted(diameter * 0.24, diameter * 0.24, -diameter * 0.24, -diameter * 0.24);
    // Pen width diameter / 9, but never under 2: 3.33 at a diameter of 30.
    painter.setPen(QPen(Qt::white, std::max(2.0, diameter / 9), Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    // Qt angles are sixteenths of a degree, counter-clockwise from three o'clock: the arcs run 20
    // to 160 and 200 to 340 degrees, leaving 40-degree gaps at the left and right.
    painter.drawArc(ring, 20 * 16, 140 * 16);
    painter.drawArc(ring, 200 * 16, 140 * 16);
    // Arrow heads at the clockwise ends of the two arcs.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const qreal head = diameter / 5;
    const QPointF centre = ring.center();
    const qreal radius = ring.width() / 2;
    for (const qreal degrees : {20.0, 200.0}) {
        const qreal angle = qDegreesToRadians(degrees);
        // y subtracts the sine because screen y grows downward.
        const QPointF tip(centre.x() + radius * std::cos(angle),
                          centre.y() - radius * std::sin(angle));
        // For the point (cos a, -sin a) on screen, (sin a, cos a) is the clockwise tangent: at a =
        // 0 it points straight down. across is the outward radius.
        const QPointF along(std::sin(angle), std::cos(angle)); // clockwise direction
        const QPointF across(std::cos(angle), -std::sin(angle));
        QPainterPath arrow;
        // The head's tip lies one head length ahead along the arc, its base 0.7 heads either side
        // across it: at diameter 30, head 6 and base 8.4 wide.
        arrow.moveTo(tip + along * head);
        arrow.lineTo(tip + across * head * 0.7);
        arrow.lineTo(tip - across * head * 0.7);
        arrow.closeSubpath();
        painter.drawPath(arrow);
    }
    return image;
}

} // namespace CompanionArt
