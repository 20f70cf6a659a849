#pragma once

#include "desktop/report/ReportDocument.h"

#include <QString>
#include <QStringList>

// The lines of a laid-out page as a reader sees them: the texts standing at the same height,
// left to right, joined by "|".
QStringList pageLines(const ReportPage& page);
// Every page's lines, one after the other.
QStringList documentLines(const ReportDocument& document);

// The text of a PDF file as pdftotext gives it, in its layout; empty when it cannot be read.
QString pdfText(const QString& pdfFile);
