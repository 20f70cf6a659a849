/*
 * Tests of the shopping reports, from reading the list to laid-out and painted pages. The cases
 * cover money formatting, the lines each report kind gives for the fixture's sample, fresh reads,
 * report names, odd and oversized values, and column placement when values widen. Most tests lay a
 * report out with ReportLayouter on the printable size of the default page layout and compare the
 * "|"-joined rows from documentLines. The parameterised suites run once for each database engine.
 */
#include "desktop/report/ShoppingReports.h"
#include "desktop/report/MoneyFormat.h"
#include "desktop/report/ReportLayouter.h"
#include "desktop/report/ReportPainter.h"
#include "platform/db/DbError.h"
#include "tests/desktop/data/DesktopDataFixture.h"
#include "tests/desktop/report/ReportTexts.h"
#include "tests/support/QtPrinters.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Numbers are grouped and rounded to cents. A negative amount that rounds to zero prints as
// "$0.00" with no minus sign. A numeric string is formatted like a number, a non-numeric one
// prints unchanged, and null or empty gives an empty text.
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
    // On failure, the input is printed through toText so the failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(formatMoney(c.value), c.text) << c.value.toText().toStdString();
}

// Fixture whose lines() lays out one report kind on the default page and returns every page's
// rows.
class ShoppingReportsTest : public DesktopDataOnBothEngines {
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
TEST_P(ShoppingReportsTest, TheNormalListGroupsTheNeededItemsByStoreWithNotesAndTotal) {
    // The estimated total, $15.00, is 4.00 + 2.00 + 7.00 + 2.00. The Apricots have no price, so
    // their row has five fields instead of seven and adds nothing to the total.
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

// The condensed list adds a caption row over the price, subtotal and coupon columns and leaves out
// the notes such as "2% fat". Its total matches the normal list's.
TEST_P(ShoppingReportsTest, TheCondensedListHasColumnCaptionsAndNoNotes) {
    const QStringList condensed = lines(ReportKind::ShoppingListCondensed);
    EXPECT_EQ(condensed.mid(0, 4), (QStringList{"Shopping List", "Price Per|Subtotal|Cpn?",
                                                "1|box|Tea|Drinks #1|$4.00|$4.00|0",
                                                "2|bar|Soap|Household|$1.00|$2.00|0"}));
    EXPECT_FALSE(condensed.contains("2% fat"));
    EXPECT_EQ(condensed.mid(condensed.size() - 2),
              (QStringList{"Estimated total:|$15.00", "Page 1 of 1"}));
}

// The catalog also lists items with a quantity of 0, such as apples and Peas. It has no subtotal,
// no coupon column, no "Cpn?" caption and no total. Its Kroger heading reads "Kroger", while the
// normal list's reads "kroger".
TEST_P(ShoppingReportsTest, TheCatalogShowsEveryItemByStoreWithoutTotals) {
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

// After ClearList the normal list keeps only its title, a zero total and the page footer. The
// catalog still gives the same 12 lines as the sample.
TEST_P(ShoppingReportsTest, AnEmptyListPrintsItsHeaderAndAZeroTotal) {
    data.ClearList();
    EXPECT_EQ(lines(ReportKind::ShoppingListNormal),
              (QStringList{"Shopping List", "Estimated total:|$0.00", "Page 1 of 1"}));
    EXPECT_EQ(lines(ReportKind::MasterCatalog).size(), 12);
}

// The update adds one row to the needed list, from 5 to 6, so each read must query again rather
// than reuse an earlier result.
TEST_P(ShoppingReportsTest, EachReadTakesTheRowsAsTheyAreThen) {
    const ReportData before = ShoppingReports::read(data, ReportKind::ShoppingListNormal);
    data.Connection1().execute("update shoppinglists set qtytobuy = 5 where id = 2");
    const ReportData after = ShoppingReports::read(data, ReportKind::ShoppingListNormal);
    EXPECT_EQ(before.totalRows(), 5);
    EXPECT_EQ(after.totalRows(), 6);
}

// A file that is not a database stands at the data path, and read reports it as a DbError.
TEST_P(ShoppingReportsTest, ADatabaseThatCannotBeOpenedIsAnError) {
    const QString broken = folder.path("broken.mdb");
    folder.writeFile(broken, "not a list");
    data.setDatabasePath(broken);
    EXPECT_THROW(ShoppingReports::read(data, ReportKind::MasterCatalog), db::DbError);
}

// fromName ignores letter case but needs the whole name, so "Catalog" alone gives nullopt. Every
// name from names() maps back to a kind whose definition carries the shared caption.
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
    // Replaces the sample with two items in one store. The first has quotes, an ampersand and
    // tag-like text in its name and a Hebrew-and-emoji note. The second has a note of "very long
    // note " repeated 40 times and trimmed: 599 characters.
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
    // Values bind to the placeholders in the order of the column list.
    void insert(const QList<PcItem>& items) {
        for (const PcItem& item : items)
            data.Connection1().execute(
                "insert into shoppinglists (ID, ItemName, QtyToBuy, Store, Price, ItemNameDetail) "
                "values (?, ?, ?, ?, ?, ?)",
                {item.id, item.name, item.qty, item.store, item.price, item.detail});
    }
};

TEST_P(OddItemsTest, NamesAndNotesPrintAsStoredAndLongNotesWrap) {
    const QString note = QString("very long note ").repeated(40).trimmed();
    // The same checks run on the normal list and on the catalog.
    for (const ReportKind kind : {ReportKind::ShoppingListNormal, ReportKind::MasterCatalog}) {
        const ReportDefinition report = ShoppingReports::definition(kind);
        const ReportDocument document =
            ReportLayouter(report,
                           ReportPainter::printableTwips(ReportPainter::defaultPageLayout()))
                .layout(ShoppingReports::read(data, kind));
        const QStringList lines = documentLines(document);
        EXPECT_TRUE(lines.contains("Käse & Co")) << qPrintable(lines.join("\n"));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.contains("|Ben & Jerry's \"Chunky\" <b>|");
        })) << qPrintable(lines.join("\n"));
        EXPECT_TRUE(lines.contains("שלום עולם 🍎"));
        // The notes wrap within their field, which is at least as wide as given, and the
        // detail band grows to hold them, keeping its room below.
        const PlacedBand& flour = document.pages[0].bands[4];
        // Guards that band index 4 is the second detail row, the Flour item, before its notes are
        // read.
        ASSERT_EQ(flour.row, 1);
        // The notes are taken from 240 twips below the band's top down to its bottom, below the
        // item's own line.
        std::vector<const PageItem*> noteLines =
            itemsBetween(document.pages[0], flour.top + 240, flour.top + flour.height);
        ASSERT_GT(noteLines.size(), 3u);
        const int width = noteLines.front()->place.width();
        // The note field may grow past its given width but never shrinks below it.
        EXPECT_GE(width, 5910);
        EXPECT_TRUE(wrappedAtSpaces(noteLines, note, width));
        // The band ends exactly report.detail.height - 480 twips below the last note line, so the
        // room under the notes is kept as the band grows.
        EXPECT_EQ(flour.top + flour.height,
                  noteLines.back()->place.bottom() + 1 + report.detail.height - 480);
    }
}

TEST_P(OddItemsTest, LongValuesAreShownWholeWithinThePage) {
    const QString name = "Organic Free Range Eggs 18 pkg";
    // Exactly 30 characters, the same name the PDF test prints.
    ASSERT_EQ(name.size(), 30);
    PcItem eggs = PcItem::named(3, name, 10000);
    eggs.store = "Käse & Co";
    eggs.price = 32766.96;
    insert({eggs});
    // The insert helper has no department column, so the long department is set by an update.
    data.Connection1().execute("update shoppinglists set dept = ? where id = 3",
                               {"Health and Beauty Supplies"});
    const QSize page = ReportPainter::printableTwips(ReportPainter::defaultPageLayout());
    for (const ReportKind kind :
         {ReportKind::ShoppingListNormal, ReportKind::ShoppingListCondensed}) {
        const ReportDocument document = ReportLayouter(ShoppingReports::definition(kind), page)
                                            .layout(ShoppingReports::read(data, kind));
        const QStringList lines = documentLines(document);
        // The name and the line total on one line each; the department, given the room left,
        // may wrap, but whole.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&name](const QString& line) {
            // The quantity comes first, the name stands whole in one field, and the row ends with
            // the price and the line total: 10000 × 32,766.96 = 327,669,600.00.
            return line.startsWith("10000|") && line.contains("|" + name + "|") &&
                   line.endsWith("|$32,766.96|$327,669,600.00");
        })) << qPrintable(lines.join("\n"));
        // 327,669,600.00 plus the quoted item's 2.00. Flour has no price and adds nothing.
        EXPECT_TRUE(lines.contains("Estimated total:|$327,669,602.00"))
            << qPrintable(lines.join("\n"));
        // The department may wrap over several items, so it is accepted whole or split across
        // lines in order.
        EXPECT_TRUE(lines.join(' ').contains("Health and Beauty Supplies") ||
                    lines.join(' ').contains(QRegularExpression("Health and.*Beauty.*Supplies")));
        // Every text fits its place, and every place the page.
        for (const ReportPage& each : document.pages)
            for (const PageItem& item : each.items) {
                // right() + 1 is the exclusive right edge, which must stay within the printable
                // width.
                EXPECT_LE(item.place.right() + 1, page.width()) << item.text.toStdString();
                // U+2026 is the ellipsis character: no text may be cut short with it.
                EXPECT_FALSE(item.text.contains(QChar(0x2026))) << item.text.toStdString();
                // Only text items are measured; filled rectangles have no text width.
                if (item.kind == PageItem::Kind::Text) {
                    EXPECT_LE(QFontMetricsF(item.font.toQFont()).horizontalAdvance(item.text),
                              item.place.width())
                        << item.text.toStdString();
                }
            }
    }
}

TEST_P(ShoppingReportsTest, CaptionsAndTheTotalStayWithTheirColumnsWhenTheseWiden) {
    data.Connection1().ensureOpen();
    // A quantity the PC list can hold (the server keeps it in a smallint) at a price that makes
    // the line total nine digits wide.
    data.Connection1().execute("update shoppinglists set qtytobuy = 30000, price = 33333.30 "
                               "where itemname = 'Bread'");
    const ReportDocument document =
        ReportLayouter(ShoppingReports::definition(ReportKind::ShoppingListCondensed),
                       ReportPainter::printableTwips(ReportPainter::defaultPageLayout()))
            .layout(ShoppingReports::read(data, ReportKind::ShoppingListCondensed));
    // Returns the left edge of the first item with that exact text. A missing text records a
    // failure and gives 0.
    const auto leftOf = [&document](const QString& text) {
        for (const PageItem& item : document.pages[0].items)
            if (item.text == text)
                return item.place.left();
        ADD_FAILURE() << text.toStdString();
        return 0;
    };
    const auto rightOf = [&document](const QString& text) {
        for (const PageItem& item : document.pages[0].items)
            if (item.text == text)
                return item.place.left() + item.place.width();
        ADD_FAILURE() << text.toStdString();
        return 0;
    };
    // The bar's end is taken from the last filled rectangle on the first page.
    int barRight = 0;
    for (const PageItem& item : document.pages[0].items)
        if (item.kind == PageItem::Kind::FilledRectangle)
            barRight = item.place.left() + item.place.width();
    // As given: "Subtotal" 30 twips left of its column, "Price Per" likewise, the total 15
    // twips right of it; the wide line total moved the coupon column, and the grey bar's end
    // with it, where "Cpn?" ends over its column.
    EXPECT_EQ(leftOf("$999,999,000.00") - leftOf("Subtotal"), 30);
    EXPECT_EQ(leftOf("$33,333.30") - leftOf("Price Per"), 30);
    EXPECT_EQ(leftOf("$999,999,013.00") - leftOf("$999,999,000.00"), 15);
    // The coupon value "0" must have moved right of 7635, its column's given left.
    EXPECT_GT(leftOf("0"), 7635);
    EXPECT_EQ(rightOf("Cpn?"), barRight);
    // Moved or not, the coupon column keeps its given width of 7875 − 7635 = 240 twips, ending
    // where "Cpn?" and the bar end.
    EXPECT_EQ(rightOf("Cpn?") - leftOf("0"), 7875 - 7635);
}

TEST_P(ShoppingReportsTest, PaintedPagesShowTheTickBoxesAndTheGreyBar) {
    const ReportDefinition report = ShoppingReports::definition(ReportKind::ShoppingListNormal);
    // An 8000 by 4000 twip page fits the 800 by 400 image at 0.1 pixels per twip.
    const ReportDocument document =
        ReportLayouter(report, QSize(8000, 4000))
            .layout(ShoppingReports::read(data, ReportKind::ShoppingListNormal));
    // 1440 twips to 144 pixels: a twip is a tenth of a pixel.
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The scale of 0.1 turns twips into pixels, as the image size assumes.
    ReportPainter::paintPage(painter, document.pages[0], 0.1);
    painter.end();
    // The first group header stands below the 480 twips title, its bar 225 twips further.
    EXPECT_EQ(image.pixelColor(400, 48 + 28), QColor(224, 224, 224));
    // The first detail band's square: its edge dark, its inside white.
    const int detailTop = (480 + 405) / 10;
    // Pixel column 11 lies on the tick box's border and column 18 inside it.
    EXPECT_LT(image.pixelColor(11, detailTop + 10).lightness(), 128);
    EXPECT_EQ(image.pixelColor(18, detailTop + 10), QColor(Qt::white));
}

// Each TEST_P runs once on the file engine and once on the server engine, named by DbEngineName.
INSTANTIATE_TEST_SUITE_P(Engines, ShoppingReportsTest,
                         ::testing::Values(DbEngine::File, DbEngine::Server), DbEngineName());
// OddItemsTest derives from the fixture but needs its own instantiation to run.
INSTANTIATE_TEST_SUITE_P(Engines, OddItemsTest, ::testing::Values(DbEngine::File, DbEngine::Server),
                         DbEngineName());

} // namespace
