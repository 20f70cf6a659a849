/*
 * Shows the start-up picture in a frameless splash window that does not take focus. showFrom
 * decodes the file and returns the shown window, and the caller's ownership of that window decides
 * how long it stays up.
 */
#include "handheld/dialogs/LogoWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

LogoWindow::LogoWindow(CDecodedBitmap bitmap)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), bitmap_(std::move(bitmap)) {
    setObjectName(QStringLiteral("basketeer4logo"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(bitmap_.GetWidth(), bitmap_.GetHeight());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->availableGeometry().topLeft() : QPoint();
    // The position is measured from the screen's available area, or from (0, 0) when there is no
    // primary screen.
    move(origin + QPoint(8, 40));
}

std::unique_ptr<QWidget> LogoWindow::showFrom(const QString& localPath) {
    CDecodedBitmap bitmap;
    // A file that cannot be loaded, or that decodes to nothing, shows no window and returns null.
    if (!bitmap.LoadFromFile(localPath) || bitmap.IsEmpty())
        return nullptr;
    std::unique_ptr<QWidget> window(new LogoWindow(std::move(bitmap)));
    window->show();
    return window;
}

void LogoWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    bitmap_.Draw(painter, 0, 0);
}
