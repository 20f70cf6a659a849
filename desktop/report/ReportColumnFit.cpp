/*
 * Widens a report's columns and headings to fit its rows. The constructor hands each fixed-width
 * text element to Needs by kind and band. Needs measures labels and group fields at once, and
 * detail fields and sums in a single walk over the rows, giving one width per element. widenings()
 * turns those widths and the page's unused room into extra twips at column right edges. mapped()
 * shifts any x by those extras. fitted() applies this to a copy, then stretches or moves other
 * texts. definition_ is held by reference and needs_ points into its elements, so the definition
 * must outlive this object and stay unchanged.
 */
#include "desktop/report/ReportColumnFit.h"

#include "desktop/report/MoneyFormat.h"
#include "desktop/report/ReportDocument.h"
#include "desktop/report/TextWidths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

// The room kept between a stretched element and the next one to its right, as in the given
// layout.
constexpr int kGap = 30;
// The room a widened column keeps beyond its widest value, so that it does not touch the next.
constexpr int kMargin = 60;

using Kind = ReportElement::Kind;

// One past QRect::right(), which is left + width - 1: a column at 2000 with width 1000 gives 3000,
// the left of a neighbour that touches it.
int rightOf(const ReportElement& element) {
    return element.place.left() + element.place.width();
}

bool showsText(const ReportElement& element) {
    return element.kind == Kind::Label || element.kind == Kind::Field || element.kind == Kind::Sum;
}

// The same text the layouter prints for a field, so what is measured matches what is painted.
QString shown(const ReportElement& element, const db::Value& value) {
    return element.format == ReportFormat::Money ? formatMoney(value) : value.toText();
}

// The widest of some texts: estimated for each, and the widest of them measured whole.
class Widest {
  public:
    // Each text is only estimated; just the text that wins on estimate is measured exactly.
    explicit Widest(const ReportElement& element) : widths_(element.font.toQFont()) {}

    void add(const QString& text) {
        const qreal width = widths_.estimate(text);
        if (width > width_) {
            width_ = width;
            text_ = text;
        }
    }

    int width() const {
        if (text_.isEmpty())
            return 0;
        // The larger of the estimate and the exact width is taken, so a low estimate never narrows
        // the column. Example: estimate 1000.2 and exact 1003.7 give ceil 1004, plus kMargin 60,
        // so 1064.
        return int(std::ceil(std::max(width_, widths_.exact(text_)))) + kMargin;
    }

  private:
    TextWidths widths_;
    qreal width_ = 0;
    QString text_;
};

// The widest texts of a definition's elements for some rows. The detail fields and sums are
// measured in one walk over the rows: walking a long report's rows once per column would cost
// more than the measuring.
class Needs {
  public:
    void addLabel(const ReportElement& element) { widest(element).add(element.text); }

    // A repeated group header shows the group's value with the continued suffix, so the suffix is
    // counted for every group. An unknown column adds nothing and leaves the width at 0.
    void addGroupField(const ReportElement& element, const ReportData& data) {
        Widest& texts = widest(element);
        const int column = data.groupColumn(element.text);
        if (column >= 0)
            for (int group = 0; group < data.groupCount(); ++group)
                texts.add(shown(element, data.groupValue(group, column)) + continuedSuffix());
    }

    // Detail values are measured later in widths(). An unknown column registers an element that
    // stays at width 0.
    void addDetailField(const ReportElement& element, const ReportData& data) {
        const int column = data.detailColumn(element.text);
        Widest& texts = widest(element);
        if (column >= 0)
            fields_.push_back({&element, column, &texts});
    }

    // The column is kept even when it is -1; such a sum's total stays 0 and is measured as "$0.00"
    // or "0".
    void addSum(const ReportElement& element, const ReportData& data) {
        Widest& texts = widest(element);
        sums_.push_back({&element, data.detailColumn(element.text), &texts});
    }

    // Fields outside the detail and group-header bands get an entry of width 0, so fitted() never
    // stretches them.
    void addOther(const ReportElement& element) { widest(element); }

    // Walks the rows for the detail fields and sums, and gives every element's width.
    std::vector<std::pair<const ReportElement*, int>> widths(const ReportData& data) {
        // A value that is not a number adds 0, the same total as the layouter's sum, which skips
        // it.
        std::vector<double> totals(sums_.size(), 0.0);
        for (int group = 0; group < data.groupCount(); ++group)
            for (int row = 0; row < data.rowCount(group); ++row) {
                for (const Measured& field : fields_)
                    field.widest->add(
                        shown(*field.element, data.detailValue(group, row, field.column)));
                for (std::size_t sum = 0; sum < sums_.size(); ++sum)
                    if (sums_[sum].column >= 0)
                        totals[sum] +=
                            data.detailValue(group, row, sums_[sum].column).toReal().value_or(0.0);
            }
        for (std::size_t sum = 0; sum < sums_.size(); ++sum)
            sums_[sum].widest->add(sums_[sum].element->format == ReportFormat::Money
                                       ? formatMoney(totals[sum])
                                       : QString::number(totals[sum], 'g', 15));
        std::vector<std::pair<const ReportElement*, int>> result;
        // The result follows the order of registration: bands in bandsOf order, then elements in
        // band order.
        for (const auto& [element, texts] : widest_)
            result.emplace_back(element, texts->width());
        return result;
    }

  private:
    struct Measured {
        const ReportElement* element;
        int column;
        Widest* widest;
    };

    // Each call adds a new entry, and the constructor calls it once per element. The unique_ptr
    // keeps each Widest at a fixed address while widest_ grows, because fields_ and sums_ hold raw
    // pointers to it.
    Widest& widest(const ReportElement& element) {
        widest_.emplace_back(&element, std::make_unique<Widest>(element));
        return *widest_.back().second;
    }

    std::vector<std::pair<const ReportElement*, std::unique_ptr<Widest>>> widest_;
    std::vector<Measured> fields_;
    std::vector<Measured> sums_;
};

std::array<std::pair<const ReportBand*, BandKind>, 7> bandsOf(const ReportDefinition& report) {
    return {{{&report.reportHeader, BandKind::ReportHeader},
             {&report.pageHeader, BandKind::PageHeader},
             {&report.groupHeader, BandKind::GroupHeader},
             {&report.detail, BandKind::Detail},
             {&report.groupFooter, BandKind::GroupFooter},
             {&report.pageFooter, BandKind::PageFooter},
             {&report.reportFooter, BandKind::ReportFooter}}};
}

// Lists the bands in the same order as the const overload, so index b names the same band in the
// original and in the copy.
std::array<ReportBand*, 7> bandsOf(ReportDefinition& report) {
    return {&report.reportHeader, &report.pageHeader, &report.groupHeader, &report.detail,
            &report.groupFooter,  &report.pageFooter, &report.reportFooter};
}

} // namespace

ReportColumnFit::ReportColumnFit(const ReportDefinition& definition, const ReportData& data,
                                 int printableWidth)
    : definition_(definition), printableWidth_(printableWidth) {
    Needs needs;
    for (const auto& [band, kind] : bandsOf(definition))
        for (const ReportElement& element : band->elements) {
            // Growing texts wrap within their given width, and boxes and rectangles show no text,
            // so neither gets a need.
            if (!showsText(element) || element.canGrow)
                continue;
            if (element.kind == Kind::Label)
                needs.addLabel(element);
            else if (element.kind == Kind::Sum)
                needs.addSum(element, data);
            else if (kind == BandKind::Detail)
                needs.addDetailField(element, data);
            else if (kind == BandKind::GroupHeader)
                needs.addGroupField(element, data);
            else
                needs.addOther(element);
        }
    // needs_ must be filled before widenings() reads it.
    needs_ = needs.widths(data);
    extras_ = widenings();
}

std::vector<std::pair<int, int>> ReportColumnFit::widenings() const {
    // The rightmost edge of any element in any band. The room is what the printable width leaves
    // beyond it, or 0 when the layout is already wider: for example a width of 10000 and an edge
    // of 9000 leave 1000.
    int layoutRight = 0;
    for (const auto& [band, kind] : bandsOf(definition_))
        for (const ReportElement& element : band->elements)
            layoutRight = std::max(layoutRight, rightOf(element));
    const int room = std::max(0, printableWidth_ - layoutRight);

    // Only detail-band elements count as columns; they are matched by address, because needs_
    // points into definition_.
    std::vector<std::pair<const ReportElement*, int>> columns;
    for (const auto& [element, width] : needs_)
        if (std::any_of(definition_.detail.elements.begin(), definition_.detail.elements.end(),
                        [element = element](const ReportElement& e) { return &e == element; }))
            columns.emplace_back(element, width);
    // Sorting by right edge makes the widening go from left to right. The stable sort keeps
    // elements with equal right edges in their given order.
    std::stable_sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) {
        return rightOf(*a.first) < rightOf(*b.first);
    });

    std::vector<std::pair<int, int>> extras;
    // The extra already added at edges inside (left, right] widens this column through mapped().
    // That includes its own right edge, so a column ending where another one was widened is
    // already that much wider.
    const auto extraWithin = [&extras](int left, int right) {
        int sum = 0;
        for (const auto& [edge, extra] : extras)
            if (edge > left && edge <= right)
                sum += extra;
        return sum;
    };
    // Widens the money columns, or the others, by what they lack, from left to right while
    // the room lasts: the columns further left (quantity, unit, name) come first.
    const auto widen = [&](bool money, int roomLeft) {
        int used = 0;
        for (const auto& [element, width] : columns) {
            if ((element->format == ReportFormat::Money) != money)
                continue;
            // Example: a need of 1500, a place width of 1200, no extra inside and 1000 of room
            // left give a lack of 300. The edge gets 300 and used becomes 300.
            const int left = element->place.left();
            const int lack =
                std::min(roomLeft - used,
                         width - (element->place.width() + extraWithin(left, rightOf(*element))));
            if (lack > 0) {
                extras.emplace_back(rightOf(*element), lack);
                used += lack;
            }
        }
        return used;
    };
    // Money columns may take all the room; text columns share only what is left. With 1000 of room
    // and 300 used for money, the text columns get 700.
    const int forMoney = widen(true, room);
    widen(false, room - forMoney);
    return extras;
}

// Every extra at an edge at or left of x is added. With extras {(3000, 300)}, x = 3000 maps to
// 3300 and x = 2999 stays 2999. A column from 2000 to 3000 becomes 1300 wide, and a neighbour at
// 3000 moves to 3300.
int ReportColumnFit::mapped(int x) const {
    int result = x;
    for (const auto& [edge, extra] : extras_)
        if (edge <= x)
            result += extra;
    return result;
}

ReportDefinition ReportColumnFit::fitted() const {
    ReportDefinition result = definition_;
    // given keeps the original elements that needs_ points to. The copy keeps their order, so
    // element i of band b in result matches element i of band b in given.
    const auto given = bandsOf(definition_);
    const auto bands = bandsOf(result);
    for (std::size_t b = 0; b < bands.size(); ++b) {
        std::vector<ReportElement>& elements = bands[b]->elements;
        for (ReportElement& element : elements) {
            const int left = mapped(element.place.left());
            if (element.kind == Kind::Box)
                element.place.moveLeft(left); // the square stays a square
            else
                element.place.setRect(left, element.place.top(), mapped(rightOf(element)) - left,
                                      element.place.height());
        }
        // A left-aligned text too wide for its place stretches into free room to its right.
        for (std::size_t i = 0; i < elements.size(); ++i) {
            ReportElement& element = elements[i];
            const ReportElement* original = &given[b].first->elements[i];
            const auto found =
                std::find_if(needs_.begin(), needs_.end(),
                             [original](const auto& need) { return need.first == original; });
            // Skipped when the element has no need, already fits its need, or is not left-aligned.
            if (found == needs_.end() || found->second <= element.place.width() ||
                (element.alignment & Qt::AlignHorizontal_Mask) != Qt::AlignLeft)
                continue;
            // Starts at the page's width, or at the element's own right edge when that lies
            // further out. It shrinks to kGap before any text that starts to its right and shares
            // at least one twip of height with it: a neighbour at 6000 gives 5970.
            int limit = std::max(printableWidth_, rightOf(element));
            for (const ReportElement& other : elements)
                if (&other != &element && showsText(other) &&
                    other.place.left() > element.place.left() &&
                    other.place.top() < element.place.bottom() + 1 &&
                    element.place.top() < other.place.bottom() + 1)
                    limit = std::min(limit, other.place.left() - kGap);
            // Never narrower than before, and never wider than the need or the limit.
            element.place.setWidth(std::max(element.place.width(),
                                            std::min(found->second, limit - element.place.left())));
            // A heading at the page's right (the catalog's store name) still too narrow moves
            // left into free room of its band, rather than wrapping into a narrow column. A
            // detail field stays under its caption.
            if (bands[b] == &result.detail || found->second <= element.place.width())
                continue;
            // The right edge plus kGap of the text furthest right that ends left of this one and
            // overlaps it vertically; 0 when there is none.
            int floor = 0;
            for (const ReportElement& other : elements)
                if (&other != &element && showsText(other) &&
                    rightOf(other) <= element.place.left() &&
                    other.place.top() < element.place.bottom() + 1 &&
                    element.place.top() < other.place.bottom() + 1)
                    floor = std::max(floor, rightOf(other) + kGap);
            // The right edge stays fixed while the left edge moves to right minus need, but not
            // past floor and never further right. Example: a right edge of 10000, a need of 3000,
            // a floor of 6030 and a left of 8000 give a left of 7000.
            element.place.setLeft(
                std::min(element.place.left(), std::max(floor, rightOf(element) - found->second)));
        }
    }
    return result;
}
