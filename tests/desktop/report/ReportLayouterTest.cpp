#include "desktop/report/ReportLayouter.h"
#include "platform/db/DbError.h"
#include "tests/desktop/report/ReportTexts.h"
#include "tests/support/QtPrinters.h"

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
    ASSERT_EQ(pages.size(), 3u);
    std::vector<int> detailsPerPage;
    QStringList rows;
    for (const QStringList& page : pages) {
        detailsPerPage.push_back(int(page.filter(QRegularExpression("^" + kDetail + ":")).size()));
        rows += page.filter(QRegularExpression("^" + kDetail + ":"));
    }
    // Page 1 holds the title and the group header besides three rows; the fifth row of page 2
    // would reach into the footer.
    EXPECT_EQ(detailsPerPage, (std::vector<int>{3, 4, 3}));
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(rows[row], kDetail + ":0:" + QString::number(row));

    EXPECT_EQ(pageLines(document.pages[0]),
              (QStringList{"Title", "A", "A1|1", "A2|2", "A3|3", "Page 1 of 3"}));
    EXPECT_EQ(pageLines(document.pages[1]).last(), "Page 2 of 3");
    // The sum of every row comes after the last one, above the last page's footer.
    EXPECT_EQ(pageLines(document.pages[2]),
              (QStringList{"A8|8", "A9|9", "A10|10", "55", "Page 3 of 3"}));
    const PlacedBand& footer = document.pages[2].bands.back();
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

TEST_F(ReportLayouterTest, ABlankGroupFooterAtAPagesFootIsDropped) {
    // Four rows end page 1 at 1300 sharp: the 60 twips of blank space do not start page 2.
    report.reportHeader.height = 0;
    report.reportHeader.elements.clear();
    report.groupHeader.height = 100;
    report.groupHeader.elements.front().place.setHeight(100);
    data = ReportData({"store"}, {"name", "qty", "note"});
    addGroup("A", 4);
    const ReportDocument document = layout();
    const std::vector<QStringList> pages = bandsPerPage(document);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1], QStringList{QString::number(int(BandKind::ReportFooter)) + ":-1:-1"});
}

TEST_F(ReportLayouterTest, AGrowingTextWrapsAndPushesWhatIsBelowItDown) {
    ReportElement note = element(Kind::Field, {0, 200, 2800, 200}, "note");
    note.canGrow = true;
    report.detail.elements.push_back(note);
    report.detail.elements.push_back(element(Kind::Label, {0, 400, 500, 200}, "below"));
    report.detail.height = 600;
    const QString text = "Ask for the ripe ones at the counter, they keep them in the back room";
    addGroup("A", 1, text);
    const QStringList wrapped = ReportLayouter::wrap(text, ReportFont(), 2800);
    ASSERT_GE(wrapped.size(), 2);
    EXPECT_EQ(wrapped.join(' '), text);

    const ReportDocument document = layout();
    const int lineHeight = ReportLayouter::lineHeight(ReportFont());
    const int growth = int(wrapped.size()) * lineHeight - 200;
    const PlacedBand& detail = document.pages[0].bands[3];
    ASSERT_EQ(detail.kind, BandKind::Detail);
    EXPECT_EQ(detail.height, 600 + growth);
    EXPECT_EQ(pageLines(document.pages[0]).mid(2, wrapped.size() + 2),
              QStringList{"A1|1"} + wrapped + QStringList{"below"});
    for (const PageItem& item : document.pages[0].items) {
        if (item.text == "below") {
            EXPECT_EQ(item.place.top(), detail.top + 400 + growth);
        }
    }
}

TEST_F(ReportLayouterTest, ANoteLongerThanAPageContinuesOnTheNextPages) {
    ReportElement note = element(Kind::Field, {0, 200, 1200, 200}, "note");
    note.canGrow = true;
    report.detail.elements.push_back(note);
    QString text;
    for (int word = 0; word < 120; ++word)
        text += QStringLiteral("word%1 ").arg(word);
    addGroup("A", 2, text.trimmed());
    const QStringList wrapped = ReportLayouter::wrap(text.trimmed(), ReportFont(), 1200);

    const ReportDocument document = layout();
    ASSERT_GT(document.pages.size(), 2u);
    bandsPerPage(document); // no page overflows
    // The first row's name stands with its first note line; every line comes once, in order.
    const QStringList lines = documentLines(document);
    const QStringList numbers = lines.filter(QRegularExpression("^Page "));
    EXPECT_EQ(numbers.size(), qsizetype(document.pages.size()));
    QStringList body = lines;
    body.removeIf([](const QString& line) { return line.startsWith("Page "); });
    const QStringList expected = QStringList{"Title", "A", "A1|1"} + wrapped + QStringList{"A2|2"} +
                                 wrapped + QStringList{"3"};
    EXPECT_EQ(body, expected);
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
