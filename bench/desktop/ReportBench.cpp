// Laying out and writing the master catalog to PDF, at 1,000 and 30,000 items: pages per
// second, growth with the number of items, and our report layer against plain QPainter text
// on the same PDF writer.
#include "bench/support/RatioReporter.h"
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

#include <benchmark/benchmark.h>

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

// Ours: the report layer lays the catalog out and paints it into a PDF file.
void layoutAndPdf(benchmark::State& state) {
    const ReportData& rows = catalogs().rows(int(state.range(0)));
    const ReportDefinition catalog = ShoppingReports::definition(ReportKind::MasterCatalog);
    const QSize page = ReportPainter::printableTwips(ReportPainter::defaultPageLayout());
    const std::size_t pages = ReportLayouter(catalog, page).layout(rows).pages.size();
    for (auto _ : state)
        ReportPainter::writePdf(catalog, rows, catalogs().pdfFile(), nullptr);
    state.counters["pages"] = double(pages);
    state.counters["pages/s"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Raw: the same texts of every row drawn by QPainter at fixed places, 24 rows to a page.
void plainPdf(benchmark::State& state) {
    const ReportData& rows = catalogs().rows(int(state.range(0)));
    const char* const columns[] = {"QtyToBuy", "UnitOfPurchase", "ItemName",
                                   "Dept",     "Price",          "ItemNameDetail"};
    const int lefts[] = {315, 915, 2025, 3945, 5415, 2025};
    std::vector<int> index;
    for (const char* column : columns)
        index.push_back(rows.detailColumn(QString::fromLatin1(column)));
    QFont font = ReportFont().toQFont();
    for (auto _ : state) {
        QPdfWriter writer(catalogs().pdfFile());
        writer.setPageLayout(ReportPainter::defaultPageLayout());
        QPainter painter(&writer);
        painter.scale(writer.logicalDpiX() / 1440.0, writer.logicalDpiY() / 1440.0);
        painter.setFont(font);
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
}

void thirtyTimesAThousand(benchmark::State& state) {
    const ReportData& rows = catalogs().rows(1000);
    const ReportDefinition catalog = ShoppingReports::definition(ReportKind::MasterCatalog);
    for (auto _ : state)
        for (int run = 0; run < 30; ++run)
            ReportPainter::writePdf(catalog, rows, catalogs().pdfFile(), nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    for (const int items : {1000, 30000}) {
        benchmark::RegisterBenchmark("Catalog", layoutAndPdf)
            ->Arg(items)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PlainPdf", plainPdf)
            ->Arg(items)
            ->Unit(benchmark::kMillisecond);
    }
    // The 1,000-item catalog written 30 times: the same number of rows as 30,000 items. The
    // time for 30,000 may be at most 35 times that for 1,000, so at most 35/30 of this.
    benchmark::RegisterBenchmark("Catalog1000x30", thirtyTimesAThousand)
        ->Arg(30000)
        ->Unit(benchmark::kMillisecond);
    return runWithRatios(argc, argv,
                         {{"Catalog", "PlainPdf", 2.0}, {"Catalog", "Catalog1000x30", 35.0 / 30}});
}
