#pragma once

#include "desktop/report/ReportFont.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

enum class BandKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};

// One thing to paint on a page, placed in twips from the printable area's top left corner.
struct PageItem {
    enum class Kind { Text, FilledRectangle, Box };
    Kind kind = Kind::Text;
    QRect place;
    // One line of text, as wide as the place at most (a longer value is wrapped onto items of
    // its own).
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor colour = Qt::black;
};

// Where a band (or, for a band longer than a page, a part of it) came to stand on a page.
struct PlacedBand {
    BandKind kind = BandKind::Detail;
    int group = -1; // -1 outside groups
    int row = -1;   // -1 outside detail bands
    int top = 0;
    int height = 0;
};

struct ReportPage {
    std::vector<PlacedBand> bands;
    std::vector<PageItem> items;

    // The page's texts from top to bottom and left to right.
    QStringList texts() const;
};

// A report laid out on pages of a given printable size in twips.
struct ReportDocument {
    QSize pageSize;
    std::vector<ReportPage> pages;
};
