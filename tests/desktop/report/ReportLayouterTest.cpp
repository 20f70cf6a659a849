#include "desktop/report/ReportLayouter.h"
#include "platform/db/DbError.h"
#include "tests/desktop/report/ReportTexts.h"
#include "tests/support/QtPrinters.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using Kind = ReportElement::Kind;

ReportElement element(Kind kind, QRect place, const QString& text) {
    ReportElement e;
    e.kind = kind;
    e.place = place;
    e.text = text;
    return e;
}

// Pages of 3000 x 1500 twips whose body, above a 200 twips page footer, is 1300 high; detail
// bands of 300 twips, group headers of 200.
class ReportLayouterTest : public ::testing::Test {
  protected:
    ReportLayouterTest() {
        report.reportHeader = {200, {element(Kind::Label, {0, 0, 2000, 200}, "Title")}};
        report.groupHeader = {200, {element(Kind::Field, {0, 0, 2000, 200}, "store")}};
        report.detail = {300,
                         {element(Kind::Field, {0, 0, 1000, 200}, "name"),
                          element(Kind::Field, {1000, 0, 500, 200}, "qty")}};
        report.groupFooter = {60, {}};
        report.pageFooter = {200, {element(Kind::PageNumber, {0, 0, 3000, 200}, "Page %1 of %2")}};
        report.reportFooter = {200, {element(Kind::Sum, {0, 0, 1000, 200}, "QTY")}};
    }

    void addGroup(const QString& store, int rows, const QString& note = {}) {
        data.addGroup({store});
        for (int row = 1; row <= rows; ++row)
            data.addRow({QStringLiteral("%1%2").arg(store).arg(row), row,
                         note.isEmpty() ? db::Value() : db::Value(note)});
    }

    ReportDocument layout() const { return ReportLayouter(report, kPage).layout(data); }

    // Each page's bands as "kind:group:row", and a check that the body bands stay between
    // the page's top and its footer.
    static std::vector<QStringList> bandsPerPage(const ReportDocument& document) {
        std::vector<QStringList> pages;
        for (const ReportPage& page : document.pages) {
            QStringList bands;
            for (const PlacedBand& band : page.bands) {
                if (band.kind == BandKind::PageHeader || band.kind == BandKind::PageFooter)
                    continue;
                EXPECT_GE(band.top, 0);
                EXPECT_LE(band.top + band.height, kBodyBottom);
                bands.append(
                    QStringLiteral("%1:%2:%3").arg(int(band.kind)).arg(band.group).arg(band.row));
            }
            pages.push_back(bands);
        }
        return pages;
    }

    static constexpr QSize kPage{3000, 1500};
    static constexpr int kBodyBottom = 1300;
    ReportDefinition report;
    ReportData data{{"store"}, {"name", "qty", "note"}};
};

const QString kGroupHeader = QString::number(int(BandKind::GroupHeader));
const QString kDetail = QString::number(int(BandKind::Detail));

TEST_F(ReportLayouterTest, DetailBandsFillPagesWholeAndPagesAreNumbered) {
    addGroup("A", 10);
    const ReportDocument document = layout();
    const std::vector<QStringList> pages = bandsPerPage(document);
    ASSERT_EQ(pages.size(), 4u);
    std::vector<int> detailsPerPage;
    QStringList rows;
    for (const QStringList& page : pages) {
        detailsPerPage.push_back(int(page.filter(QRegularExpression("^" + kDetail + ":")).size()));
        rows += page.filter(QRegularExpression("^" + kDetail + ":"));
    }
    // Page 1 holds the title and the group header besides three rows; the later pages the
    // repeated header and three rows, as a fourth would reach into the footer.
    EXPECT_EQ(detailsPerPage, (std::vector<int>{3, 3, 3, 1}));
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(rows[row], kDetail + ":0:" + QString::number(row));

    EXPECT_EQ(pageLines(document.pages[0]),
              (QStringList{"Title", "A", "A1|1", "A2|2", "A3|3", "Page 1 of 4"}));
    EXPECT_EQ(pageLines(document.pages[1]),
              (QStringList{"A (continued)", "A4|4", "A5|5", "A6|6", "Page 2 of 4"}));
    // The sum of every row comes after the last one, above the last page's footer.
    EXPECT_EQ(pageLines(document.pages[3]),
              (QStringList{"A (continued)", "A10|10", "55", "Page 4 of 4"}));
    const PlacedBand& footer = document.pages[3].bands.back();
    EXPECT_EQ(footer.kind, BandKind::PageFooter);
    EXPECT_EQ(footer.top, kBodyBottom);
}

TEST_F(ReportLayouterTest, AGroupHeaderGoesToTheNextPageWithItsFirstRow) {
    // Group A ends at 1060: B's header would fit below it, but not its first row.
    addGroup("A", 2);
    addGroup("B", 2);
    const std::vector<QStringList> pages = bandsPerPage(layout());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(pages[0].contains(kGroupHeader + ":1:-1"));
    EXPECT_EQ(pages[1].mid(0, 2), (QStringList{kGroupHeader + ":1:-1", kDetail + ":1:0"}));
}

TEST_F(ReportLayouterTest, TheTotalStandsWithTheLastRowWhereBothFitOnAPage) {
    // Three rows end page 1 at 1300 sharp: the total would stand alone on page 2.
    addGroup("A", 3);
    ReportDocument document = layout();
    ASSERT_EQ(document.pages.size(), 2u);
    EXPECT_EQ(pageLines(document.pages[0]),
              (QStringList{"Title", "A", "A1|1", "A2|2", "Page 1 of 2"}));
    EXPECT_EQ(pageLines(document.pages[1]),
              (QStringList{"A (continued)", "A3|3", "6", "Page 2 of 2"}));

    // A total too tall to stand with the row even on a page of its own leaves the row where
    // it was.
    report.reportFooter.height = 1000;
    document = layout();
    ASSERT_EQ(document.pages.size(), 2u);
    EXPECT_EQ(pageLines(document.pages[0]),
              (QStringList{"Title", "A", "A1|1", "A2|2", "A3|3", "Page 1 of 2"}));
    EXPECT_EQ(pageLines(document.pages[1]), (QStringList{"6", "Page 2 of 2"}));
}

TEST_F(ReportLayouterTest, ABlankGroupFooterAtAPagesFootIsDropped) {
    // A's four rows end page 1 at 1300 sharp: the 60 twips of blank space below them do not
    // start page 2, which begins with B's header.
    report.reportHeader.height = 0;
    report.reportHeader.elements.clear();
    report.groupHeader.height = 100;
    report.groupHeader.elements.front().place.setHeight(100);
    data = ReportData({"store"}, {"name", "qty", "note"});
    addGroup("A", 4);
    addGroup("B", 1);
    const ReportDocument document = layout();
    const std::vector<QStringList> pages = bandsPerPage(document);
    ASSERT_EQ(pages.size(), 2u);
    const QString groupFooter = QString::number(int(BandKind::GroupFooter));
    EXPECT_FALSE(pages[0].contains(groupFooter + ":0:-1"));
    EXPECT_EQ(pages[1],
              (QStringList{kGroupHeader + ":1:-1", kDetail + ":1:0", groupFooter + ":1:-1",
                           QString::number(int(BandKind::ReportFooter)) + ":-1:-1"}));
}

TEST_F(ReportLayouterTest, AGrowingTextWrapsAndPushesWhatIsBelowItDown) {
    ReportElement note = element(Kind::Field, {0, 200, 2800, 200}, "note");
    note.canGrow = true;
    report.detail.elements.push_back(note);
    report.detail.elements.push_back(element(Kind::Label, {0, 400, 500, 200}, "below"));
    report.detail.height = 600;
    const QString text = "Ask for the ripe ones at the counter, they keep them in the back room";
    addGroup("A", 1, text);

    const ReportDocument document = layout();
    const PlacedBand& detail = document.pages[0].bands[3];
    ASSERT_EQ(detail.kind, BandKind::Detail);
    std::vector<const PageItem*> lines =
        itemsBetween(document.pages[0], detail.top + 200, detail.top + detail.height);
    ASSERT_GE(lines.size(), 3u);
    const PageItem* below = lines.back();
    lines.pop_back();
    ASSERT_EQ(below->text, "below");
    EXPECT_TRUE(wrappedAtSpaces(lines, text, 2800));
    EXPECT_EQ(lines.front()->place.top(), detail.top + 200);
    // What stood right below the note stands right below its last line, and the band grows
    // by as much, keeping its room below.
    const int lastLine = lines.back()->place.bottom() + 1;
    EXPECT_EQ(below->place.top(), lastLine);
    EXPECT_EQ(detail.height, 600 + (lastLine - (detail.top + 400)));
}

TEST_F(ReportLayouterTest, AValueTooWideForItsFieldWrapsAndMovesTheTextBelowIt) {
    ReportElement note = element(Kind::Field, {0, 200, 2800, 200}, "note");
    note.canGrow = true;
    report.detail.elements.push_back(note);
    data.addGroup({"A"});
    const QString name = "Organic free range brown eggs";
    data.addRow({name, 1, "fresh"});

    const ReportDocument document = layout();
    const PlacedBand& detail = document.pages[0].bands[3];
    const std::vector<const PageItem*> items =
        itemsBetween(document.pages[0], detail.top, detail.top + detail.height);
    std::vector<const PageItem*> nameLines;
    std::copy_if(items.begin(), items.end(), std::back_inserter(nameLines),
                 [](const PageItem* item) { return item->place.left() == 0; });
    ASSERT_GE(nameLines.size(), 3u); // the name's lines, then the note
    EXPECT_EQ(nameLines.back()->text, "fresh");
    nameLines.pop_back();
    // The layout fills the page's width: the name keeps to its field of 1000 twips.
    EXPECT_TRUE(wrappedAtSpaces(nameLines, name, 1000));
    EXPECT_EQ(nameLines.front()->place.top(), detail.top);
    // The note moves down below the name's last line; the quantity stays on the first.
    const int lastLine = nameLines.back()->place.bottom() + 1;
    EXPECT_EQ(items.back()->place.top(), lastLine);
    EXPECT_TRUE(pageLines(document.pages[0]).contains("Organic free|1"))
        << qPrintable(pageLines(document.pages[0]).join("\n"));
    EXPECT_GE(detail.top + detail.height, lastLine + 200);
}

TEST_F(ReportLayouterTest, MoneyTakesTheRoomThePageLeavesAndWrapsOnlyWithoutIt) {
    report.detail.elements[1].format = ReportFormat::Money;
    data.addGroup({"A"});
    data.addRow({"Tea", 1234567.5, db::Value()});
    const QString amount = "$1,234,567.50";
    const QFontMetricsF metrics(ReportFont().toQFont());
    ASSERT_GT(metrics.horizontalAdvance(amount), 500);

    // A page 1000 twips wider than the layout: the column of 500 twips widens to hold the
    // amount on one line, and the page number's field (the whole width) widens with it.
    ReportDocument document = ReportLayouter(report, QSize(4000, 1500)).layout(data);
    EXPECT_TRUE(pageLines(document.pages[0]).contains("Tea|" + amount));
    const auto itemOf = [&document](const QString& text) {
        for (const PageItem& item : document.pages[0].items)
            if (item.text.startsWith(text))
                return item;
        return PageItem();
    };
    const PageItem money = itemOf(amount);
    EXPECT_EQ(money.place.left(), 1000);
    EXPECT_GE(money.place.width(), metrics.horizontalAdvance(amount));
    EXPECT_EQ(itemOf("Page ").place.width(), 3000 + money.place.width() - 500);

    // No room beside the layout, and a text right beside the field: the amount breaks over
    // lines of its field, whole.
    report.detail.elements.push_back(element(Kind::Label, {1500, 0, 1500, 200}, "beside"));
    document = layout();
    const PlacedBand& detail = document.pages[0].bands[3];
    QString joined;
    for (const PageItem* item : itemsBetween(document.pages[0], detail.top, detail.top + 1000)) {
        if (item->place.left() != 1000)
            continue;
        EXPECT_LE(metrics.horizontalAdvance(item->text), 500) << item->text.toStdString();
        joined += item->text;
    }
    EXPECT_EQ(joined, amount);
}

TEST_F(ReportLayouterTest, ANoteLongerThanAPageContinuesOnTheNextPages) {
    ReportElement note = element(Kind::Field, {0, 200, 1200, 200}, "note");
    note.canGrow = true;
    report.detail.elements.push_back(note);
    QString text;
    for (int word = 0; word < 120; ++word)
        text += QStringLiteral("word%1 ").arg(word);
    text = text.trimmed();
    addGroup("A", 2, text);

    const ReportDocument document = layout();
    ASSERT_GT(document.pages.size(), 2u);
    bandsPerPage(document); // no page overflows
    // Every page after the first opens with the store's repeated header; each row's name
    // stands with its note's first line, and the note's lines follow in order over the pages.
    std::vector<const PageItem*> notes[2];
    int row = -1;
    for (std::size_t page = 0; page < document.pages.size(); ++page) {
        const QStringList lines = pageLines(document.pages[page]);
        EXPECT_EQ(lines.last(),
                  QStringLiteral("Page %1 of %2").arg(page + 1).arg(document.pages.size()));
        if (page > 0) {
            EXPECT_EQ(lines.first(), "A (continued)");
        }
        for (const PageItem* item : itemsBetween(document.pages[page], 0, kBodyBottom)) {
            if (item->text == "A1")
                row = 0;
            else if (item->text == "A2")
                row = 1;
            else if (item->text.startsWith("word") && row >= 0)
                notes[row].push_back(item);
        }
    }
    for (const std::vector<const PageItem*>& lines : notes) {
        QStringList texts;
        for (const PageItem* line : lines) {
            texts.append(line->text);
            EXPECT_LE(QFontMetricsF(line->font.toQFont()).horizontalAdvance(line->text), 1200);
        }
        EXPECT_EQ(texts.join(' '), text);
    }
    const QStringList all = documentLines(document);
    EXPECT_EQ(all.filter(QRegularExpression("^A[12]\\|")), (QStringList{"A1|1", "A2|2"}));
    EXPECT_EQ(all.filter(QRegularExpression("^\\d+$")), QStringList{"3"});
}

TEST_F(ReportLayouterTest, AnEmptyReportHasItsHeaderAndAZeroSum) {
    const ReportDocument document = layout();
    ASSERT_EQ(document.pages.size(), 1u);
    EXPECT_EQ(pageLines(document.pages[0]), (QStringList{"Title", "0", "Page 1 of 1"}));
}

TEST_F(ReportLayouterTest, AFieldMissingFromTheRowsIsAnError) {
    report.detail.elements.push_back(element(Kind::Field, {0, 0, 100, 100}, "price"));
    addGroup("A", 1);
    EXPECT_THROW(layout(), db::DbError);
}

} // namespace
