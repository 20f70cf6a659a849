#pragma once

#include <QDialog>

// "About Basketeer": the companion's picture and version.
class frmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit frmAbout(QWidget* parent = nullptr);
};
