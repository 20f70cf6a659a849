/*
 * Turns laid-out report pages, whose places are in twips, into QPainter calls. paintPage scales
 * the painter from twips to device pixels and draws the page's items in order. paintDocument and
 * writePdf feed it pages and start a new sheet before every page after the first. writePdf takes
 * each page straight from ReportLayouter::layoutPages and begins the painter only when the first
 * page arrives. printableTwips converts a page layout's paint rectangle from points to twips.
 */
#include "desktop/report/ReportPainter.h"

#include "desktop/report/ReportDefinition.h"
#include "desktop/report/ReportLayouter.h"

#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <map>

namespace ReportPainter {

QPageLayout defaultPageLayout() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(1.0, 1.0, 1.0, 1.0), QPageLayout::Inch);
}

QSize printableTwips(const QPageLayout& layout) {
    const QRectF points = layout.paintRect(QPageLayout::Point);
    // Twenty twips to the point, rounded down so the area never exceeds the page. US Letter with
    // one-inch margins paints 468 by 648 points, which gives 9360 by 12960 twips.
    return QSize(int(std::floor(points.width() * 20)), int(std::floor(points.height() * 20)));
}

void paintPage(QPainter& painter, const ReportPage& page, double pixelsPerTwip) {
    painter.save();
    // From here on every coordinate is in twips: at 1200 dpi, pixelsPerTwip is 1200 / 1440, about
    // 0.83 pixels per twip.
    painter.scale(pixelsPerTwip, pixelsPerTwip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // One QFont per report font: building fonts for every item would cost more than painting.
    std::map<std::tuple<QString, double, bool, bool>, QFont> fonts;
    QPen edge(Qt::black);
    // 15 twips is three quarters of a point.
    edge.setWidth(15);
    edge.setJoinStyle(Qt::MiterJoin);
    // Rows repeat the same few fonts and colours: the painter is told only of a change.
    const ReportFont* textFont = nullptr;
    const QColor* textColour = nullptr;
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::FilledRectangle:
            painter.fillRect(item.place, item.colour);
            break;
        case PageItem::Kind::Box:
            painter.setPen(edge);
            // The pen now holds the edge pen, so the cached text colour no longer describes the
            // painter and must be set again by the next text.
            textColour = nullptr;
            painter.setBrush(Qt::NoBrush);
            // The stroke is centred on the rectangle's outline, so insetting by half the pen width
            // keeps the whole line inside item.place.
            painter.drawRect(QRectF(item.place).adjusted(7.5, 7.5, -7.5, -7.5));
            break;
        case PageItem::Kind::Text: {
            if (!textFont || !(item.font == *textFont)) {
                const auto key = std::make_tuple(item.font.family, item.font.points, item.font.bold,
                                                 item.font.italic);
                auto font = fonts.find(key);
                if (font == fonts.end())
                    font = fonts.emplace(key, item.font.toQFont()).first;
                painter.setFont(font->second);
                // The pointer refers into page.items, which outlives the loop, so the next text is
                // compared with this item's font.
                textFont = &item.font;
            }
            if (!textColour || item.colour != *textColour) {
                painter.setPen(item.colour);
                textColour = &item.colour;
            }
            // TextSingleLine keeps each item on one line, treating any newline in the text as a
            // space.
            painter.drawText(item.place, int(item.alignment | Qt::AlignTop) | Qt::TextSingleLine,
                             item.text);
            break;
        }
        }
    }
    // Restoring undoes the scale, font and pen, so the next page starts from the caller's painter
    // state.
    painter.restore();
}

void paintDocument(QPainter& painter, QPagedPaintDevice& device, const ReportDocument& document) {
    // Only the horizontal resolution is read, and paintPage scales both directions by it.
    const double pixelsPerTwip = device.logicalDpiX() / 1440.0;
    bool first = true;
    for (const ReportPage& page : document.pages) {
        // The first sheet comes with the painter's begin, so only later pages need a new one.
        if (!first)
            device.newPage();
        first = false;
        paintPage(painter, page, pixelsPerTwip);
    }
}

bool writePdf(const ReportDefinition& definition, const ReportData& data, const QString& fileName,
              QString* error) {
    const QPageLayout page = defaultPageLayout();
    QPdfWriter writer(fileName);
    writer.setPageLayout(page);
    writer.setTitle(definition.title);
    writer.setCreator(QStringLiteral("Basketeer"));
    const double pixelsPerTwip = writer.logicalDpiX() / 1440.0;
    // Each page is painted as soon as it is laid out. The file is begun with the first page,
    // so that a report that cannot be laid out leaves no file behind.
    QPainter painter;
    bool failed = false;
    ReportLayouter(definition, printableTwips(page))
        .layoutPages(data, [&](const ReportPage& laidOut) {
            // Once begin has failed the remaining pages are skipped, although layout still runs to
            // the end.
            if (failed)
                return;
            if (painter.isActive()) {
                writer.newPage();
            } else if (!painter.begin(&writer)) {
                failed = true;
                return;
            }
            paintPage(painter, laidOut, pixelsPerTwip);
        });
    // If no page was handed over, the painter was never begun and end returns false, which is
    // reported as the same error.
    if (failed || !painter.end()) {
        if (error)
            *error = QStringLiteral("The file \"%1\" cannot be written.").arg(fileName);
        return false;
    }
    return true;
}

} // namespace ReportPainter
