#include "desktop/report/ReportLayouter.h"

#include "desktop/report/MoneyFormat.h"
#include "platform/db/DbError.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <sqlite3.h>

namespace {

// Fits one-line values to a field's width: a value wider than the field ends in an ellipsis,
// instead of being cut off unmarked or running into the next column. Shaping every value would
// cost more than laying the report out, so the advances of Latin-1 characters are added up from
// a table first; a sum well inside the width fits (kerning changes a line's width only a
// little), and other values are measured whole.
class FieldFit {
  public:
    explicit FieldFit(const QFont& font) : metrics_(font) { advances_.fill(-1); }

    QString fitted(QString text, int width) const {
        qreal sum = 0;
        for (const QChar c : text) {
            if (c.unicode() > 0xff) {
                sum = width; // measured whole below
                break;
            }
            qreal& advance = advances_[c.unicode()];
            if (advance < 0)
                advance = metrics_.horizontalAdvance(c);
            sum += advance;
        }
        if (sum <= 0.9 * width)
            return text;
        // Unchanged when it fits after all.
        return metrics_.elidedText(text, Qt::ElideRight, width);
    }

  private:
    QFontMetricsF metrics_;
    mutable std::array<qreal, 256> advances_;
};

// A band's elements with what measuring and filling them needs worked out once.
struct PreparedElement {
    const ReportElement* element;
    int column = -1;
    int lineHeight = 0;
    // For a field or sum on one line: fits its values to the field's width.
    std::shared_ptr<const FieldFit> fit = nullptr;
};

struct PreparedBand {
    BandKind kind;
    const ReportBand* band;
    int height = 0;
    bool empty = true;
    std::vector<PreparedElement> elements;
};

// One band filled and measured, its items placed from the band's top. Items that are lines
// of a growing text may have the band split after them.
struct FilledBand {
    const PreparedBand* prepared;
    int group = -1;
    int row = -1;
    int height = 0;
    std::vector<PageItem> items;
    std::vector<bool> isLine;
    std::vector<bool> isPageNumber;
    std::vector<bool> isPlaced;

    // The places where the band may be split across pages, ascending.
    std::vector<int> cuts() const {
        std::vector<int> result;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!isLine[i])
                continue;
            const int cut = items[i].place.bottom() + 1;
            const bool crossed = std::any_of(items.begin(), items.end(), [cut](const PageItem& it) {
                return it.place.top() < cut && it.place.bottom() + 1 > cut;
            });
            if (!crossed && cut < height)
                result.push_back(cut);
        }
        std::sort(result.begin(), result.end());
        result.erase(std::unique(result.begin(), result.end()), result.end());
        return result;
    }
};

QString oneLine(QString text) {
    for (QChar& c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return text;
}

class LayoutRun {
  public:
    LayoutRun(const ReportDefinition& definition, QSize pageSize, const ReportData& data)
        : data_(data), pageSize_(pageSize),
          reportHeader_(prepare(BandKind::ReportHeader, definition.reportHeader, false)),
          pageHeader_(prepare(BandKind::PageHeader, definition.pageHeader, false)),
          groupHeader_(prepare(BandKind::GroupHeader, definition.groupHeader, true)),
          detail_(prepare(BandKind::Detail, definition.detail, false)),
          groupFooter_(prepare(BandKind::GroupFooter, definition.groupFooter, false)),
          pageFooter_(prepare(BandKind::PageFooter, definition.pageFooter, false)),
          reportFooter_(prepare(BandKind::ReportFooter, definition.reportFooter, false)) {
        document_.pageSize = pageSize;
        for (const PreparedElement& sum : sumElements_)
            sums_.push_back({sum.column, 0.0});
    }

    ReportDocument run() {
        startPage();
        place(fill(reportHeader_, -1, -1));
        for (int group = 0; group < data_.groupCount(); ++group) {
            const int rows = data_.rowCount(group);
            FilledBand header = fill(groupHeader_, group, -1);
            if (rows > 0) {
                FilledBand first = fill(detail_, group, 0);
                keepWithNext(header.height + firstPart(first));
                place(std::move(header));
                place(std::move(first));
            } else {
                place(std::move(header));
            }
            for (int row = 1; row < rows; ++row)
                place(fill(detail_, group, row));
            place(fill(groupFooter_, group, -1));
        }
        place(fill(reportFooter_, -1, -1));
        finishPage();
        numberPages();
        return std::move(document_);
    }

  private:
    PreparedBand prepare(BandKind kind, const ReportBand& band, bool groupRow) {
        PreparedBand prepared{kind, &band, band.height, band.elements.empty(), {}};
        for (const ReportElement& element : band.elements) {
            PreparedElement p{&element};
            prepared.height =
                std::max(prepared.height, element.place.top() + element.place.height());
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
            if (element.canGrow)
                p.lineHeight = ReportLayouter::lineHeight(element.font);
            else if (p.column >= 0 || element.kind == ReportElement::Kind::Sum)
                p.fit = std::make_shared<const FieldFit>(element.font.toQFont());
            if (element.kind == ReportElement::Kind::Sum)
                sumElements_.push_back(p);
            prepared.elements.push_back(p);
        }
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

    FilledBand fill(const PreparedBand& band, int group, int row) {
        if (band.kind == BandKind::Detail)
            addToSums(group, row);
        FilledBand filled{&band, group, row, band.height, {}, {}, {}, {}};
        filled.items.reserve(band.elements.size());
        int growth = 0;
        int growFrom = band.height;
        for (const PreparedElement& p : band.elements) {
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
            if (element.canGrow && item.kind == PageItem::Kind::Text) {
                const QStringList lines =
                    ReportLayouter::wrap(item.text, element.font, element.place.width());
                int top = element.place.top();
                for (const QString& line : lines) {
                    PageItem lineItem = item;
                    lineItem.text = line;
                    lineItem.place =
                        QRect(element.place.left(), top, element.place.width(), p.lineHeight);
                    top += p.lineHeight;
                    add(filled, std::move(lineItem), true, false);
                }
                const int bottom = element.place.top() + element.place.height();
                if (top > bottom) {
                    growth = std::max(growth, top - bottom);
                    growFrom = std::min(growFrom, bottom);
                }
                continue;
            }
            item.text = oneLine(std::move(item.text));
            if (p.fit)
                item.text = p.fit->fitted(std::move(item.text), element.place.width());
            add(filled, std::move(item), false, pageNumber);
        }
        if (growth > 0) {
            // What stands below a growing text moves down with it.
            for (std::size_t i = 0; i < filled.items.size(); ++i)
                if (!filled.isLine[i] && filled.items[i].place.top() >= growFrom)
                    filled.items[i].place.translate(0, growth);
            filled.height += growth;
        }
        return filled;
    }

    static void add(FilledBand& band, PageItem item, bool line, bool pageNumber) {
        band.items.push_back(std::move(item));
        band.isLine.push_back(line);
        band.isPageNumber.push_back(pageNumber);
        band.isPlaced.push_back(false);
    }

    int bodyTop() const { return bodyTop_; }
    int bodyHeight() const { return std::max(1, bodyBottom_ - bodyTop_); }
    bool pageHasBody() const { return y_ > bodyTop_; }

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
        document_.pages.emplace_back();
        y_ = 0;
        bodyTop_ = 0;
        bodyBottom_ = pageSize_.height() - pageFooter_.height;
        putWhole(fill(pageHeader_, -1, -1));
        bodyTop_ = y_;
    }

    void finishPage() {
        y_ = bodyBottom_;
        putWhole(fill(pageFooter_, -1, -1));
    }

    void newPage() {
        finishPage();
        startPage();
    }

    void putWhole(FilledBand band) { put(band, 0, band.height, true); }

    // Puts the part of a band from its position from to to at the current place.
    void put(FilledBand& band, int from, int to, bool last) {
        ReportPage& page = document_.pages.back();
        const int pageIndex = int(document_.pages.size()) - 1;
        page.bands.push_back(PlacedBand{band.prepared->kind, band.group, band.row, y_, to - from});
        for (std::size_t i = 0; i < band.items.size(); ++i) {
            PageItem& item = band.items[i];
            const int top = item.place.top();
            if (band.isPlaced[i] || top < from || (top >= to && !last))
                continue;
            band.isPlaced[i] = true;
            item.place.translate(0, y_ - from);
            if (band.isPageNumber[i])
                numbered_.push_back({pageIndex, int(page.items.size())});
            page.items.push_back(std::move(item));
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

    void numberPages() {
        const QString count = QString::number(document_.pages.size());
        for (const auto& [page, item] : numbered_) {
            QString& text = document_.pages[std::size_t(page)].items[std::size_t(item)].text;
            text = text.arg(page + 1).arg(count);
        }
    }

    const ReportData& data_;
    QSize pageSize_;
    std::vector<PreparedElement> sumElements_;
    PreparedBand reportHeader_;
    PreparedBand pageHeader_;
    PreparedBand groupHeader_;
    PreparedBand detail_;
    PreparedBand groupFooter_;
    PreparedBand pageFooter_;
    PreparedBand reportFooter_;
    std::vector<std::pair<int, double>> sums_;
    std::vector<std::pair<int, int>> numbered_;
    ReportDocument document_;
    int y_ = 0;
    int bodyTop_ = 0;
    int bodyBottom_ = 0;
};

} // namespace

ReportLayouter::ReportLayouter(const ReportDefinition& definition, QSize pageSize)
    : definition_(definition), pageSize_(pageSize) {}

ReportDocument ReportLayouter::layout(const ReportData& data) const {
    return LayoutRun(definition_, pageSize_, data).run();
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
