/*
 * Filters every event of the application from construction on; on the first paint event any widget
 * receives, it removes itself and queues the stored action once. Events always pass on unchanged.
 */
#include "desktop/ui/AfterFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

AfterFirstPaint::AfterFirstPaint(std::function<void()> action, QObject* parent)
    : QObject(parent), action_(std::move(action)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched->isWidgetType() && action_) {
        QCoreApplication::instance()->removeEventFilter(this);
        // Queued: the paint finishes and reaches the screen first.
        QTimer::singleShot(0, this, std::exchange(action_, {}));
    }
    return false;
}
