#pragma once

#include "desktop/report/ReportDocument.h"

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
struct ReportDefinition;
class ReportData;

// Paints laid-out report pages with QPainter on any device: a printer, a PDF writer, an image.
namespace ReportPainter {

// The page a report is laid out on unless the user chooses another: US Letter, upright, with
// margins of one inch.
QPageLayout defaultPageLayout();
// The printable area of a page layout, in twips.
QSize printableTwips(const QPageLayout& layout);

// Paints one page. The painter's origin is the printable area's top left corner; pixelsPerTwip
// is the device's resolution divided by 1440.
void paintPage(QPainter& painter, const ReportPage& page, double pixelsPerTwip);

// Paints every page on a paged device that the painter has begun, one sheet each.
void paintDocument(QPainter& painter, QPagedPaintDevice& device, const ReportDocument& document);

// Lays the report out on the default page and writes it to a PDF file, page by page. False,
// with the reason in error, when the file cannot be written.
bool writePdf(const ReportDefinition& definition, const ReportData& data, const QString& fileName,
              QString* error);

} // namespace ReportPainter
