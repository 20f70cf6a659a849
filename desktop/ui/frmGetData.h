#pragma once

#include <QDialog>

// Explains that data comes from the handheld through the synchronization service's own
// "Synchronize", once a synchronized relationship has been set up.
class frmGetData : public QDialog {
    Q_OBJECT
  public:
    explicit frmGetData(QWidget* parent = nullptr);
};
