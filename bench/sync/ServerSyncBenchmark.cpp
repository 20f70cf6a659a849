// One synchronization of 30,000 items with 1 % of the rows changed on each side, the PC list
// on a PostgreSQL server, against the same synchronization with the PC list in a file, timed
// in pairs inside the same iterations (the order alternating) and reported as the median of
// the per-iteration ratios: at most 2.
//
// The server is the one in $BASKETEER_TEST_PG (the address of a cluster's maintenance
// database, as the server tests get it). To run it on a throw-away cluster:
//   tests/support/pg_test_cluster.sh start /tmp/basketeer-bench-pg
//   export BASKETEER_TEST_PG='postgresql://basketeer@/postgres?host=/tmp/basketeer-bench-pg/socket'
//   build/bench/sync/server_sync_bench
//   tests/support/pg_test_cluster.sh stop /tmp/basketeer-bench-pg
// (the build target run_server_sync_bench does the three steps).

#include "desktop/data/PcShoppingListTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/device/DeviceFolder.h"
#include "sync/filter/FilterTransfer.h"
#include "sync/run/SyncRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 30000;
const QString kHandheldPath = QStringLiteral("\\Windows\\shoplistdata.cdb");

using Clock = std::chrono::steady_clock;

QString clusterAddress() {
    const QString address = qEnvironmentVariable("BASKETEER_TEST_PG");
    if (address.isEmpty())
        throw std::runtime_error("BASKETEER_TEST_PG is not set: start a cluster with "
                                 "tests/support/pg_test_cluster.sh (see the top of this file)");
    return address;
}

// The cluster's address with another database in its path.
QString withDatabase(const QString& address, const QString& name) {
    const qsizetype authority = address.indexOf(QStringLiteral("://")) + 3;
    const qsizetype path = address.indexOf(QLatin1Char('/'), authority);
    const qsizetype query = address.indexOf(QLatin1Char('?'), authority);
    const qsizetype end = query < 0 ? address.size() : query;
    const qsizetype start = path < 0 || path > end ? end : path;
    return address.left(start) + QLatin1Char('/') + name + address.mid(end);
}

// Statements of the cluster's administration, through libpq itself.
void administer(const QString& sql) {
    PGconn* connection = PQconnectdb(clusterAddress().toUtf8().constData());
    PGresult* result = PQexec(connection, sql.toUtf8().constData());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const std::string message = PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    if (!ok)
        throw std::runtime_error(sql.toStdString() + ": " + message);
}

// A partnered PC list (a file, or a database on the server) and device of kRows items.
class Partnered {
  public:
    Partnered(const QString& folder, const QString& serverDatabase)
        : folder_(folder), database_(serverDatabase) {}

    QString pc() const {
        return database_.isEmpty() ? folder_ + QStringLiteral("/slist40.mdb")
                                   : withDatabase(clusterAddress(), database_);
    }
    QString deviceRoot() const { return folder_ + QStringLiteral("/device"); }
    QString handheld() const { return deviceRoot() + QStringLiteral("/Windows/shoplistdata.cdb"); }
    QString partnership() const { return folder_ + QStringLiteral("/sync/partnership.db"); }
    QString log() const { return folder_ + QStringLiteral("/sync/synclog.db"); }

    void create() {
        QDir().mkpath(deviceRoot() + QStringLiteral("/Windows"));
        db::Connection connection;
        if (database_.isEmpty()) {
            PcShoppingListTable::createEmptyDatabase(pc());
            connection.open(pc());
        } else {
            administer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database_));
            administer(QStringLiteral("CREATE DATABASE %1").arg(database_));
            connection.open(pc());
            PcShoppingListTable::createTable(connection);
        }
        db::Transaction transaction(connection);
        std::mt19937 random(kRows);
        for (int id = 1; id <= kRows; ++id)
            connection.execute(
                QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, "
                               "UnitOfPurchase, ItemNameDetail, Dept, Store, checked, DeptOrder, "
                               "Price, Coupon) VALUES (?, ?, ?, 'pkg', ?, ?, ?, 0, ?, ?, ?)"),
                {id, QStringLiteral("Item %1").arg(random() % 100000, 5, 10, QLatin1Char('0')),
                 int(random() % 4),
                 id % 3 == 0 ? db::Value(QStringLiteral("a note on the item")) : db::Value(),
                 QStringLiteral("Department %1").arg(random() % 20),
                 QStringLiteral("Store %1").arg(random() % 12), int(random() % 20),
                 double(random() % 1000) / 100.0, int(random() % 2)});
        transaction.commit();
        const syncservice::FilterTransfer filter(platform::DeviceFolder(deviceRoot()),
                                                 partnership(), 5000);
        if (filter.desktopToDevice({pc(), QString(), true, true, kHandheldPath}) != 0)
            throw std::runtime_error("the send with synchronization failed");
    }

    syncservice::SyncOutcome sync() const {
        return syncservice::SyncRun({partnership(), log(), deviceRoot(), 30000}).run();
    }

    void execute(const QString& location, const QString& sql) const {
        db::Connection connection;
        connection.open(location);
        connection.execute(sql);
    }

    // Makes other the same partnership: the handheld and the record copied, the PC list
    // copied (the file, or the server database as a template).
    void copyTo(const Partnered& other) const {
        QDir().mkpath(other.deviceRoot() + QStringLiteral("/Windows"));
        QDir().mkpath(QFileInfo(other.partnership()).absolutePath());
        for (const auto& [from, to] : {std::pair{handheld(), other.handheld()},
                                       std::pair{partnership(), other.partnership()}}) {
            QFile::remove(to);
            QFile::copy(from, to);
        }
        if (database_.isEmpty()) {
            QFile::remove(other.pc());
            QFile::copy(pc(), other.pc());
        } else {
            administer(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(other.database_));
            administer(
                QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(other.database_, database_));
            // A database in use: the server has made its catalog cache file at the first
            // connection to it, which a database made a moment ago still lacks.
            PGconn* first = PQconnectdb(other.pc().toUtf8().constData());
            PQclear(PQexec(first, "SELECT 1"));
            PQfinish(first);
        }
        db::Connection record;
        record.open(other.partnership());
        record.execute(QStringLiteral("UPDATE Partnership SET PcPath = ?, DeviceRoot = ?"),
                       {other.pc(), other.deviceRoot()});
    }

    void dropServerDatabase() const {
        if (!database_.isEmpty())
            administer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database_));
    }

  private:
    QString folder_;
    QString database_;
};

// A partnership in use (a synchronization has written both sides and set up their change
// logs), then 1 % of the rows changed on each side: the store ticks and counts, the PC
// prices and renames.
void prepareChanged(Partnered& files) {
    files.create();
    files.execute(files.handheld(),
                  QStringLiteral("UPDATE ShoppingLists SET checked = 1 WHERE ID = 1"));
    files.execute(files.pc(), QStringLiteral("UPDATE ShoppingLists SET Price = 9.99 WHERE ID = 2"));
    files.sync();
    files.sync();
    files.execute(files.handheld(), QStringLiteral("UPDATE ShoppingLists SET checked = 1, "
                                                   "QtyToBuy = QtyToBuy + 1 WHERE ID % 100 = 7"));
    files.execute(files.pc(),
                  QStringLiteral("UPDATE ShoppingLists SET Price = Price + 1, ItemName = "
                                 "ItemName || ' x' WHERE ID % 100 = 42"));
}

struct Fixture {
    QTemporaryDir dir;
    const QString prefix =
        QStringLiteral("basketeer_bench_%1_").arg(QCoreApplication::applicationPid());
    Partnered fileChanged{dir.filePath(QStringLiteral("file-changed")), QString()};
    Partnered fileWork{dir.filePath(QStringLiteral("file-work")), QString()};
    Partnered serverChanged{dir.filePath(QStringLiteral("server-changed")), prefix + "changed"};
    Partnered serverWork{dir.filePath(QStringLiteral("server-work")), prefix + "work"};

    Fixture() {
        prepareChanged(fileChanged);
        prepareChanged(serverChanged);
    }
    ~Fixture() {
        try {
            serverWork.dropServerDatabase();
            serverChanged.dropServerDatabase();
        } catch (const std::exception&) {
            // The throw-away cluster goes in any case.
        }
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

std::vector<double> ratios;
std::vector<double> serverMs;
std::vector<double> fileMs;

void BM_ServerSyncVsFileSync(benchmark::State& state) {
    Fixture& f = fixture();
    bool serverFirst = true;
    const auto sync = [&state](const Partnered& files) {
        const syncservice::SyncOutcome outcome = files.sync();
        if (outcome.status != syncservice::SyncOutcome::Status::Synchronized ||
            outcome.rowsFound != syncservice::SyncOutcome::RowsFound::ByChangeLog)
            state.SkipWithError(qPrintable(outcome.message));
    };
    for (auto _ : state) {
        double seconds[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            const bool server = (turn == 0) == serverFirst;
            (server ? f.serverChanged : f.fileChanged).copyTo(server ? f.serverWork : f.fileWork);
            const auto start = Clock::now();
            sync(server ? f.serverWork : f.fileWork);
            seconds[server ? 0 : 1] = std::chrono::duration<double>(Clock::now() - start).count();
        }
        serverFirst = !serverFirst;
        ratios.push_back(seconds[0] / seconds[1]);
        serverMs.push_back(seconds[0] * 1000);
        fileMs.push_back(seconds[1] * 1000);
        state.SetIterationTime(seconds[0]);
    }
}

BENCHMARK(BM_ServerSyncVsFileSync)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ratios.empty())
        return 1;
    constexpr double kLimit = 2.0;
    const double ratio = median(ratios);
    std::printf("\n%-64s %8s %8s %8s %6s\n", "median of the paired ratios", "server", "file",
                "ratio", "limit");
    std::printf("%-64s %8.1f %8.1f %8.2f %6.1f %s\n",
                "sync, 1 % changed each side: PC list on the server / in a file", median(serverMs),
                median(fileMs), ratio, kLimit, ratio <= kLimit ? "ok" : "OVER");
    return ratio <= kLimit ? 0 : 1;
}
