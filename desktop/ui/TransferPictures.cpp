/*
 * Draws the transfer pictures into transparent pixmaps with antialiasing. Each public function
 * makes a blank pixmap and hands a painter and a rectangle to the drawing helpers. The helpers
 * size every part as a fraction of that rectangle, so the pictures scale to any side. exchange
 * places the PC and the handheld at either end, with two arrows between them.
 */
#include "desktop/ui/TransferPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace TransferPictures {

namespace {

const QColor kCase(70, 78, 92);
const QColor kScreenTop(170, 215, 240);
const QColor kScreenBottom(90, 150, 200);
const QColor kArrow(40, 140, 60);

// A new QPixmap's contents are undefined, so it is cleared to transparent first.
QPixmap blank(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawScreen(QPainter& painter, const QRectF& screen) {
    QLinearGradient glass(screen.topLeft(), screen.bottomLeft());
    glass.setColorAt(0, kScreenTop);
    glass.setColorAt(1, kScreenBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glass);
    painter.drawRect(screen);
    // A few list lines on the screen.
    painter.setPen(QPen(QColor(255, 255, 255, 170), std::max(1.0, screen.height() / 24)));
    for (int line = 1; line <= 3; ++line) {
        const qreal y = screen.top() + screen.height() * line / 4.5;
        painter.drawLine(QPointF(screen.left() + screen.width() * 0.15, y),
                         QPointF(screen.right() - screen.width() * 0.2, y));
    }
}

void drawHandheld(QPainter& painter, const QRectF& area) {
    // The body is centred across the area: 0.22 + 0.56 + 0.22 of the width.
    const QRectF body(area.left() + area.width() * 0.22, area.top() + area.height() * 0.04,
                      area.width() * 0.56, area.height() * 0.92);
    painter.setPen(QPen(kCase.darker(140), 1));
    painter.setBrush(kCase);
    painter.drawRoundedRect(body, body.width() * 0.14, body.width() * 0.14);
    drawScreen(painter, QRectF(body.left() + body.width() * 0.12, body.top() + body.height() * 0.1,
                               body.width() * 0.76, body.height() * 0.58));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 205, 215));
    const qreal button = body.width() * 0.16;
    // Three round buttons sit under the screen, centred at a quarter, a half and three quarters of
    // the body's width.
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(body.left() + body.width() * (0.25 + 0.25 * i),
                                    body.top() + body.height() * 0.82),
                            button / 2, button / 2);
}

void drawPc(QPainter& painter, const QRectF& area) {
    const QRectF monitor(area.left() + area.width() * 0.06, area.top() + area.height() * 0.1,
                         area.width() * 0.88, area.height() * 0.62);
    painter.setPen(QPen(kCase.darker(140), 1));
    painter.setBrush(kCase);
    painter.drawRoundedRect(monitor, area.width() * 0.05, area.width() * 0.05);
    drawScreen(painter, monitor.adjusted(monitor.width() * 0.07, monitor.height() * 0.09,
                                         -monitor.width() * 0.07, -monitor.height() * 0.09));
    painter.setBrush(kCase.lighter(120));
    // The neck goes below the monitor, and the foot goes under it.
    painter.drawRect(QRectF(area.left() + area.width() * 0.42, monitor.bottom(),
                            area.width() * 0.16, area.height() * 0.12));
    painter.drawRoundedRect(QRectF(area.left() + area.width() * 0.22,
                                   monitor.bottom() + area.height() * 0.12, area.width() * 0.56,
                                   area.height() * 0.08),
                            2, 2);
}

void drawArrow(QPainter& painter, QPointF from, QPointF to, qreal head) {
    painter.setPen(QPen(kArrow, head / 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
    // The barbs lie behind the tip, so for an arrow to the right they point back to the left. With
    // head 10, the barbs are 10 back from the tip and 6 above and below it.
    const qreal direction = to.x() > from.x() ? -1 : 1;
    QPainterPath tip;
    tip.moveTo(to);
    tip.lineTo(to.x() + direction * head, to.y() - head * 0.6);
    tip.lineTo(to.x() + direction * head, to.y() + head * 0.6);
    tip.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kArrow);
    painter.drawPath(tip);
}

} // namespace

QPixmap handheld(int side) {
    QPixmap pixmap = blank(side, side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawHandheld(painter, QRectF(0, 0, side, side));
    return pixmap;
}

QPixmap desktopPc(int side) {
    QPixmap pixmap = blank(side, side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawPc(painter, QRectF(0, 0, side, side));
    return pixmap;
}

QPixmap exchange(int width, int height) {
    QPixmap pixmap = blank(width, height);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // For width 200, part is 76. The PC takes a 76 × 76 square at the left, the handheld takes a
    // 60.8 × 76 rectangle from 139.2, and the arrows run between 82 and 137.2.
    const qreal part = width * 0.38;
    drawPc(painter, QRectF(0, (height - part) / 2, part, part));
    drawHandheld(painter, QRectF(width - part * 0.8, (height - part) / 2, part * 0.8, part));
    const qreal head = height * 0.1;
    const qreal left = part + width * 0.03;
    const qreal right = width - part * 0.8 - width * 0.01;
    // The upper arrow points from the PC to the handheld, and the lower one points back.
    drawArrow(painter, QPointF(left, height * 0.42), QPointF(right, height * 0.42), head);
    drawArrow(painter, QPointF(right, height * 0.62), QPointF(left, height * 0.62), head);
    return pixmap;
}

} // namespace TransferPictures
