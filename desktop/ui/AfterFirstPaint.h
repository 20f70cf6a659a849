#pragma once

#include <QObject>

#include <functional>

// Runs a function once, just after the first window of the program has painted itself: work
// that may wait until something is on the screen (the launch sound loads the audio system)
// does not hold up that first picture. Watches the whole application until then.
class AfterFirstPaint : public QObject {
    Q_OBJECT
  public:
    explicit AfterFirstPaint(std::function<void()> action, QObject* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> action_;
};
