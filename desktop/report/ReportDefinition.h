#pragma once

#include "desktop/report/ReportFont.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <vector>

enum class ReportFormat {
    AsStored,
    // A dollar sign, thousands grouping and two decimals.
    Money,
};

// One element of a band, placed in twips from the band's top left corner.
struct ReportElement {
    enum class Kind {
        Label,           // text: the label's own text
        Field,           // text: a column of the detail row, or of the group row in a group header
        Sum,             // text: a column summed over every detail row of the report
        PageNumber,      // text: a pattern in which %1 is the page's number and %2 the count
        FilledRectangle, // colour: the fill
        Box,             // an empty square with a thin black edge
    };
    Kind kind = Kind::Label;
    QRect place;
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor colour = Qt::black;
    ReportFormat format = ReportFormat::AsStored;
    // A long text that wraps within its given width (the notes). Every other text first takes
    // what room the page leaves (see ReportColumnFit); a text that is still too wide for one
    // line wraps all the same. A text that wraps makes its band taller, and moves down what
    // stands below it.
    bool canGrow = false;
};

// What a group header repeated at the top of a new page adds to its group's field.
inline QString continuedSuffix() {
    return QStringLiteral(" (continued)");
}

// A horizontal strip of a report printed as a whole: its height in twips and its elements. A
// band is at least as tall as its elements reach.
struct ReportBand {
    int height = 0;
    std::vector<ReportElement> elements;
};

// A banded report: the report header on the first page, a page header and footer on every
// page, per group its header, one detail band per row and its footer, and the report footer
// after the last group.
struct ReportDefinition {
    QString name;
    // The preview window's caption.
    QString caption;
    // The report's own title, which names the printed document and the PDF file's.
    QString title;
    ReportBand reportHeader;
    ReportBand pageHeader;
    ReportBand groupHeader;
    ReportBand detail;
    ReportBand groupFooter;
    ReportBand pageFooter;
    ReportBand reportFooter;
};
