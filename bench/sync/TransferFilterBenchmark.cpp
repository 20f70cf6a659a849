// The transfer filter's send and copy back against copying the same file with the file system
// (QFile::copy and fsync), each iteration timing both, one after the other.
#include "bench/support/RatioReporter.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/filter/TransferFilterApi.h"
#include "sync/filter/FilterTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

// The device-side name put in every transfer request; deviceFile() names the same file under the
// temporary device root, with forward slashes.
const QString kDevicePath = QStringLiteral("\\Windows\\shoplistdata.cdb");

// A PC database of a given number of items and a device folder, made once per size.
class Catalog {
  public:
    // One Catalog per row count is kept in a function-local static map, so building the database
    // and making the first send happen only for the first benchmark run with that count. Later
    // benchmarks with the same count reuse its folder and files, and catalogs live until the
    // program exits.
    static Catalog& forRows(int rows) {
        static std::map<int, std::unique_ptr<Catalog>> catalogs;
        auto& catalog = catalogs[rows];
        if (!catalog)
            catalog.reset(new Catalog(rows));
        return *catalog;
    }

    QString pcFile() const { return dir_.filePath(QStringLiteral("slist40.mdb")); }
    QString deviceRoot() const { return dir_.filePath(QStringLiteral("device")); }
    QString deviceFile() const {
        return deviceRoot() + QStringLiteral("/Windows/shoplistdata.cdb");
    }
    QString copyBack() const { return dir_.filePath(QStringLiteral("slist_pda.mdb")); }
    QString rawTarget() const { return dir_.filePath(QStringLiteral("raw-copy.mdb")); }
    const syncservice::FilterTransfer& filter() const { return filter_; }

  private:
    // dir_ is declared before filter_, so the temporary folder already exists when the filter's
    // paths are taken from it.
    explicit Catalog(int rows)
        : filter_(platform::DeviceFolder(deviceRoot()), dir_.filePath(QStringLiteral("sync/p.db")),
                  5000) {
        QDir().mkpath(deviceRoot() + QStringLiteral("/Windows"));
        db::Connection::createDatabase(
            pcFile(),
            {QStringLiteral("CREATE TABLE ShoppingLists (ID integer, ItemName varchar(30) COLLATE "
                            "NOCASE, QtyToBuy smallint, UnitOfPurchase varchar(30) COLLATE NOCASE, "
                            "ItemNameDetail varchar(50) COLLATE NOCASE, Dept varchar(30) COLLATE "
                            "NOCASE, Store varchar(30) COLLATE NOCASE, GiftFor varchar(15) COLLATE "
                            "NOCASE, checked bit, DeptOrder integer, ID1 integer, ID2 integer, "
                            "Price float, Coupon int)"),
             QStringLiteral("CREATE INDEX StoreIdx ON ShoppingLists (Store)"),
             QStringLiteral("CREATE INDEX ItemNameIdx ON ShoppingLists (ItemName)"),
             QStringLiteral("CREATE INDEX IDIdx ON ShoppingLists (ID)"),
             QStringLiteral("CREATE INDEX DeptOrder ON ShoppingLists (DeptOrder)")});
        db::Connection connection;
        connection.open(pcFile());
        db::Transaction transaction(connection);
        // Seeding with the row count makes each size's data the same on every run, so the 1000-row
        // catalog always holds the same names and prices.
        std::mt19937 random(rows);
        // All rows go in under the one transaction committed below, rather than one commit per
        // insert.
        for (int id = 1; id <= rows; ++id)
            connection.execute(
                QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, UnitOfPurchase, "
                               "ItemNameDetail, Dept, Store, checked, DeptOrder, Price, Coupon) "
                               "VALUES (?, ?, ?, 'pkg', ?, ?, ?, ?, ?, ?, ?)"),
                {id, QStringLiteral("Item %1").arg(random() % 100000, 5, 10, QLatin1Char('0')),
                 int(random() % 4),
                 id % 3 == 0 ? db::Value(QStringLiteral("a note on the item")) : db::Value(),
                 QStringLiteral("Department %1").arg(random() % 20),
                 QStringLiteral("Store %1").arg(random() % 12), int(random() % 2),
                 int(random() % 20), double(random() % 1000) / 100.0, int(random() % 2)});
        transaction.commit();
        // A first send runs here, outside any timed region. The CopyBack benchmarks then read
        // catalog.deviceFile() as the source of their raw copy.
        filter_.desktopToDevice({pcFile(), QString(), false, true, kDevicePath});
    }

    // dir_ must stay declared before filter_, because members are built in declaration order and
    // filter_'s constructor takes its paths from dir_.
    QTemporaryDir dir_;
    syncservice::FilterTransfer filter_;
};

// Times one call of work. work always runs, even when ok is already false, and a single failure
// anywhere in the run leaves ok false.
double secondsOf(const std::function<bool()>& work, bool* ok) {
    const auto start = std::chrono::steady_clock::now();
    *ok = work() && *ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The file system's copy of a file, synced to the disk as the filter syncs its own.
bool copyAndSync(const QString& from, const QString& to) {
    // QFile::copy refuses to overwrite an existing target, which is why each iteration removes
    // rawTarget first.
    if (!QFile::copy(from, to))
        return false;
    // Reopening the copy and calling fsync makes the raw time include the flush to disk. A failed
    // open or fsync returns false, and the descriptor is closed whenever it was opened.
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDWR);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced;
}

// Takes the upper median, and takes its argument by value so that sorting leaves the caller's
// vector alone. Sorted {1, 2, 3, 4} gives values[2] = 3; an empty vector gives 0.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

enum class Direction { Send, CopyBack };

// Each iteration times the filter first and then the plain file copy. Both always run, whichever
// one is reported, and ours/raw is collected for every iteration.
void filterAndFileCopy(benchmark::State& state, Direction direction, bool reportOurs) {
    Catalog& catalog = Catalog::forRows(int(state.range(0)));
    const bool send = direction == Direction::Send;
    // The raw copy's source matches the filter's direction: the PC database when sending, the
    // device file when copying back.
    const QString source = send ? catalog.pcFile() : catalog.deviceFile();
    std::vector<double> ratios;
    bool ok = true;
    for (auto _ : state) {
        // The removal is kept out of the measured time.
        state.PauseTiming();
        QFile::remove(catalog.rawTarget());
        state.ResumeTiming();
        const double ours = secondsOf(
            [&] {
                // Copy-back requests name slist_pda.mdb as the PC-side file, so the filter does
                // not write to pcFile.
                const syncservice::TransferRequest request{send ? catalog.pcFile()
                                                                : catalog.copyBack(),
                                                           QString(), false, true, kDevicePath};
                const std::uint32_t status = send ? catalog.filter().desktopToDevice(request)
                                                  : catalog.filter().deviceToDesktop(request);
                return status == transfer_filter::kOk;
            },
            &ok);
        const double raw = secondsOf([&] { return copyAndSync(source, catalog.rawTarget()); }, &ok);
        // Under UseManualTime this value, rather than wall time, is the iteration's reported time.
        // A pair of benchmarks therefore does the same work and differs only in which half it
        // reports.
        state.SetIterationTime(reportOurs ? ours : raw);
        // A raw time of zero records a ratio of 0 instead of dividing by zero; ours 0.030 s
        // against raw 0.010 s records 3.0.
        ratios.push_back(raw > 0 ? ours / raw : 0);
    }
    // The error is raised after the loop, so every iteration still runs and the ratio counter
    // below is still set.
    if (!ok)
        state.SkipWithError("a transfer or a copy failed");
    state.counters["median x raw"] = median(ratios);
}

void BM_Send(benchmark::State& state) {
    filterAndFileCopy(state, Direction::Send, true);
}
void BM_RawSendCopy(benchmark::State& state) {
    filterAndFileCopy(state, Direction::Send, false);
}
void BM_CopyBack(benchmark::State& state) {
    filterAndFileCopy(state, Direction::CopyBack, true);
}
void BM_RawCopyBackCopy(benchmark::State& state) {
    filterAndFileCopy(state, Direction::CopyBack, false);
}

void arguments(benchmark::internal::Benchmark* benchmark) {
    // Each benchmark runs at 1000 and 30000 rows, which arrive as state.range(0). Manual time must
    // be on for SetIterationTime to count, and results are shown in milliseconds.
    benchmark->Arg(1000)->Arg(30000)->UseManualTime()->MinWarmUpTime(0.1)->Unit(
        benchmark::kMillisecond);
}

BENCHMARK(BM_Send)->Apply(arguments);
BENCHMARK(BM_RawSendCopy)->Apply(arguments);
BENCHMARK(BM_CopyBack)->Apply(arguments);
BENCHMARK(BM_RawCopyBackCopy)->Apply(arguments);

} // namespace

int main(int argc, char** argv) {
    // The Qt application object is built before any benchmark runs and lasts until runWithRatios
    // returns.
    QCoreApplication application(argc, argv);
    // Each pair matches a filter benchmark with its raw-copy counterpart registered above, under
    // the same names.
    return runWithRatios(
        argc, argv,
        {{"BM_Send", "BM_RawSendCopy", 3.0}, {"BM_CopyBack", "BM_RawCopyBackCopy", 3.0}});
}
