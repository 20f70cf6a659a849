// Building the grouped result sets against the engine reading their detail query alone.
#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/data/PcShoppingListTable.h"
#include "desktop/data/ShapeCommand.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

const int kSizes[] = {1000, 30000};
const char* const kResultSets[] = {"rsCommand2ShoppingList_Grouping", "rsMasterCatalog_Grouping"};

// A PC database of a given number of items over a dozen stores (some items without one) and
// twenty departments, made once per size.
class Catalogs {
  public:
    QString file(int items) {
        auto& path = files_[items];
        if (path.isEmpty()) {
            path = dir_.filePath(QStringLiteral("slist%1.mdb").arg(items));
            PcShoppingListTable::createEmptyDatabase(path);
            db::Connection connection;
            connection.open(path);
            db::Transaction transaction(connection);
            std::mt19937 random(items);
            for (int id = 1; id <= items; ++id) {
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
            transaction.commit();
        }
        return path;
    }
    QString settingsFile() const { return dir_.filePath(QStringLiteral("Basketeer.ini")); }

  private:
    QTemporaryDir dir_;
    std::map<int, QString> files_;
};

Catalogs& catalogs() {
    static Catalogs instance;
    return instance;
}

void groupedResultSet(benchmark::State& state, const QString& name) {
    DesktopSettings settings(catalogs().settingsFile());
    settings.setFilePath(catalogs().file(int(state.range(0))));
    DataEnvironment1 data(settings, QString());
    data.resolveDatabasePath();
    data.Connection1().open();
    ResultSet& rows = data.resultSet(name);
    for (auto _ : state) {
        rows.open();
        benchmark::DoNotOptimize(rows.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

using RawValue = std::variant<std::monostate, sqlite3_int64, double, QString>;

QString detailQueryOf(const QString& resultSetName) {
    for (const NamedCommand& command : DataEnvironment1::commands())
        if (command.resultSetName == resultSetName)
            return ShapeCommand::parse(command.text)->detailSql;
    return {};
}

// The engine alone: the detail query's rows read into memory, each value in its own type.
void rawDetailRead(benchmark::State& state, const QString& name) {
    const QByteArray sql = detailQueryOf(name).toUtf8();
    const QByteArray file = catalogs().file(int(state.range(0))).toUtf8();
    sqlite3* connection = nullptr;
    sqlite3_open_v2(file.constData(), &connection, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        std::vector<std::vector<RawValue>> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<RawValue> row;
            row.reserve(std::size_t(columns));
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER:
                    row.emplace_back(sqlite3_column_int64(statement, i));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(statement, i));
                    break;
                case SQLITE_NULL:
                    row.emplace_back();
                    break;
                default:
                    row.emplace_back(QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                        sqlite3_column_bytes(statement, i)));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(rows.size());
    }
    sqlite3_close_v2(connection);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Passes every run on to the console and keeps its time, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            // With repetitions the median stands for the benchmark.
            if (run.run_type == Run::RT_Iteration ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
                times_[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        std::printf("\nGrouped result set against the raw detail read, CPU time (wall-clock "
                    "ratio in brackets); target at most 1.5:\n");
        for (const char* name : kResultSets) {
            for (const int size : kSizes) {
                const std::string suffix = std::string(name) + "/" + std::to_string(size);
                const auto grouped = times_.find("Grouped/" + suffix);
                const auto raw = times_.find("RawDetail/" + suffix);
                if (grouped == times_.end() || raw == times_.end() || raw->second.cpu <= 0 ||
                    raw->second.real <= 0)
                    continue;
                std::printf("  %-34s %6d rows: %8.3f ms / %8.3f ms = %.2f  (%.2f)\n", name, size,
                            grouped->second.cpu, raw->second.cpu,
                            grouped->second.cpu / raw->second.cpu,
                            grouped->second.real / raw->second.real);
            }
        }
    }

  private:
    struct Times {
        double real;
        double cpu;
    };
    std::map<std::string, Times> times_;
};

} // namespace

int main(int argc, char** argv) {
    for (const char* name : kResultSets) {
        const QString resultSet = QString::fromLatin1(name);
        for (const int size : kSizes) {
            benchmark::RegisterBenchmark(
                ("Grouped/" + std::string(name)).c_str(),
                [resultSet](benchmark::State& state) { groupedResultSet(state, resultSet); })
                ->Arg(size)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(
                ("RawDetail/" + std::string(name)).c_str(),
                [resultSet](benchmark::State& state) { rawDetailRead(state, resultSet); })
                ->Arg(size)
                ->Unit(benchmark::kMillisecond);
        }
    }
    // The machine is shared: repeat each measurement, interleaved, and compare medians.
    // Flags given on the command line come later and win.
    std::vector<char*> arguments{argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.end(), {repetitions.data(), interleaving.data(), aggregates.data()});
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
