#pragma once

#include "desktop/report/ReportData.h"
#include "desktop/report/ReportDefinition.h"
#include "desktop/report/ReportDocument.h"

#include <QPrintPreviewDialog>

class QPrinter;

// The preview window of one printed report: pages, zoom, page set-up and printing on any
// printer (or to a PDF file) are the Qt preview's. It keeps the rows it was given, so that two
// previews show the data each read at its own preview, and it lays them out again for
// whatever page the user sets up. It deletes itself when closed. A printed document or PDF
// file made from it is named by the report's title. It is made in a library of its own, loaded
// at the first preview (see ReportPreviewModule); the class is seen outside it so that the tests,
// which link that library, find the previews by their class.
class Q_DECL_EXPORT ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
  public:
    ReportPreview(ReportDefinition definition, ReportData data, QWidget* parent = nullptr);

    const ReportDefinition& definition() const { return definition_; }
    // The pages as last laid out for the preview or the printer.
    const ReportDocument& document() const { return document_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Sizes the window to fit the screen of the window it was opened from, frame and all, and
    // places it over that window, inside the screen.
    void fitOnScreen();
    void paintPages(QPrinter* printer);

    ReportDefinition definition_;
    ReportData data_;
    ReportDocument document_;
};
