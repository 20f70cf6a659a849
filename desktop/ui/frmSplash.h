#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace platform {
struct Services;
}

// The window shown while the companion starts: its picture and version, for one tick of
// Timer1. A key pressed while it has the focus ends the program before the main window shows.
class frmSplash : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kInterval = 1000; // milliseconds

    // Loading makes the application folder the working folder, plays "shoplaunch1.wav" there
    // once the first window has painted, and starts Timer1 with the interval.
    frmSplash(const QString& applicationFolder, platform::Services& services,
              int interval = kInterval, QWidget* parent = nullptr);

  signals:
    // Timer1 fired: the splash has hidden itself and the main window is due.
    void timerFired();
    // A key was pressed: the splash has closed and the program is to end.
    void dismissed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void onTimer();

    QLabel* Image1_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    QTimer* Timer1_ = nullptr;
};
