// One synchronization of 30,000 items, against the work it is measured by, timed in pairs
// inside the same iterations (the order alternating) and reported as the median of the
// per-iteration ratios:
//   - 1 % of the rows changed on each side, against one send of the same table to the
//     handheld (the transfer filter writing the handheld file): at most 2;
//   - nothing changed since the last synchronization, against reading both tables with the
//     raw engine: at most 1;
//   - the same rows written in both files by the raw engine, each file in one journaled
//     transaction (no reading, merging, snapshot or change log: the least any synchronization
//     that writes in place must do), against the same send: shown for information; and the
//     synchronization against these writes: at most 1.5;
//   - nothing changed, but first run after a send (the files not yet seen), against the same
//     raw read: shown for information.

#include "bench/support/RawRows.h"
#include "desktop/data/PcShoppingListTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/device/DeviceFolder.h"
#include "sync/filter/FilterTransfer.h"
#include "sync/run/SyncRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 30000;
const QString kHandheldPath = QStringLiteral("\\Windows\\shoplistdata.cdb");

using Clock = std::chrono::steady_clock;

// A partnered PC database and device of kRows items in a folder of their own.
class Partnered {
  public:
    explicit Partnered(const QString& folder) : folder_(folder) {}

    QString pc() const { return folder_ + QStringLiteral("/slist40.mdb"); }
    QString deviceRoot() const { return folder_ + QStringLiteral("/device"); }
    QString handheld() const { return deviceRoot() + QStringLiteral("/Windows/shoplistdata.cdb"); }
    QString partnership() const { return folder_ + QStringLiteral("/sync/partnership.db"); }
    QString log() const { return folder_ + QStringLiteral("/sync/synclog.db"); }
    QStringList files() const { return {pc(), handheld(), partnership()}; }

    // rows items, each with its ID or (made by another tool) none.
    void create(int rows = kRows, bool withIds = true) {
        QDir().mkpath(deviceRoot() + QStringLiteral("/Windows"));
        PcShoppingListTable::createEmptyDatabase(pc());
        db::Connection connection;
        connection.open(pc());
        db::Transaction transaction(connection);
        std::mt19937 random(rows);
        for (int id = 1; id <= rows; ++id)
            connection.execute(
                QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, "
                               "UnitOfPurchase, ItemNameDetail, Dept, Store, checked, DeptOrder, "
                               "Price, Coupon) VALUES (?, ?, ?, 'pkg', ?, ?, ?, 0, ?, ?, ?)"),
                {withIds ? db::Value(id) : db::Value(),
                 QStringLiteral("Item %1").arg(random() % 100000, 5, 10, QLatin1Char('0')),
                 int(random() % 4),
                 id % 3 == 0 ? db::Value(QStringLiteral("a note on the item")) : db::Value(),
                 QStringLiteral("Department %1").arg(random() % 20),
                 QStringLiteral("Store %1").arg(random() % 12), int(random() % 20),
                 double(random() % 1000) / 100.0, int(random() % 2)});
        transaction.commit();
    }

    std::uint32_t send(bool withSync) const {
        const syncservice::FilterTransfer filter(platform::DeviceFolder(deviceRoot()),
                                                 partnership(), 5000);
        return filter.desktopToDevice({pc(), QString(), withSync, true, kHandheldPath});
    }

    syncservice::SyncOutcome sync() const {
        return syncservice::SyncRun({partnership(), log(), deviceRoot(), 30000}).run();
    }

    void copyTo(const Partnered& other) const {
        QDir().mkpath(other.deviceRoot() + QStringLiteral("/Windows"));
        QDir().mkpath(QFileInfo(other.partnership()).absolutePath());
        const QStringList from = files();
        const QStringList to = other.files();
        for (int i = 0; i < from.size(); ++i) {
            QFile::remove(to[i]);
            QFile::copy(from[i], to[i]);
        }
        // The copied record names the copies.
        db::Connection record;
        record.open(other.partnership());
        record.execute(QStringLiteral("UPDATE Partnership SET PcPath = ?, DeviceRoot = ?"),
                       {other.pc(), other.deviceRoot()});
    }

    void execute(const QString& file, const QString& sql) const {
        db::Connection connection;
        connection.open(file);
        connection.execute(sql);
    }

  private:
    QString folder_;
};

// Both tables read into memory by the engine alone, each value in its own type.
void readBothTablesRaw(const Partnered& files) {
    for (const QString& path : {files.pc(), files.handheld()}) {
        sqlite3* connection = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &connection, SQLITE_OPEN_READONLY,
                        nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection, "SELECT rowid, * FROM ShoppingLists", -1, &statement,
                           nullptr);
        const RawRowsOf<std::string> rows = readRawRowsOf<std::string>(statement);
        sqlite3_finalize(statement);
        sqlite3_close_v2(connection);
        benchmark::DoNotOptimize(rows.size());
    }
}

// The rowids of the rows whose ID leaves the given remainder by 100.
std::vector<sqlite3_int64> rowidsOf(const QString& file, int remainder) {
    sqlite3* connection = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &connection, SQLITE_OPEN_READONLY,
                    nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, "SELECT rowid FROM ShoppingLists WHERE ID % 100 = ?", -1,
                       &statement, nullptr);
    sqlite3_bind_int(statement, 1, remainder);
    std::vector<sqlite3_int64> rowids;
    while (sqlite3_step(statement) == SQLITE_ROW)
        rowids.push_back(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close_v2(connection);
    return rowids;
}

// One journaled transaction of the engine alone, running the update once per rowid.
bool updateRowsRaw(const QString& file, const char* update,
                   const std::vector<sqlite3_int64>& rowids) {
    sqlite3* connection = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &connection,
                              SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    ok = ok && sqlite3_prepare_v2(connection, update, -1, &statement, nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < rowids.size(); ++i) {
        sqlite3_bind_int64(statement, 1, rowids[i]);
        ok = sqlite3_step(statement) == SQLITE_DONE && sqlite3_reset(statement) == SQLITE_OK;
    }
    sqlite3_finalize(statement);
    ok = ok && sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(connection);
    return ok;
}

struct Fixture {
    QTemporaryDir dir;
    Partnered inStep{dir.filePath(QStringLiteral("in-step"))};
    Partnered changed{dir.filePath(QStringLiteral("changed"))};
    Partnered work{dir.filePath(QStringLiteral("work"))};
    Partnered firstRun{dir.filePath(QStringLiteral("first-run"))};
    Partnered sendTarget{dir.filePath(QStringLiteral("send"))};
    // Tables as a send leaves them (no change logs), and the rows each side changes.
    Partnered rawWrites{dir.filePath(QStringLiteral("raw-writes"))};
    std::vector<sqlite3_int64> rowsChangedOnPc;
    std::vector<sqlite3_int64> rowsChangedOnHandheld;

    Fixture() {
        inStep.create();
        inStep.send(true);
        inStep.copyTo(firstRun);
        rowsChangedOnPc = rowidsOf(firstRun.handheld(), 42);
        rowsChangedOnHandheld = rowidsOf(firstRun.pc(), 7);
        // A partnership in use: a synchronization has written both sides (and set up their
        // change logs), and the one after it knows the stamps of both files.
        inStep.execute(inStep.handheld(),
                       QStringLiteral("UPDATE ShoppingLists SET checked = 1 WHERE ID = 1"));
        inStep.execute(inStep.pc(),
                       QStringLiteral("UPDATE ShoppingLists SET Price = 9.99 WHERE ID = 2"));
        inStep.sync();
        inStep.sync();
        inStep.copyTo(changed);
        // 1 % of the rows on each side: the store ticks and counts, the PC prices and renames.
        changed.execute(changed.handheld(),
                        QStringLiteral("UPDATE ShoppingLists SET checked = 1, "
                                       "QtyToBuy = QtyToBuy + 1 WHERE ID % 100 = 7"));
        changed.execute(changed.pc(),
                        QStringLiteral("UPDATE ShoppingLists SET Price = Price + 1, "
                                       "ItemName = ItemName || ' x' WHERE ID % 100 = 42"));
        inStep.copyTo(sendTarget);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// Per iteration: the ratio, and the times of each side in milliseconds, shown beside it.
struct Samples {
    std::vector<double> ratios;
    std::vector<double> oursMs;
    std::vector<double> referenceMs;
};
std::map<std::string, Samples> samples;

// Times ours and the reference once each per iteration, in alternating order, with prepare
// run untimed before each.
void paired(benchmark::State& state, const std::string& name, const std::function<void()>& prepare,
            const std::function<void()>& ours, const std::function<void()>& reference) {
    Samples& taken = samples[name];
    bool oursFirst = true;
    for (auto _ : state) {
        double seconds[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            const bool runOurs = (turn == 0) == oursFirst;
            prepare();
            const auto start = Clock::now();
            (runOurs ? ours : reference)();
            seconds[runOurs ? 0 : 1] = std::chrono::duration<double>(Clock::now() - start).count();
        }
        oursFirst = !oursFirst;
        taken.ratios.push_back(seconds[0] / seconds[1]);
        taken.oursMs.push_back(seconds[0] * 1000);
        taken.referenceMs.push_back(seconds[1] * 1000);
        state.SetIterationTime(seconds[0] + seconds[1]);
    }
}

void BM_SyncOnePercentVsSend(benchmark::State& state) {
    Fixture& f = fixture();
    paired(
        state, "sync, 1 % changed each side / one send", [&] { f.changed.copyTo(f.work); },
        [&] {
            const syncservice::SyncOutcome outcome = f.work.sync();
            if (outcome.status != syncservice::SyncOutcome::Status::Synchronized)
                state.SkipWithError(qPrintable(outcome.message));
        },
        [&] {
            if (f.sendTarget.send(false) != 0)
                state.SkipWithError("the send failed");
        });
}

// The raw engine's writes of the rows that the synchronization of `changed` writes: each side's
// changed rows written into the other file, each file in one journaled transaction.
bool rawWritesOfBothSides(const Fixture& f) {
    return updateRowsRaw(f.rawWrites.handheld(),
                         "UPDATE ShoppingLists SET Price = Price + 1, ItemName = ItemName || "
                         "' x' WHERE rowid = ?",
                         f.rowsChangedOnPc) &&
           updateRowsRaw(f.rawWrites.pc(),
                         "UPDATE ShoppingLists SET checked = 1, QtyToBuy = QtyToBuy + 1 "
                         "WHERE rowid = ?",
                         f.rowsChangedOnHandheld);
}

void BM_SyncOnePercentVsRawWrites(benchmark::State& state) {
    Fixture& f = fixture();
    paired(
        state, "sync, 1 % changed each side / the same row writes by the raw engine",
        [&] {
            f.changed.copyTo(f.work);
            f.firstRun.copyTo(f.rawWrites);
        },
        [&] {
            const syncservice::SyncOutcome outcome = f.work.sync();
            if (outcome.status != syncservice::SyncOutcome::Status::Synchronized)
                state.SkipWithError(qPrintable(outcome.message));
        },
        [&] {
            if (!rawWritesOfBothSides(f))
                state.SkipWithError("the raw writes failed");
        });
}

void BM_RawWritesOfBothSidesVsSend(benchmark::State& state) {
    Fixture& f = fixture();
    paired(
        state, "the same row writes by the raw engine / one send",
        [&] { f.firstRun.copyTo(f.rawWrites); },
        [&] {
            if (!rawWritesOfBothSides(f))
                state.SkipWithError("the raw writes failed");
        },
        [&] {
            if (f.sendTarget.send(false) != 0)
                state.SkipWithError("the send failed");
        });
}

void BM_SyncNothingChangedVsReadingBoth(benchmark::State& state) {
    Fixture& f = fixture();
    paired(
        state, "sync, nothing changed / reading both tables", [] {},
        [&] {
            const syncservice::SyncOutcome outcome = f.inStep.sync();
            if (outcome.status != syncservice::SyncOutcome::Status::InStep)
                state.SkipWithError(qPrintable(outcome.message));
        },
        [&] { readBothTablesRaw(f.inStep); });
}

void BM_FirstSyncAfterSendVsReadingBoth(benchmark::State& state) {
    Fixture& f = fixture();
    paired(
        state, "first sync after a send, nothing changed / reading both tables",
        [&] { f.firstRun.copyTo(f.work); }, [&] { f.work.sync(); },
        [&] { readBothTablesRaw(f.work); });
}

// Rows made without an ID by another tool, each given one by the first run after the send,
// against the raw engine giving each row of the three tables its ID in place (one journaled
// transaction per file): the ratio stays alike at 1,000 and 4,000 rows when the run's time
// grows with their number, as the raw writes' does.
struct WithoutIds {
    QTemporaryDir dir;
    Partnered sent{dir.filePath(QStringLiteral("sent"))};
    Partnered work{dir.filePath(QStringLiteral("work"))};
    std::vector<sqlite3_int64> rowids;

    explicit WithoutIds(int rows) {
        sent.create(rows, false);
        sent.send(true);
        for (sqlite3_int64 rowid = 1; rowid <= rows; ++rowid)
            rowids.push_back(rowid);
    }
};

void BM_RowsWithoutIdsSyncVsRawWrites(benchmark::State& state) {
    const int rows = int(state.range(0));
    static std::map<int, std::unique_ptr<WithoutIds>> prepared;
    auto& files = prepared[rows];
    if (!files)
        files = std::make_unique<WithoutIds>(rows);
    paired(
        state, "rows without ID, " + std::to_string(rows) + ": sync / raw writes",
        [&] {
            files->sent.copyTo(files->work);
            QFile::remove(files->work.log());
        },
        [&] {
            const syncservice::SyncOutcome outcome = files->work.sync();
            if (outcome.status != syncservice::SyncOutcome::Status::Synchronized)
                state.SkipWithError(qPrintable(outcome.message));
        },
        [&] {
            const char* giveId = "UPDATE ShoppingLists SET ID = ?1 WHERE rowid = ?1";
            bool written = true;
            for (const QString& file : files->work.files())
                written = written && updateRowsRaw(file, giveId, files->rowids);
            if (!written)
                state.SkipWithError("the raw writes failed");
        });
}

BENCHMARK(BM_SyncOnePercentVsSend)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncOnePercentVsRawWrites)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWritesOfBothSidesVsSend)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncNothingChangedVsReadingBoth)
    ->UseManualTime()
    ->Iterations(25)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsWithoutIdsSyncVsRawWrites)
    ->Arg(1000)
    ->Arg(4000)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSyncAfterSendVsReadingBoth)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const std::map<std::string, double> limits = {
        {"sync, 1 % changed each side / one send", 2.0},
        {"sync, 1 % changed each side / the same row writes by the raw engine", 1.5},
        {"sync, nothing changed / reading both tables", 1.0}};
    bool within = true;
    std::printf("\n%-64s %8s %8s %8s %6s\n", "median of the paired ratios", "ours ms", "ref ms",
                "ratio", "limit");
    for (const auto& [name, taken] : samples) {
        if (taken.ratios.empty())
            continue;
        const double ratio = median(taken.ratios);
        const double ours = median(taken.oursMs);
        const double reference = median(taken.referenceMs);
        const auto limit = limits.find(name);
        if (limit == limits.end()) {
            std::printf("%-64s %8.1f %8.1f %8.2f %6s\n", name.c_str(), ours, reference, ratio, "-");
            continue;
        }
        within = within && ratio <= limit->second;
        std::printf("%-64s %8.1f %8.1f %8.2f %6.1f %s\n", name.c_str(), ours, reference, ratio,
                    limit->second, ratio <= limit->second ? "ok" : "OVER");
    }
    // Four times the rows: some four times the time when it grows with their number, sixteen
    // with its square.
    const auto small = samples.find("rows without ID, 1000: sync / raw writes");
    const auto large = samples.find("rows without ID, 4000: sync / raw writes");
    if (small != samples.end() && large != samples.end() && !small->second.oursMs.empty() &&
        !large->second.oursMs.empty()) {
        constexpr double kGrowthLimit = 6.0;
        const double growth = median(large->second.oursMs) / median(small->second.oursMs);
        const double rawGrowth =
            median(large->second.referenceMs) / median(small->second.referenceMs);
        within = within && growth <= kGrowthLimit;
        std::printf("%-64s %8s %8s %8.2f %6.1f %s\n",
                    "rows without ID, time at 4000 / at 1000 (raw writes: see below)", "", "",
                    growth, kGrowthLimit, growth <= kGrowthLimit ? "ok" : "OVER");
        std::printf("%-64s %8s %8s %8.2f %6s\n", "raw writes, time at 4000 / at 1000", "", "",
                    rawGrowth, "-");
    }
    return within ? 0 : 1;
}
