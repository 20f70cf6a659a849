#include "desktop/report/ReportPainter.h"
#include "desktop/report/ShoppingReports.h"
#include "tests/desktop/data/DesktopDataFixture.h"
#include "tests/desktop/report/ReportTexts.h"
#include "tests/support/QtPrinters.h"

namespace {

using ReportPdfTest = DesktopDataFixture;

QStringList simplifiedLines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    return lines;
}

TEST_F(ReportPdfTest, TheShoppingListIsWrittenToPdfAsLaidOut) {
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
}

TEST_F(ReportPdfTest, ALongCatalogTakesSeveralNumberedPages) {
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
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 4);
    for (int page = 0; page < 4; ++page)
        EXPECT_TRUE(
            simplifiedLines(pages[page]).contains(QStringLiteral("Page %1 of 4").arg(page + 1)));
    EXPECT_TRUE(simplifiedLines(text).contains("0 Item 159 $1.00"));
}

TEST_F(ReportPdfTest, AFileThatCannotBeWrittenIsReported) {
    QString error;
    EXPECT_FALSE(ReportPainter::writePdf(ShoppingReports::definition(ReportKind::MasterCatalog),
                                         ShoppingReports::read(data, ReportKind::MasterCatalog),
                                         folder.path("no such folder/catalog.pdf"), &error));
    EXPECT_TRUE(error.contains("no such folder/catalog.pdf"));
}

} // namespace
