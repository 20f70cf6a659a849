#include "desktop/report/ReportPainter.h"
#include "desktop/report/ShoppingReports.h"
#include "platform/db/DbError.h"
#include "tests/desktop/data/DesktopDataFixture.h"
#include "tests/desktop/report/ReportTexts.h"
#include "tests/support/QtPrinters.h"

#include <QFileInfo>
#include <QImage>

namespace {

using ReportPdfTest = DesktopDataOnBothEngines;

QStringList simplifiedLines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    return lines;
}

TEST_P(ReportPdfTest, TheShoppingListIsWrittenToPdfAsLaidOut) {
    const QString pdf = folder.path("list.pdf");
    QString error;
    ASSERT_TRUE(ReportPainter::writePdf(ShoppingReports::definition(ReportKind::ShoppingListNormal),
                                        ShoppingReports::read(data, ReportKind::ShoppingListNormal),
                                        pdf, &error))
        << error.toStdString();
    const QStringList lines = simplifiedLines(pdfText(pdf));
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{"Shopping List", "Cpn?", "1 box Tea Drinks #1 $4.00 $4.00 0",
                           "2 bar Soap Household $1.00 $2.00 0"}));
    EXPECT_TRUE(lines.contains("2 gal Milk Dairy $3.50 $7.00 0"));
    EXPECT_TRUE(lines.contains("2% fat"));
    EXPECT_TRUE(lines.contains("Estimated total: $15.00"));
    EXPECT_EQ(pdfTitle(pdf), "Shopping List");
}

TEST_P(ReportPdfTest, ALongCatalogTakesSeveralNumberedPages) {
    data.Connection1().ensureOpen();
    for (int id = 100; id < 160; ++id)
        data.Connection1().execute(
            "insert into shoppinglists (ID, ItemName, QtyToBuy, Store, Price) "
            "values (?, ?, 0, ?, 1)",
            {id, QStringLiteral("Item %1").arg(id), id < 130 ? "Aldi" : "Zehrs"});
    const QString pdf = folder.path("catalog.pdf");
    const ReportDefinition catalog = ShoppingReports::definition(ReportKind::MasterCatalog);
    const ReportData rows = ShoppingReports::read(data, ReportKind::MasterCatalog);
    ASSERT_TRUE(ReportPainter::writePdf(catalog, rows, pdf, nullptr));
    // 67 items of 525 twips on pages with nine inches of text: four pages.
    const QString text = pdfText(pdf);
    const QString grabDir = qEnvironmentVariable("BASKETEER_GRAB_DIR");
    if (!grabDir.isEmpty())
        pdfPage(pdf, 60, 2).save(grabDir + "/MasterCatalogPage2.png");
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 4);
    for (int page = 0; page < 4; ++page)
        EXPECT_TRUE(
            simplifiedLines(pages[page]).contains(QStringLiteral("Page %1 of 4").arg(page + 1)));
    EXPECT_TRUE(simplifiedLines(text).contains("0 Item 159 $1.00"));
    EXPECT_EQ(pdfTitle(pdf), "Master Catalog");
}

// A name of 30 bold characters and a line total of hundreds of millions, in the columns the
// given layout leaves too narrow for them.
TEST_P(ReportPdfTest, ALongNameAndALargeAmountPrintWholeInsideTheMargins) {
    data.Connection1().ensureOpen();
    data.Connection1().execute(
        "insert into shoppinglists (ID, ItemName, QtyToBuy, UnitOfPurchase, Dept, Store, Price, "
        "Coupon) values (20, ?, 10000, 'pkg', 'Dairy', 'FreshMart', 32766.96, 0)",
        {"Organic Free Range Eggs 18 pkg"});
    const QString pdf = folder.path("list.pdf");
    ASSERT_TRUE(ReportPainter::writePdf(ShoppingReports::definition(ReportKind::ShoppingListNormal),
                                        ShoppingReports::read(data, ReportKind::ShoppingListNormal),
                                        pdf, nullptr));
    const QStringList lines = simplifiedLines(pdfText(pdf));
    EXPECT_TRUE(lines.contains(
        "10000 pkg Organic Free Range Eggs 18 pkg Dairy $32,766.96 $327,669,600.00 0"))
        << qPrintable(lines.join("\n"));
    EXPECT_TRUE(lines.contains("Estimated total: $327,669,615.00")) << qPrintable(lines.join("\n"));

    // At 72 dots per inch the page is 612 dots wide with margins of 72: the ink of every
    // line, the grey bars included, stays between them.
    const QImage page = pdfPage(pdf, 72);
    ASSERT_EQ(page.width(), 612);
    const QString grabDir = qEnvironmentVariable("BASKETEER_GRAB_DIR");
    if (!grabDir.isEmpty())
        pdfPage(pdf, 100).save(grabDir + "/ShoppingListLongValues.png");
    int rightmostInk = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y).lightness() < 200)
                rightmostInk = std::max(rightmostInk, x);
    EXPECT_GT(rightmostInk, 72 + 8115 / 20); // wider than the given layout
    EXPECT_LT(rightmostInk, 612 - 72);
}

// The normal list's page has 12,600 twips above its footer. Aldi's 22 items end at 11,835:
// FreshMart's heading would fit below them, but not its first item. 24 of FreshMart's items
// fill page 2, 23 more page 3 below the repeated heading, and the total would not fit beside
// the 48th.
TEST_P(ReportPdfTest, PagesBreakAsAReaderExpects) {
    data.Connection1().ensureOpen();
    data.Connection1().execute("delete from shoppinglists");
    for (int id = 1; id <= 70; ++id)
        data.Connection1().execute("insert into shoppinglists (ID, ItemName, QtyToBuy, Store, "
                                   "Price) values (?, ?, 1, ?, 1)",
                                   {id, QStringLiteral("Item %1").arg(id, 2, 10, QLatin1Char('0')),
                                    id <= 22 ? "Aldi" : "FreshMart"});
    const QString pdf = folder.path("list.pdf");
    ASSERT_TRUE(ReportPainter::writePdf(ShoppingReports::definition(ReportKind::ShoppingListNormal),
                                        ShoppingReports::read(data, ReportKind::ShoppingListNormal),
                                        pdf, nullptr));
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 4);
    const QString grabDir = qEnvironmentVariable("BASKETEER_GRAB_DIR");
    if (!grabDir.isEmpty())
        pdfPage(pdf, 60, 4).save(grabDir + "/ShoppingListLastPage.png");
    std::vector<QStringList> lines;
    for (const QString& page : pages)
        lines.push_back(simplifiedLines(page));
    EXPECT_EQ(lines[0].mid(lines[0].size() - 2),
              (QStringList{"1 Item 22 $1.00 $1.00", "Page 1 of 4"}));
    EXPECT_EQ(lines[1].mid(0, 2), (QStringList{"FreshMart Cpn?", "1 Item 23 $1.00 $1.00"}));
    EXPECT_EQ(lines[2].mid(0, 2),
              (QStringList{"FreshMart (continued) Cpn?", "1 Item 47 $1.00 $1.00"}));
    EXPECT_EQ(lines[3], (QStringList{"FreshMart (continued) Cpn?", "1 Item 70 $1.00 $1.00",
                                     "Estimated total: $70.00", "Page 4 of 4"}));
}

// The store headings' captions stand inside the grey band under them: on the rendered page,
// no ink of a heading reaches right of its band's end.
TEST_P(ReportPdfTest, HeadingCaptionsStayInsideTheirGreyBand) {
    for (const ReportKind kind :
         {ReportKind::ShoppingListNormal, ReportKind::ShoppingListCondensed}) {
        SCOPED_TRACE(ShoppingReports::name(kind).toStdString());
        const QString pdf = folder.path("list.pdf");
        ASSERT_TRUE(ReportPainter::writePdf(ShoppingReports::definition(kind),
                                            ShoppingReports::read(data, kind), pdf, nullptr));
        const QImage page = pdfPage(pdf, 100);
        ASSERT_FALSE(page.isNull());
        const QColor bandGrey(224, 224, 224);
        const auto greyIn = [&](int y) {
            int count = 0;
            for (int x = 0; x < page.width(); ++x)
                count += page.pixelColor(x, y) == bandGrey ? 1 : 0;
            return count;
        };
        int bands = 0;
        for (int y = 0; y < page.height(); ++y) {
            if (greyIn(y) < 100)
                continue;
            // A band's rows, and its right end.
            int bottom = y;
            int bandRight = 0;
            for (; bottom < page.height() && greyIn(bottom) >= 100; ++bottom)
                for (int x = 0; x < page.width(); ++x)
                    if (page.pixelColor(x, bottom) == bandGrey)
                        bandRight = std::max(bandRight, x);
            // The heading's captions stand on the band and just above it.
            int inkRight = 0;
            for (int row = std::max(0, y - 12); row < bottom - 1; ++row)
                for (int x = 0; x < page.width(); ++x)
                    if (page.pixelColor(x, row).lightness() < 128)
                        inkRight = std::max(inkRight, x);
            EXPECT_LE(inkRight, bandRight) << "band at " << y;
            ++bands;
            y = bottom;
        }
        EXPECT_EQ(bands, 3); // one per store of the sample list, one for no store
    }
}

// The catalog names its store at the page's right: a long name, after wide values that
// widened the columns, still prints on one line.
TEST_P(ReportPdfTest, ALongStoreNamePrintsOnOneLineInTheCatalog) {
    data.Connection1().ensureOpen();
    data.Connection1().execute(
        "insert into shoppinglists (ID, ItemName, QtyToBuy, UnitOfPurchase, Store, Price) "
        "values (20, 'Eggs', 32767, 'WWWWWWWWWWWWWWW', 'Superstore Wholesale Club East', "
        "9999999)");
    const QString pdf = folder.path("catalog.pdf");
    ASSERT_TRUE(ReportPainter::writePdf(ShoppingReports::definition(ReportKind::MasterCatalog),
                                        ShoppingReports::read(data, ReportKind::MasterCatalog), pdf,
                                        nullptr));
    const QStringList lines = simplifiedLines(pdfText(pdf));
    EXPECT_TRUE(lines.contains("Superstore Wholesale Club East")) << qPrintable(lines.join("\n"));
    EXPECT_TRUE(lines.contains("32767 WWWWWWWWWWWWWWW Eggs $9,999,999.00"))
        << qPrintable(lines.join("\n"));
}

// Items without a store share a heading with no name; where they go on over a page, the
// repeated heading reads as the first one did.
TEST_P(ReportPdfTest, ItemsWithoutAStoreRepeatTheirHeadingAsItFirstRead) {
    data.Connection1().ensureOpen();
    data.Connection1().execute("delete from shoppinglists");
    for (int id = 1; id <= 30; ++id)
        data.Connection1().execute(
            "insert into shoppinglists (ID, ItemName, QtyToBuy, Price) values (?, ?, 1, 1)",
            {id, QStringLiteral("Item %1").arg(id, 2, 10, QLatin1Char('0'))});
    const QString pdf = folder.path("list.pdf");
    ASSERT_TRUE(ReportPainter::writePdf(ShoppingReports::definition(ReportKind::ShoppingListNormal),
                                        ShoppingReports::read(data, ReportKind::ShoppingListNormal),
                                        pdf, nullptr));
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    const QStringList first = simplifiedLines(pages[0]);
    const QStringList second = simplifiedLines(pages[1]);
    EXPECT_EQ(first.mid(0, 3), (QStringList{"Shopping List", "Cpn?", "1 Item 01 $1.00 $1.00"}));
    ASSERT_GE(second.size(), 2);
    EXPECT_EQ(second[0], first[1]);
    EXPECT_TRUE(second[1].startsWith("1 Item ")) << qPrintable(second.join("\n"));
}

// Each store keeps its own walk through the departments: the printed list follows each
// store's order, store by store.
TEST_P(ReportPdfTest, EachStoreIsPrintedInItsOwnWalk) {
    data.Connection1().ensureOpen();
    data.Connection1().execute("delete from shoppinglists");
    const struct {
        int id;
        const char* name;
        const char* dept;
        const char* store;
        int deptOrder;
    } rows[] = {{1, "Milk", "Dairy", "Safeway", 1},  {2, "Apples", "Produce", "Safeway", 0},
                {3, "Cheese", "Dairy", "Costco", 0}, {4, "Pears", "Produce", "Costco", 1},
                {5, "Bread", "Bakery", "Costco", 2}, {6, "Yogurt", "Dairy", "Safeway", 1}};
    for (const auto& row : rows)
        data.Connection1().execute(
            "insert into shoppinglists (ID, ItemName, Dept, Store, DeptOrder, QtyToBuy, Price, "
            "UnitOfPurchase) values (?, ?, ?, ?, ?, 1, 1, 'pkg')",
            {row.id, row.name, row.dept, row.store, row.deptOrder});
    const QString pdf = folder.path("walk.pdf");
    ASSERT_TRUE(ReportPainter::writePdf(
        ShoppingReports::definition(ReportKind::ShoppingListCondensed),
        ShoppingReports::read(data, ReportKind::ShoppingListCondensed), pdf, nullptr));
    QStringList order;
    for (const QString& line : simplifiedLines(pdfText(pdf)))
        for (const char* word :
             {"Costco", "Safeway", "Milk", "Apples", "Cheese", "Pears", "Bread", "Yogurt"})
            if (line.split(QLatin1Char(' ')).contains(QLatin1String(word)))
                order.append(QLatin1String(word));
    EXPECT_EQ(order, (QStringList{"Costco", "Cheese", "Pears", "Bread", "Safeway", "Apples", "Milk",
                                  "Yogurt"}));
}

// The file is begun with the first page: a report whose fields are not among its rows
// throws before anything is written.
TEST_P(ReportPdfTest, AReportThatCannotBeLaidOutLeavesNoFile) {
    ReportDefinition catalog = ShoppingReports::definition(ReportKind::MasterCatalog);
    catalog.detail.elements.back().text = QStringLiteral("NoSuchColumn");
    const QString pdf = folder.path("catalog.pdf");
    EXPECT_THROW(ReportPainter::writePdf(
                     catalog, ShoppingReports::read(data, ReportKind::MasterCatalog), pdf, nullptr),
                 db::DbError);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_P(ReportPdfTest, AFileThatCannotBeWrittenIsReported) {
    QString error;
    EXPECT_FALSE(ReportPainter::writePdf(ShoppingReports::definition(ReportKind::MasterCatalog),
                                         ShoppingReports::read(data, ReportKind::MasterCatalog),
                                         folder.path("no such folder/catalog.pdf"), &error));
    EXPECT_TRUE(error.contains("no such folder/catalog.pdf"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportPdfTest,
                         ::testing::Values(DbEngine::File, DbEngine::Server), DbEngineName());

} // namespace
