#include "desktop/ui/WindowPlacement.h"

#include "desktop/data/DesktopSettings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void WindowPlacement::keep(QWidget& window, DesktopSettings& settings, FirstPlace first) {
    Q_ASSERT(!window.objectName().isEmpty());
    window.installEventFilter(new WindowPlacement(window, settings, first));
}

WindowPlacement::WindowPlacement(QWidget& window, DesktopSettings& settings, FirstPlace first)
    : QObject(&window), window_(window), settings_(settings), first_(first) {
    setObjectName(QStringLiteral("WindowPlacement"));
}

QRect WindowPlacement::inside(const QRect& frame, const QRect& available) {
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    fitted.moveLeft(
        std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
    fitted.moveTop(
        std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
    return fitted;
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // A window's own Show event comes before it reaches the screen, and before the window's
    // own handling of it: the place is set while nothing is drawn yet.
    if (watched == &window_) {
        if (event->type() == QEvent::Show)
            putInPlace();
        else if (event->type() == QEvent::Hide)
            remember();
    }
    return QObject::eventFilter(watched, event);
}

QRect WindowPlacement::availableScreen(const QRect& frame) const {
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) {
        const QWidget* opener = window_.parentWidget() ? window_.parentWidget()->window() : nullptr;
        screen = opener ? opener->screen() : window_.screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : frame;
}

void WindowPlacement::putInPlace() {
    if (!std::exchange(restored_, true)) {
        // The place is kept as the window's inside (without the frame): the frame's size is
        // not known before a window is first shown, and a place read back with the frame
        // counted once too often would move up by a title bar at every run.
        if (const std::optional<QRect> kept = settings_.windowPlace(window_.objectName()))
            window_.setGeometry(*kept);
        else
            placeFirstTime();
    }
    QRect frame = window_.frameGeometry();
    const QRect available = availableScreen(frame);
    const QRect fitted = inside(frame, available);
    if (fitted.size() != frame.size()) {
        // The frame stays as thick as it is; the inside gives way, down to the window's
        // smallest size.
        window_.resize(window_.size() - (frame.size() - fitted.size()));
        frame = window_.frameGeometry();
    }
    const QRect target = inside(frame, available);
    // A window already inside is left where it is: moving it would pin it there for good.
    if (target.topLeft() != frame.topLeft())
        window_.move(target.topLeft() - frame.topLeft() + window_.pos());
}

void WindowPlacement::placeFirstTime() {
    // Over the window it is opened from, where the user is looking; else in the middle of the
    // screen.
    const QWidget* opener = window_.parentWidget() ? window_.parentWidget()->window() : nullptr;
    const QRect frame = window_.frameGeometry();
    QPoint centre;
    if (first_ == FirstPlace::OverOpener && opener && opener->isVisible())
        centre = opener->frameGeometry().center();
    else
        centre = availableScreen(frame).center();
    window_.move(centre - frame.center() + window_.pos());
}

void WindowPlacement::remember() {
    // A maximized or minimized window keeps the place it had before.
    if (window_.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    settings_.setWindowPlace(window_.objectName(), window_.geometry());
}
