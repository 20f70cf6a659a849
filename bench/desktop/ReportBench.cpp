// Laying out and writing the master catalog to PDF, at 1,000 and 30,000 items: our report
// layer against plain QPainter text on the same PDF writer, and its growth with the number of
// items.
#include "bench/support/PairedRatio.h"
#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/data/PcShoppingListTable.h"
#include "desktop/report/ReportLayouter.h"
#include "desktop/report/ReportPainter.h"
#include "desktop/report/ShoppingReports.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <map>
#include <random>

namespace {

// The catalog of a given number of items over a dozen stores (some items without one), a
// third of them with a note, read once as the report reads it.
class Catalogs {
  public:
    const ReportData& rows(int items) {
        auto found = rows_.find(items);
        if (found != rows_.end())
            return found->second;
        const QString path = dir_.filePath(QStringLiteral("slist%1.mdb").arg(items));
        PcShoppingListTable::createEmptyDatabase(path);
        {
            db::Connection connection;
            connection.open(path);
            db::Transaction transaction(connection);
            std::mt19937 random{unsigned(items)};
            for (int id = 1; id <= items; ++id) {
                const int store = int(random() % 13);
                connection.execute(
                    QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, "
                                   "UnitOfPurchase, ItemNameDetail, Dept, Store, DeptOrder, "
                                   "Price, Coupon) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, QStringLiteral("Item %1").arg(random() % 100000, 5, 10, QLatin1Char('0')),
                     int(random() % 4), QStringLiteral("pkg"),
                     id % 3 == 0 ? db::Value(QStringLiteral("a note on the item, long enough "
                                                            "to need a second line of its own "
                                                            "in the printed catalog"))
                                 : db::Value(),
                     QStringLiteral("Department %1").arg(random() % 20),
                     store == 12 ? db::Value() : db::Value(QStringLiteral("Store %1").arg(store)),
                     int(random() % 20), double(random() % 1000) / 100.0, int(random() % 2)});
            }
            transaction.commit();
        }
        DesktopSettings settings(dir_.filePath(QStringLiteral("Basketeer.ini")));
        settings.setFilePath(path);
        DataEnvironment1 data(settings, dir_.path());
        data.resolveDatabasePath();
        return rows_.emplace(items, ShoppingReports::read(data, ReportKind::MasterCatalog))
            .first->second;
    }
    QString pdfFile() const { return dir_.filePath(QStringLiteral("catalog.pdf")); }

  private:
    QTemporaryDir dir_;
    std::map<int, ReportData> rows_;
};

Catalogs& catalogs() {
    static Catalogs instance;
    return instance;
}

void writeCatalog(const ReportData& rows) {
    ReportPainter::writePdf(ShoppingReports::definition(ReportKind::MasterCatalog), rows,
                            catalogs().pdfFile(), nullptr);
}

// Raw: the same texts of every row drawn by QPainter at fixed places, 24 rows to a page.
void writePlainPdf(const ReportData& rows) {
    const char* const columns[] = {"QtyToBuy", "UnitOfPurchase", "ItemName",
                                   "Dept",     "Price",          "ItemNameDetail"};
    const int lefts[] = {315, 915, 2025, 3945, 5415, 2025};
    std::vector<int> index;
    for (const char* column : columns)
        index.push_back(rows.detailColumn(QString::fromLatin1(column)));
    QPdfWriter writer(catalogs().pdfFile());
    writer.setPageLayout(ReportPainter::defaultPageLayout());
    QPainter painter(&writer);
    painter.scale(writer.logicalDpiX() / 1440.0, writer.logicalDpiY() / 1440.0);
    painter.setFont(ReportFont().toQFont());
    int line = 0;
    for (int group = 0; group < rows.groupCount(); ++group) {
        for (int row = 0; row < rows.rowCount(group); ++row, ++line) {
            if (line == 24) {
                writer.newPage();
                line = 0;
            }
            for (std::size_t i = 0; i < index.size(); ++i) {
                const int top = line * 525 + (i == 5 ? 240 : 0);
                painter.drawText(QRect(lefts[i], top, 1800, 240), Qt::AlignLeft,
                                 rows.detailValue(group, row, index[i]).toText());
            }
        }
    }
}

// Ours, the report layer laying the catalog out and painting it into a PDF file, paired with
// the plain QPainter text on the same PDF writer.
void catalogAgainstPlainPdf(benchmark::State& state) {
    const ReportData& rows = catalogs().rows(int(state.range(0)));
    const ReportDefinition catalog = ShoppingReports::definition(ReportKind::MasterCatalog);
    const QSize page = ReportPainter::printableTwips(ReportPainter::defaultPageLayout());
    const std::size_t pages = ReportLayouter(catalog, page).layout(rows).pages.size();
    measurePaired(
        state, [&] { writeCatalog(rows); }, [&] { writePlainPdf(rows); });
    state.counters["pages"] = double(pages);
}

// Growth: the 30,000-item catalog paired with the 1,000-item one written 30 times, the same
// number of rows. The time for 30,000 may be at most 35 times that for 1,000. A pair takes
// seconds, so a repetition would hold a single pair, always with ours first: two pairs, one in
// each order.
void catalogGrowth(benchmark::State& state) {
    const ReportData& large = catalogs().rows(30000);
    const ReportData& small = catalogs().rows(1000);
    measurePaired(
        state, [&] { writeCatalog(large); },
        [&] {
            for (int run = 0; run < 30; ++run)
                writeCatalog(small);
        });
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    for (const int items : {1000, 30000})
        benchmark::RegisterBenchmark("Catalog", catalogAgainstPlainPdf)
            ->Arg(items)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CatalogGrowth", catalogGrowth)
        ->Arg(30000)
        ->Iterations(2)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return runPairedBenchmarks(argc, argv, {{"Catalog", 2.0}, {"CatalogGrowth", 35.0 / 30}});
}
