#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class DesktopSettings;
class QWidget;

// Keeps a window's size and place from one run to the next, in the companion's own settings,
// and keeps the window inside the screen: at its first showing it goes back where the user
// last left it, at every showing it is moved (and made smaller, where it may be) to lie inside
// the available screen, also when the screens have changed since; each time it hides, where it
// stands is kept. A window keeps its place under its object name.
class WindowPlacement : public QObject {
    Q_OBJECT
  public:
    // Where a window never placed before opens: over the window it is opened from (in the
    // middle of the screen when there is none), or in the middle of its screen.
    enum class FirstPlace { OverOpener, Centred };

    // Watches window from now on; the placement belongs to the window. settings must outlive
    // the window.
    static void keep(QWidget& window, DesktopSettings& settings,
                     FirstPlace first = FirstPlace::OverOpener);

    // frame moved, and cut down to available's size where it is larger, so that it lies
    // inside available.
    static QRect inside(const QRect& frame, const QRect& available);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    WindowPlacement(QWidget& window, DesktopSettings& settings, FirstPlace first);

    void putInPlace();
    void placeFirstTime();
    void remember();
    // The available part of the screen the window's frame mostly lies on; else of the screen
    // of the window it was opened from, where the user is looking.
    QRect availableScreen(const QRect& frame) const;

    QWidget& window_;
    DesktopSettings& settings_;
    FirstPlace first_;
    bool restored_ = false;
};
