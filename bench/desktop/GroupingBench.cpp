// Building the grouped result sets against the engine reading their detail query alone.
#include "bench/support/PairedRatio.h"
#include "bench/support/RawRows.h"
#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/data/PcShoppingListTable.h"
#include "desktop/data/ShapeCommand.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Each size is registered for every result set, so each grouped set is timed over a 1,000-item and
// a 30,000-item database.
const int kSizes[] = {1000, 30000};
const char* const kResultSets[] = {"rsCommand2ShoppingList_Grouping", "rsMasterCatalog_Grouping"};

// A PC database of a given number of items over a dozen stores (some items without one) and
// twenty departments, made once per size.
class Catalogs {
  public:
    // Builds the database for a size on its first request and keeps the path in files_, where an
    // empty path means it has not been made yet.
    QString file(int items) {
        auto& path = files_[items];
        if (path.isEmpty()) {
            path = dir_.filePath(QStringLiteral("slist%1.mdb").arg(items));
            PcShoppingListTable::createEmptyDatabase(path);
            db::Connection connection;
            connection.open(path);
            db::Transaction transaction(connection);
            // Seeding with the item count gives the same rows on every run for a given size.
            std::mt19937 random(items);
            for (int id = 1; id <= items; ++id) {
                // Values run from 0 to 12, and 12 becomes a null Store, so about one item in 13
                // has no store.
                const int store = int(random() % 13);
                connection.execute(
                    QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, "
                                   "UnitOfPurchase, ItemNameDetail, Dept, Store, DeptOrder, Price, "
                                   "Coupon) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, QStringLiteral("Item %1").arg(random() % 100000, 5, 10, QLatin1Char('0')),
                     int(random() % 4), QStringLiteral("pkg"),
                     id % 3 == 0 ? db::Value(QStringLiteral("a note on the item")) : db::Value(),
                     QStringLiteral("Department %1").arg(random() % 20),
                     store == 12 ? db::Value() : db::Value(QStringLiteral("Store %1").arg(store)),
                     int(random() % 20), double(random() % 1000) / 100.0, int(random() % 2)});
            }
            // All the inserts go in one transaction, which is committed once at the end.
            transaction.commit();
        }
        return path;
    }
    // One settings file serves every size, because each benchmark points it at its own database
    // with setFilePath before use.
    QString settingsFile() const { return dir_.filePath(QStringLiteral("Basketeer.ini")); }

  private:
    QTemporaryDir dir_;
    std::map<int, QString> files_;
};

// Built on first use, so its temporary directory and files last until the program ends.
Catalogs& catalogs() {
    static Catalogs instance;
    return instance;
}

// Returns an empty string when no command carries the given result set name.
QString detailQueryOf(const QString& resultSetName) {
    for (const NamedCommand& command : DataEnvironment1::commands())
        if (command.resultSetName == resultSetName)
            return ShapeCommand::parse(command.text)->detailSql;
    return {};
}

// The engine alone: the detail query's rows read into memory, each value in its own type.
void readDetailRaw(sqlite3* connection, const QByteArray& sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr);
    const RawRows rows = readRawRows(statement);
    sqlite3_finalize(statement);
    // Using the row count keeps the read from being optimized away.
    benchmark::DoNotOptimize(rows.size());
}

// Building a grouped result set, paired in every iteration with the raw read of its detail
// query.
void groupedAgainstRawDetail(benchmark::State& state, const QString& name) {
    // The database, settings, data environment and raw connection are all set up before
    // measurePaired, so only the two lambdas are timed.
    const QString file = catalogs().file(int(state.range(0)));
    DesktopSettings settings(catalogs().settingsFile());
    settings.setFilePath(file);
    DataEnvironment1 data(settings, QString());
    data.resolveDatabasePath();
    data.Connection1().open();
    ResultSet& rows = data.resultSet(name);
    const QByteArray sql = detailQueryOf(name).toUtf8();
    sqlite3* connection = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &connection, SQLITE_OPEN_READWRITE, nullptr);
    measurePaired(
        state,
        [&] {
            // Reopening the result set rebuilds the grouping in every iteration.
            rows.open();
            benchmark::DoNotOptimize(rows.recordCount());
        },
        [&] { readDetailRaw(connection, sql); });
    sqlite3_close_v2(connection);
    // For example, 30,000 items over 10 iterations reports 300,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, double> limits;
    for (const char* name : kResultSets) {
        const QString resultSet = QString::fromLatin1(name);
        const std::string benchmarkName = "Grouped/" + std::string(name);
        // Both sizes register under the same name, such as "Grouped/rsMasterCatalog_Grouping", so
        // one entry of 1.5 covers both.
        limits[benchmarkName] = 1.5;
        // The lambda copies resultSet, because the loop variable changes before the benchmark
        // runs.
        for (const int size : kSizes)
            benchmark::RegisterBenchmark(
                benchmarkName.c_str(),
                [resultSet](benchmark::State& state) { groupedAgainstRawDetail(state, resultSet); })
                ->Arg(size)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    }
    return runPairedBenchmarks(argc, argv, std::move(limits));
}
