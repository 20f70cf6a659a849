#pragma once

#include "desktop/report/ReportData.h"
#include "desktop/report/ReportDefinition.h"
#include "desktop/report/ReportDocument.h"

#include <QSize>

#include <functional>

// Lays out a banded report on pages: fits the columns to the rows and the page width
// (ReportColumnFit), measures the bands (texts that wrap make theirs taller), fills in fields,
// sums and page numbers, and breaks pages between bands. A detail band is never split unless it
// is taller than a page, and then only between the lines of a wrapped text. A group header
// always has its first detail band (or its first part) beside it on the page, and is repeated,
// marked as continued, at the top of every further page its rows fill; the report footer stands
// with the last detail band when both fit on a page. Nothing is painted: the result says what
// stands where, in twips.
class ReportLayouter {
  public:
    // Pages whose printable area is pageSize twips.
    ReportLayouter(const ReportDefinition& definition, QSize pageSize);

    using PageReceiver = std::function<void(const ReportPage&)>;

    // Throws db::DbError when a field of the definition is not among the data's columns.
    ReportDocument layout(const ReportData& data) const;
    // Lays the report out a page at a time and hands each page to pageDone as soon as it is
    // complete; the page is then dropped, so that a long report never stands in memory whole.
    // Returns the number of pages. Throws as layout does, before the first page.
    int layoutPages(const ReportData& data, const PageReceiver& pageDone) const;

    // The lines a growing text is broken into within width twips.
    static QStringList wrap(const QString& text, const ReportFont& font, int width);
    // The height of one such line, in twips.
    static int lineHeight(const ReportFont& font);

  private:
    const ReportDefinition& definition_;
    QSize pageSize_;
};
