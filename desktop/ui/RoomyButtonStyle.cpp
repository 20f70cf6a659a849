/*
 * Widens push buttons beyond the wrapped style's own size hint; install wraps the application's
 * style in it only once.
 */
#include "desktop/ui/RoomyButtonStyle.h"

#include <QApplication>
#include <QStyleOption>

RoomyButtonStyle::RoomyButtonStyle(QStyle* base) : QProxyStyle(base) {}

void RoomyButtonStyle::install() {
    if (!qobject_cast<RoomyButtonStyle*>(QApplication::style()))
        QApplication::setStyle(new RoomyButtonStyle(QApplication::style()));
}

QSize RoomyButtonStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                         const QSize& contents, const QWidget* widget) const {
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    // For a 16-pixel font and a 2-pixel frame width, an 80-pixel caption needs at least 80 + 32 +
    // 4 = 116 pixels. A wider hint is kept as it is.
    if (type == CT_PushButton && option) {
        // About a letter's height of room on each side of the caption, inside the frame.
        const int room = option->fontMetrics.height();
        const int frame = 2 * proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
        size.setWidth(std::max(size.width(), contents.width() + 2 * room + frame));
    }
    return size;
}
