#include "desktop/report/ReportLayouter.h"

#include "desktop/report/MoneyFormat.h"
#include "desktop/report/ReportColumnFit.h"
#include "desktop/report/TextWidths.h"
#include "platform/db/DbError.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include <sqlite3.h>

namespace {

// A band's elements with what measuring and filling them needs worked out once.
struct PreparedElement {
    const ReportElement* element;
    int column = -1;
    int lineHeight = 0;
    // For a text that is not a growing one: whether a value fits on one line.
    std::shared_ptr<const TextWidths> widths = nullptr;
    // The texts above this element that overlap it across: when they wrap onto more lines,
    // this element moves down with them.
    std::vector<std::size_t> pushers;
};

struct PreparedBand {
    BandKind kind;
    const ReportBand* band;
    int height = 0;
    // The room below the lowest element, kept when the band grows.
    int padding = 0;
    bool empty = true;
    std::vector<PreparedElement> elements;
    // The elements from top to bottom.
    std::vector<std::size_t> order;
};

// One item of a filled band, with what placing it on pages needs to know.
struct BandItem {
    PageItem item;
    // The element it shows, which it moves down with.
    std::size_t element = 0;
    // A line of a wrapped text: the band may be split after it.
    bool line = false;
    bool pageNumber = false;
    bool placed = false;
};

// One band filled and measured, its items placed from the band's top.
struct FilledBand {
    const PreparedBand* prepared;
    int group = -1;
    int row = -1;
    int height = 0;
    std::vector<BandItem> items;

    // The places where the band may be split across pages, ascending.
    std::vector<int> cuts() const {
        std::vector<int> result;
        for (const BandItem& line : items) {
            if (!line.line)
                continue;
            const int cut = line.item.place.bottom() + 1;
            const bool crossed =
                std::any_of(items.begin(), items.end(), [cut](const BandItem& other) {
                    return other.item.place.top() < cut && other.item.place.bottom() + 1 > cut;
                });
            if (!crossed && cut < height)
                result.push_back(cut);
        }
        std::sort(result.begin(), result.end());
        result.erase(std::unique(result.begin(), result.end()), result.end());
        return result;
    }
};

bool breaksLine(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
}

// Only a text that holds a break is copied: most values are shared with the rows as they are.
QString oneLine(QString text) {
    if (std::none_of(text.cbegin(), text.cend(), breaksLine))
        return text;
    for (QChar& c : text)
        if (breaksLine(c))
            c = QLatin1Char(' ');
    return text;
}

// A text that wrapping would give back as its one line when it fits: no line breaks or tabs,
// nothing at its end that wrapping trims. Laying out every note and name of a long report only
// to find that it stays on one line would cost more than the rest of its row.
bool plainOneLine(const QString& text) {
    if (text.isEmpty() || text.back().isSpace())
        return false;
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

bool showsText(const ReportElement& element) {
    return element.kind == ReportElement::Kind::Label ||
           element.kind == ReportElement::Kind::Field || element.kind == ReportElement::Kind::Sum;
}

bool numbersPages(const ReportDefinition& definition) {
    for (const ReportBand* band :
         {&definition.reportHeader, &definition.pageHeader, &definition.groupHeader,
          &definition.detail, &definition.groupFooter, &definition.pageFooter,
          &definition.reportFooter})
        for (const ReportElement& element : band->elements)
            if (element.kind == ReportElement::Kind::PageNumber)
                return true;
    return false;
}

// One pass over the rows that lays the pages out one at a time. Each page is handed on as
// soon as its footer stands and is then cleared for the next, so that a long report is never
// held whole. Without a receiver the pass only counts the pages, keeping no items at all.
class LayoutRun {
  public:
    // definition has its columns fitted to the rows and the page already. pageCount fills in
    // the "of" of page numbers; pageDone may be null.
    LayoutRun(const ReportDefinition& definition, QSize pageSize, const ReportData& data,
              int pageCount, const ReportLayouter::PageReceiver* pageDone)
        : data_(data), pageSize_(pageSize), definition_(definition), pageCount_(pageCount),
          pageDone_(pageDone),
          reportHeader_(prepare(BandKind::ReportHeader, definition_.reportHeader, false)),
          pageHeader_(prepare(BandKind::PageHeader, definition_.pageHeader, false)),
          groupHeader_(prepare(BandKind::GroupHeader, definition_.groupHeader, true)),
          detail_(prepare(BandKind::Detail, definition_.detail, false)),
          groupFooter_(prepare(BandKind::GroupFooter, definition_.groupFooter, false)),
          pageFooter_(prepare(BandKind::PageFooter, definition_.pageFooter, false)),
          reportFooter_(prepare(BandKind::ReportFooter, definition_.reportFooter, false)) {
        for (const PreparedElement& sum : sumElements_)
            sums_.push_back({sum.column, 0.0});
    }

    // Returns the number of pages.
    int run() {
        startPage();
        place(fill(reportHeader_, -1, -1));
        std::optional<FilledBand> total;
        for (int group = 0; group < data_.groupCount(); ++group) {
            const int rows = data_.rowCount(group);
            FilledBand header = fill(groupHeader_, group, -1);
            if (rows == 0)
                place(std::move(header));
            for (int row = 0; row < rows; ++row) {
                FilledBand detail = fill(detail_, group, row);
                const int above = row == 0 ? header.height : 0;
                // A group's header stands with its first row.
                int together = row == 0 ? above + firstPart(detail) : 0;
                // The total stands with the last row where both fit on a page (unless that
                // would leave a page without any rows).
                if (group == data_.groupCount() - 1 && row == rows - 1 && !reportFooter_.empty &&
                    rowsOnPage_) {
                    total = fill(reportFooter_, -1, -1);
                    const int withTotal =
                        above + detail.height + groupFooter_.height + total->height;
                    const int room = bodyBottom_ - bodyTop_ -
                                     (row == 0 ? 0 : fill(groupHeader_, group, -1, true).height);
                    if (withTotal <= room)
                        together = withTotal;
                }
                if (together > 0)
                    keepWithNext(together);
                if (row == 0) {
                    place(std::move(header));
                    continuing_ = group;
                }
                place(std::move(detail));
                rowsOnPage_ = true;
            }
            continuing_ = -1;
            place(fill(groupFooter_, group, -1));
        }
        place(total ? std::move(*total) : fill(reportFooter_, -1, -1));
        finishPage();
        return pageIndex_;
    }

  private:
    PreparedBand prepare(BandKind kind, const ReportBand& band, bool groupRow) {
        PreparedBand prepared{kind, &band, band.height, 0, band.elements.empty(), {}, {}};
        int lowest = 0;
        for (const ReportElement& element : band.elements) {
            PreparedElement p{&element, -1, 0, nullptr, {}};
            lowest = std::max(lowest, element.place.top() + element.place.height());
            if (element.kind == ReportElement::Kind::Field ||
                element.kind == ReportElement::Kind::Sum) {
                p.column = groupRow && element.kind == ReportElement::Kind::Field
                               ? data_.groupColumn(element.text)
                               : data_.detailColumn(element.text);
                // Without any rows there are no columns to check the fields against.
                if (p.column < 0 && data_.groupCount() > 0)
                    throw db::DbError(SQLITE_RANGE,
                                      QStringLiteral("The report's field \"%1\" is not among "
                                                     "the columns of its rows.")
                                          .arg(element.text));
            }
            if (showsText(element)) {
                p.lineHeight = ReportLayouter::lineHeight(element.font);
                p.widths = std::make_shared<const TextWidths>(element.font.toQFont());
            }
            if (element.kind == ReportElement::Kind::Sum)
                sumElements_.push_back(p);
            prepared.elements.push_back(std::move(p));
        }
        prepared.height = std::max(prepared.height, lowest);
        prepared.padding = prepared.height - lowest;
        for (std::size_t i = 0; i < band.elements.size(); ++i) {
            prepared.order.push_back(i);
            const QRect& place = band.elements[i].place;
            for (std::size_t j = 0; j < band.elements.size(); ++j) {
                const QRect& above = band.elements[j].place;
                if (showsText(band.elements[j]) && above.top() < place.top() &&
                    above.left() <= place.right() && place.left() <= above.right())
                    prepared.elements[i].pushers.push_back(j);
            }
        }
        std::stable_sort(prepared.order.begin(), prepared.order.end(),
                         [&band](std::size_t a, std::size_t b) {
                             return band.elements[a].place.top() < band.elements[b].place.top();
                         });
        return prepared;
    }

    QString fieldText(const PreparedElement& p, int group, int row) const {
        const db::Value& value =
            row < 0 ? data_.groupValue(group, p.column) : data_.detailValue(group, row, p.column);
        return p.element->format == ReportFormat::Money ? formatMoney(value) : value.toText();
    }

    QString sumText(const PreparedElement& p) const {
        double total = 0.0;
        for (const auto& [column, sum] : sums_)
            if (column == p.column)
                total = sum;
        return p.element->format == ReportFormat::Money ? formatMoney(total)
                                                        : QString::number(total, 'g', 15);
    }

    void addToSums(int group, int row) {
        for (auto& [column, sum] : sums_)
            if (const std::optional<double> amount = data_.detailValue(group, row, column).toReal())
                sum += *amount;
    }

    // Fills a band for a group and row. A continued group header marks its group's field as
    // continued from the page before.
    FilledBand fill(const PreparedBand& band, int group, int row, bool continued = false) {
        if (band.kind == BandKind::Detail)
            addToSums(group, row);
        FilledBand filled{&band, group, row, band.height, {}};
        filled.items.reserve(band.elements.size());
        // Each item is placed where its element was given; grown_ says how much taller each
        // element grew by wrapping.
        grown_.assign(band.elements.size(), 0);
        for (std::size_t index = 0; index < band.elements.size(); ++index) {
            const PreparedElement& p = band.elements[index];
            const ReportElement& element = *p.element;
            PageItem item{PageItem::Kind::Text, element.place,     {},
                          element.font,         element.alignment, element.colour};
            bool pageNumber = false;
            switch (element.kind) {
            case ReportElement::Kind::Label:
                item.text = element.text;
                break;
            case ReportElement::Kind::Field:
                item.text = fieldText(p, group, band.kind == BandKind::GroupHeader ? -1 : row);
                // A group without a name repeats its heading as it first read: a bare
                // "(continued)" would read as a store of that name.
                if (continued && !item.text.trimmed().isEmpty())
                    item.text += continuedSuffix();
                break;
            case ReportElement::Kind::Sum:
                item.text = sumText(p);
                break;
            case ReportElement::Kind::PageNumber:
                item.text = element.text;
                pageNumber = true;
                break;
            case ReportElement::Kind::FilledRectangle:
                item.kind = PageItem::Kind::FilledRectangle;
                break;
            case ReportElement::Kind::Box:
                item.kind = PageItem::Kind::Box;
                break;
            }
            if (item.kind == PageItem::Kind::Text && item.text.isEmpty())
                continue;
            if (showsText(element)) {
                if (!element.canGrow)
                    item.text = oneLine(std::move(item.text));
                const bool fits = p.widths->fits(item.text, element.place.width());
                if (!fits || (element.canGrow && !plainOneLine(item.text))) {
                    int top = element.place.top();
                    for (QString& line :
                         ReportLayouter::wrap(item.text, element.font, element.place.width())) {
                        BandItem& added = filled.items.emplace_back(BandItem{item, index, true});
                        added.item.text = std::move(line);
                        added.item.place =
                            QRect(element.place.left(), top, element.place.width(), p.lineHeight);
                        top += p.lineHeight;
                    }
                    grown_[index] =
                        std::max(0, top - (element.place.top() + element.place.height()));
                    continue;
                }
                if (element.canGrow) { // one line, laid out as the text engine would
                    item.place.setHeight(p.lineHeight);
                    filled.items.push_back(BandItem{std::move(item), index, true});
                    grown_[index] = std::max(0, p.lineHeight - element.place.height());
                    continue;
                }
            }
            filled.items.push_back(BandItem{std::move(item), index, false, pageNumber});
        }
        // Each element moves down as far as the texts above it grew, from the top down.
        moved_.assign(band.elements.size(), 0);
        int bottom = 0;
        for (const std::size_t index : band.order) {
            for (const std::size_t pusher : band.elements[index].pushers)
                moved_[index] = std::max(moved_[index], moved_[pusher] + grown_[pusher]);
            const QRect& place = band.elements[index].element->place;
            bottom = std::max(bottom, place.top() + place.height() + moved_[index] + grown_[index]);
        }
        for (BandItem& added : filled.items)
            added.item.place.translate(0, moved_[added.element]);
        // The band reaches below its lowest element as far as it did as given.
        filled.height = std::max(band.height, bottom + band.padding);
        return filled;
    }

    // The room for bands on this page, below the page header and a repeated group header.
    int bodyHeight() const { return std::max(1, bodyBottom_ - contentTop_); }
    bool pageHasBody() const { return y_ > contentTop_; }

    int firstPart(const FilledBand& band) const {
        if (band.height <= bodyHeight())
            return band.height;
        const std::vector<int> cuts = band.cuts();
        return cuts.empty() ? band.height : cuts.front();
    }

    void keepWithNext(int height) {
        if (height > bodyBottom_ - y_ && pageHasBody())
            newPage();
    }

    void startPage() {
        // The page's vectors keep their room from the page before.
        page_.bands.clear();
        page_.items.clear();
        pageNumbers_.clear();
        rowsOnPage_ = false;
        y_ = 0;
        bodyTop_ = 0;
        contentTop_ = 0;
        bodyBottom_ = pageSize_.height() - pageFooter_.height;
        putWhole(fill(pageHeader_, -1, -1));
        bodyTop_ = y_;
        contentTop_ = y_;
    }

    void finishPage() {
        y_ = bodyBottom_;
        putWhole(fill(pageFooter_, -1, -1));
        if (pageDone_) {
            const QString count = QString::number(pageCount_);
            for (const std::size_t item : pageNumbers_) {
                QString& text = page_.items[item].text;
                text = text.arg(pageIndex_ + 1).arg(count);
            }
            (*pageDone_)(page_);
        }
        ++pageIndex_;
    }

    // A group whose rows go on over the page break has its header repeated on the new page.
    void newPage() {
        finishPage();
        startPage();
        if (continuing_ >= 0) {
            FilledBand header = fill(groupHeader_, continuing_, -1, true);
            if (header.height < bodyHeight())
                putWhole(std::move(header));
            contentTop_ = y_;
        }
    }

    void putWhole(FilledBand band) { put(band, 0, band.height, true); }

    // Puts the part of a band from its position from to to at the current place. A pass that
    // only counts pages keeps the place but not the items.
    void put(FilledBand& band, int from, int to, bool last) {
        page_.bands.push_back(PlacedBand{band.prepared->kind, band.group, band.row, y_, to - from});
        for (BandItem& placed : band.items) {
            const int top = placed.item.place.top();
            if (placed.placed || top < from || (top >= to && !last))
                continue;
            placed.placed = true;
            if (!pageDone_)
                continue;
            placed.item.place.translate(0, y_ - from);
            if (placed.pageNumber)
                pageNumbers_.push_back(page_.items.size());
            page_.items.push_back(std::move(placed.item));
        }
        y_ += to - from;
    }

    void place(FilledBand band) {
        if (band.prepared->empty && band.height > bodyBottom_ - y_)
            return; // blank space at a page's foot is not carried over
        int from = 0;
        std::vector<int> cuts;
        bool cutsKnown = false;
        for (;;) {
            const int rest = band.height - from;
            const int room = bodyBottom_ - y_;
            if (rest <= room) {
                put(band, from, band.height, true);
                return;
            }
            if (rest <= bodyHeight() && pageHasBody()) {
                newPage();
                continue;
            }
            if (!cutsKnown) {
                cuts = band.cuts();
                cutsKnown = true;
            }
            int cut = -1;
            for (const int c : cuts)
                if (c > from && c - from <= room)
                    cut = c;
            if (cut < 0) {
                if (pageHasBody()) {
                    newPage();
                    continue;
                }
                // Not even one part fits on an empty page: it stands there, cut by the page.
                const auto next = std::upper_bound(cuts.begin(), cuts.end(), from);
                cut = next == cuts.end() ? band.height : *next;
            }
            const bool last = cut >= band.height;
            put(band, from, cut, last);
            if (last)
                return;
            from = cut;
            newPage();
        }
    }

    const ReportData& data_;
    QSize pageSize_;
    const ReportDefinition& definition_;
    int pageCount_;
    const ReportLayouter::PageReceiver* pageDone_;
    std::vector<PreparedElement> sumElements_;
    PreparedBand reportHeader_;
    PreparedBand pageHeader_;
    PreparedBand groupHeader_;
    PreparedBand detail_;
    PreparedBand groupFooter_;
    PreparedBand pageFooter_;
    PreparedBand reportFooter_;
    std::vector<std::pair<int, double>> sums_;
    // The page being laid out, its number from 0, and where its page numbers stand in it.
    ReportPage page_;
    int pageIndex_ = 0;
    std::vector<std::size_t> pageNumbers_;
    // Room for filling bands, kept from band to band.
    std::vector<int> grown_;
    std::vector<int> moved_;
    int y_ = 0;
    int bodyTop_ = 0;
    // Below the page header and any repeated group header.
    int contentTop_ = 0;
    int bodyBottom_ = 0;
    // The group whose rows are being placed; -1 between groups.
    int continuing_ = -1;
    // Whether a detail band stands on the current page.
    bool rowsOnPage_ = false;
};

} // namespace

ReportLayouter::ReportLayouter(const ReportDefinition& definition, QSize pageSize)
    : definition_(definition), pageSize_(pageSize) {}

ReportDocument ReportLayouter::layout(const ReportData& data) const {
    ReportDocument document;
    document.pageSize = pageSize_;
    layoutPages(data, [&document](const ReportPage& page) { document.pages.push_back(page); });
    return document;
}

int ReportLayouter::layoutPages(const ReportData& data, const PageReceiver& pageDone) const {
    const ReportDefinition fitted = ReportColumnFit(definition_, data, pageSize_.width()).fitted();
    // "Page 1 of n" needs n on the first page: a first pass counts the pages.
    const int pageCount =
        numbersPages(fitted) ? LayoutRun(fitted, pageSize_, data, 0, nullptr).run() : 0;
    return LayoutRun(fitted, pageSize_, data, pageCount, &pageDone).run();
}

QStringList ReportLayouter::wrap(const QString& text, const ReportFont& font, int width) {
    QString flowing = text;
    flowing.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    flowing.replace(QLatin1Char('\r'), QChar::LineSeparator);
    QTextLayout layout(flowing, font.toQFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString part = flowing.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back().isSpace()))
            part.chop(1);
        lines.append(part);
    }
    layout.endLayout();
    return lines;
}

int ReportLayouter::lineHeight(const ReportFont& font) {
    return int(std::ceil(QFontMetricsF(font.toQFont()).lineSpacing()));
}
