#pragma once

#include "desktop/report/ReportDocument.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The lines of a laid-out page as a reader sees them: the texts standing at the same height,
// left to right, joined by "|".
QStringList pageLines(const ReportPage& page);
// Every page's lines, one after the other.
QStringList documentLines(const ReportDocument& document);

// Whether lines are a text wrapped at its spaces into a width, by rules of their own rather
// than the report's wrapping: joined by spaces they give the text back, each is at most width
// twips wide in the font, none could have taken the next line's first word, and each stands
// right below the one before.
::testing::AssertionResult wrappedAtSpaces(const std::vector<const PageItem*>& lines,
                                           const QString& text, int width);

// The text items of a page whose top lies between top and bottom (excluded), top to bottom.
std::vector<const PageItem*> itemsBetween(const ReportPage& page, int top, int bottom);

// The text of a PDF file as pdftotext gives it, in its layout; empty when it cannot be read.
QString pdfText(const QString& pdfFile);
// The PDF file's document title, as pdfinfo reads it.
QString pdfTitle(const QString& pdfFile);
// A page of the PDF file (the first is 1) rendered by pdftoppm at dpi dots per inch; null when
// it cannot be.
QImage pdfPage(const QString& pdfFile, int dpi, int page = 1);
