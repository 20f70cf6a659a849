#pragma once

#include <QDialog>

class QLabel;

// Explains that data comes from the handheld through the synchronization service's own
// "Synchronize", once a synchronized relationship has been set up. Below its texts it tells
// when the two sides were last brought in step and how many conflicts that logged.
class frmGetData : public QDialog {
    Q_OBJECT
  public:
    explicit frmGetData(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* lblSyncStatus_;
};
