#pragma once

#include "desktop/ui/ReportPreviewEntry.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

// The report previews, which live in a library of their own (libbasketeer-report-preview.so)
// loaded at the first preview: Qt's printing library would otherwise load at every start of
// the companion, though most starts print nothing. The library is looked for in the given
// folders in order and, once loaded, stays for the rest of the run: its previews may live as
// long.
class ReportPreviewModule {
  public:
    explicit ReportPreviewModule(QStringList folders);
    ReportPreviewModule(const ReportPreviewModule&) = delete;
    ReportPreviewModule& operator=(const ReportPreviewModule&) = delete;

    // Beside the program, <prefix>/lib/basketeer beside an installed program, and last the
    // build tree, where the tests find it.
    static QStringList defaultFolders();
    // The previews of this program, looked for in the default folders.
    static ReportPreviewModule& programModule();

    // A new preview window of the report over parent, which deletes itself when closed; null
    // when the library is missing or cannot be loaded, and failure() then says why.
    QDialog* open(const ReportDefinition& definition, ReportData data, QWidget* parent);
    // Why the last open() made no preview, naming the library.
    const QString& failure() const { return failure_; }

  private:
    report_preview::Factory factory();

    const QStringList folders_;
    QLibrary library_;
    report_preview::Factory factory_ = nullptr;
    QString failure_;
};
