#include "desktop/report/ShoppingReports.h"
#include "desktop/report/MoneyFormat.h"
#include "desktop/report/ReportLayouter.h"
#include "desktop/report/ReportPainter.h"
#include "platform/db/DbError.h"
#include "tests/desktop/data/DesktopDataFixture.h"
#include "tests/desktop/report/ReportTexts.h"
#include "tests/support/QtPrinters.h"

#include <QImage>
#include <QPainter>

namespace {

TEST(MoneyFormatTest, DollarsWithGroupingAndTwoDecimals) {
    const struct {
        db::Value value;
        QString text;
    } cases[] = {
        {3.5, "$3.50"},
        {0, "$0.00"},
        {1234567.891, "$1,234,567.89"},
        {-2.5, "-$2.50"},
        {-0.001, "$0.00"},
        {"12.345", "$12.35"},
        {db::Value(), ""},
        {"", ""},
        {"n/a", "n/a"},
        {qint64(1000), "$1,000.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatMoney(c.value), c.text) << c.value.toText().toStdString();
}

class ShoppingReportsTest : public DesktopDataFixture {
  protected:
    QStringList lines(ReportKind kind) {
        const ReportDefinition report = ShoppingReports::definition(kind);
        return documentLines(ReportLayouter(report, ReportPainter::printableTwips(
                                                        ReportPainter::defaultPageLayout()))
                                 .layout(ShoppingReports::read(data, kind)));
    }
};

// The sample: Tea has no store and Soap an empty one; Kroger is spelt in two letter cases;
// the Apricots have no price.
TEST_F(ShoppingReportsTest, TheNormalListGroupsTheNeededItemsByStoreWithNotesAndTotal) {
    EXPECT_EQ(lines(ReportKind::ShoppingListNormal),
              (QStringList{
                  "Shopping List",
                  "Cpn?", // the items without a store come first, under an empty name
                  "1|box|Tea|Drinks #1|$4.00|$4.00|0",
                  "2|bar|Soap|Household|$1.00|$2.00|0",
                  "kroger",
                  "Cpn?",
                  "3|lb|Apricots|produce|1", // no price: no subtotal
                  "2|gal|Milk|Dairy|$3.50|$7.00|0",
                  "2% fat",
                  "Trader Joe's",
                  "Cpn?",
                  "1|loaf|Bread|Bakery|$2.00|$2.00|0",
                  "Estimated total:|$15.00",
                  "Page 1 of 1",
              }));
}

TEST_F(ShoppingReportsTest, TheCondensedListHasColumnCaptionsAndNoNotes) {
    const QStringList condensed = lines(ReportKind::ShoppingListCondensed);
    EXPECT_EQ(condensed.mid(0, 4), (QStringList{"Shopping List", "Price Per|Subtotal|Cpn?",
                                                "1|box|Tea|Drinks #1|$4.00|$4.00|0",
                                                "2|bar|Soap|Household|$1.00|$2.00|0"}));
    EXPECT_FALSE(condensed.contains("2% fat"));
    EXPECT_EQ(condensed.mid(condensed.size() - 2),
              (QStringList{"Estimated total:|$15.00", "Page 1 of 1"}));
}

TEST_F(ShoppingReportsTest, TheCatalogShowsEveryItemByStoreWithoutTotals) {
    EXPECT_EQ(lines(ReportKind::MasterCatalog), (QStringList{
                                                    "Master Catalog",
                                                    "1|box|Tea|Drinks #1|$4.00",
                                                    "2|bar|Soap|Household|$1.00",
                                                    "Kroger",
                                                    "0|lb|apples|Produce|$1.25",
                                                    "3|lb|Apricots|produce",
                                                    "2|gal|Milk|Dairy|$3.50",
                                                    "2% fat",
                                                    "Trader Joe's",
                                                    "1|loaf|Bread|Bakery|$2.00",
                                                    "0|can|Peas_50%|50% off_*|$0.99",
                                                    "Page 1 of 1",
                                                }));
}

TEST_F(ShoppingReportsTest, AnEmptyListPrintsItsHeaderAndAZeroTotal) {
    data.ClearList();
    EXPECT_EQ(lines(ReportKind::ShoppingListNormal),
              (QStringList{"Shopping List", "Estimated total:|$0.00", "Page 1 of 1"}));
    EXPECT_EQ(lines(ReportKind::MasterCatalog).size(), 12);
}

TEST_F(ShoppingReportsTest, EachReadTakesTheRowsAsTheyAreThen) {
    const ReportData before = ShoppingReports::read(data, ReportKind::ShoppingListNormal);
    data.Connection1().execute("update shoppinglists set qtytobuy = 5 where id = 2");
    const ReportData after = ShoppingReports::read(data, ReportKind::ShoppingListNormal);
    EXPECT_EQ(before.totalRows(), 5);
    EXPECT_EQ(after.totalRows(), 6);
}

TEST_F(ShoppingReportsTest, ADatabaseThatCannotBeOpenedIsAnError) {
    const QString broken = folder.path("broken.mdb");
    folder.writeFile(broken, "not a list");
    data.setDatabasePath(broken);
    EXPECT_THROW(ShoppingReports::read(data, ReportKind::MasterCatalog), db::DbError);
}

TEST(ShoppingReportNamesTest, NamesAreFoundWithoutRegardToLetterCase) {
    EXPECT_EQ(ShoppingReports::fromName("mastercatalog"), ReportKind::MasterCatalog);
    EXPECT_EQ(ShoppingReports::fromName("ShoppingListCondensed"),
              ReportKind::ShoppingListCondensed);
    EXPECT_EQ(ShoppingReports::fromName("Catalog"), std::nullopt);
    for (const QString& name : ShoppingReports::names())
        EXPECT_EQ(ShoppingReports::definition(*ShoppingReports::fromName(name)).caption,
                  "Basketeer Shopping List");
}

// Odd texts print as stored; long notes wrap and make the band taller, also in the catalog.
class OddItemsTest : public ShoppingReportsTest {
  protected:
    OddItemsTest() {
        data.Connection1().ensureOpen();
        data.Connection1().execute("delete from shoppinglists");
        PcItem quote = PcItem::named(1, "Ben & Jerry's \"Chunky\" <b>", 1);
        quote.store = "Käse & Co";
        quote.price = 2.0;
        quote.detail = "שלום עולם 🍎";
        PcItem longNote = PcItem::named(2, "Flour", 1);
        longNote.store = "Käse & Co";
        longNote.detail = QString("very long note ").repeated(40).trimmed();
        insert({quote, longNote});
    }
    void insert(const QList<PcItem>& items) {
        for (const PcItem& item : items)
            data.Connection1().execute(
                "insert into shoppinglists (ID, ItemName, QtyToBuy, Store, Price, ItemNameDetail) "
                "values (?, ?, ?, ?, ?, ?)",
                {item.id, item.name, item.qty, item.store, item.price, item.detail});
    }
};

TEST_F(OddItemsTest, NamesAndNotesPrintAsStoredAndLongNotesWrap) {
    for (const ReportKind kind : {ReportKind::ShoppingListNormal, ReportKind::MasterCatalog}) {
        const ReportDefinition report = ShoppingReports::definition(kind);
        const ReportDocument document =
            ReportLayouter(report,
                           ReportPainter::printableTwips(ReportPainter::defaultPageLayout()))
                .layout(ShoppingReports::read(data, kind));
        const QStringList lines = documentLines(document);
        EXPECT_TRUE(lines.contains("Käse & Co"));
        // (The name is wider than its field: it ends in an ellipsis where it is cut.)
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.contains("Ben & Jerry's \"Chunk");
        })) << qPrintable(lines.join("\n"));
        EXPECT_TRUE(lines.contains("שלום עולם 🍎"));
        const QStringList wrapped =
            ReportLayouter::wrap(QString("very long note ").repeated(40).trimmed(),
                                 report.detail.elements.back().font, 5910);
        ASSERT_GT(wrapped.size(), 3);
        EXPECT_EQ(lines.mid(lines.indexOf("1|Flour") + 1, wrapped.size()), wrapped);
        // The detail band grew by the lines beyond the first.
        const int lineHeight = ReportLayouter::lineHeight(report.detail.elements.back().font);
        const PlacedBand& flour = document.pages[0].bands[4];
        ASSERT_EQ(flour.row, 1);
        EXPECT_EQ(flour.height, report.detail.height + int(wrapped.size()) * lineHeight - 240);
    }
}

TEST_F(OddItemsTest, AValueWiderThanItsFieldEndsInAnEllipsis) {
    const QString name = "Extra-long organic free-range";
    PcItem wide = PcItem::named(3, name, 999);
    wide.store = "Käse & Co";
    wide.price = 1234567.89;
    insert({wide});
    const ReportDefinition report = ShoppingReports::definition(ReportKind::ShoppingListNormal);
    const QStringList lines = documentLines(
        ReportLayouter(report, ReportPainter::printableTwips(ReportPainter::defaultPageLayout()))
            .layout(ShoppingReports::read(data, ReportKind::ShoppingListNormal)));
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [](const QString& l) { return l.contains("Extra-long"); });
    ASSERT_NE(line, lines.end());
    QStringList fitted;
    for (const QString& part : line->split('|'))
        if (part.endsWith(QChar(0x2026)))
            fitted.append(part.chopped(1));
    // The name, and the line total of a thousand million, each cut to its field and marked.
    ASSERT_GE(fitted.size(), 2) << qPrintable(*line);
    EXPECT_TRUE(name.startsWith(fitted[0]) && fitted[0].size() > 10) << qPrintable(*line);
    EXPECT_TRUE(QString("$1,233,333,322.11").startsWith(fitted.back())) << qPrintable(*line);
    // Values that fit are printed whole.
    EXPECT_TRUE(lines.contains("1|Flour") ||
                std::any_of(lines.begin(), lines.end(),
                            [](const QString& l) { return l.contains("|Flour|"); }));
}

TEST_F(ShoppingReportsTest, PaintedPagesShowTheTickBoxesAndTheGreyBar) {
    const ReportDefinition report = ShoppingReports::definition(ReportKind::ShoppingListNormal);
    const ReportDocument document =
        ReportLayouter(report, QSize(8000, 4000))
            .layout(ShoppingReports::read(data, ReportKind::ShoppingListNormal));
    // 1440 twips to 144 pixels: a twip is a tenth of a pixel.
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportPainter::paintPage(painter, document.pages[0], 0.1);
    painter.end();
    // The first group header stands below the 480 twips title, its bar 225 twips further.
    EXPECT_EQ(image.pixelColor(400, 48 + 28), QColor(224, 224, 224));
    // The first detail band's square: its edge dark, its inside white.
    const int detailTop = (480 + 405) / 10;
    EXPECT_LT(image.pixelColor(11, detailTop + 10).lightness(), 128);
    EXPECT_EQ(image.pixelColor(18, detailTop + 10), QColor(Qt::white));
}

} // namespace
