#pragma once

#include "desktop/transfer/ProgressWindow.h"

#include <QWidget>

class QLabel;
class QLineEdit;

// The progress window of the transfers, "Please wait...": a picture, the fixed label
// "Communicating with PDA", lblOnemoment "One Moment Please..." and lblSuccess "Success!" at
// the same place (one shows at a time), and the status line txtStatus. One instance serves the
// whole program; it is shown without blocking and hidden, never destroyed.
class OneMoment final : public QWidget, public ProgressWindow {
    Q_OBJECT
  public:
    explicit OneMoment(QWidget* parent = nullptr);

    void setOneMomentVisible(bool visible) override;
    void setSuccessVisible(bool visible) override;
    void setStatusText(const QString& text) override;
    QString statusText() const override;
    void showNonModal() override;
    void hideWindow() override;
    void repaintNow() override;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void colourSuccess();

    QLabel* lblOnemoment_ = nullptr;
    QLabel* lblSuccess_ = nullptr;
    QLineEdit* txtStatus_ = nullptr;
};
