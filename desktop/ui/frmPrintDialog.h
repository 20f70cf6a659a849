#pragma once

#include "desktop/report/ShoppingReports.h"

#include <QDialog>

class DataEnvironment1;
class ReportPreviewModule;
class QGroupBox;
class QPushButton;
class QRadioButton;
namespace platform {
struct Services;
}

// The print dialog: the user chooses one of the three reports and opens its preview, as often
// as wanted; each preview reads the data afresh and stays open on its own. Made once and
// hidden by Cancel. The previews come from previews, loaded at the first.
class frmPrintDialog : public QDialog {
    Q_OBJECT
  public:
    frmPrintDialog(DataEnvironment1& data, platform::Services& services, QWidget* parent = nullptr);
    frmPrintDialog(DataEnvironment1& data, platform::Services& services,
                   ReportPreviewModule& previews, QWidget* parent = nullptr);

    ReportKind chosenReport() const;

  private:
    void previewChosenReport();

    DataEnvironment1& data_;
    platform::Services& services_;
    ReportPreviewModule& previews_;
    QGroupBox* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};
