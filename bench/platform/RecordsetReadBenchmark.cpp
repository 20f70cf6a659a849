// Reading the handheld's list statement through our record sets, paired in every iteration
// with a plain sqlite3_step loop that produces the same texts.
#include "bench/support/PairedRatio.h"
#include "bench/support/ShopDatabase.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/ShoppingListTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

// The statement that all three readers run: nine columns of every row whose QtyToBuy is above -1,
// ordered by name.
const QString kListStatement = QStringLiteral(
    "SELECT ItemName, ID, QtyToBuy, UnitOfPurchase, Dept, Price, Store, Checked, Coupon FROM "
    "ShoppingLists  WHERE QtyToBuy > -1 ORDER BY ItemName");

// One device with a database of the given number of rows, made once per size.
class Fixture {
  public:
    // dir_ is declared before device_, so it is built first and dir_.path() is ready when device_
    // is made from it; the database of the given number of rows is written there once.
    explicit Fixture(int rows) : device_(dir_.path()) { storeMixedShop(path(), rows); }
    QString path() const { return device_.localPath(ShoppingListTable::kDatabasePath); }
    const platform::DeviceFolder& device() const { return device_; }

    // There is one fixture per row count, made at the first request and kept until the program
    // ends. Later benchmarks and repetitions with the same argument reuse its database, so the
    // database is never built inside a timed part.
    static Fixture& forRows(int rows) {
        static std::map<int, std::unique_ptr<Fixture>> fixtures;
        auto& fixture = fixtures[rows];
        if (!fixture)
            fixture = std::make_unique<Fixture>(rows);
        return *fixture;
    }

  private:
    QTemporaryDir dir_;
    platform::DeviceFolder device_;
};

// A new connection is opened on each call, so opening is timed on this side as it is in readRaw.
void readThroughCAdo(const Fixture& fixture) {
    CAdoConnection connection(fixture.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    CAdoRecordset rows;
    rows.Open(kListStatement, &connection, CAdoRecordset::adOpenForwardOnly,
              CAdoRecordset::adLockReadOnly, CAdoRecordset::adCmdUnknown);
    // The field count is read once before the loop. Summing the text lengths makes every value be
    // turned into text, and DoNotOptimize keeps that work from being dropped.
    const long fields = rows.GetFieldCount();
    qsizetype characters = 0;
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext())
        for (int i = 0; i < fields; ++i)
            characters += rows.Field(i).GetValueAsText().size();
    benchmark::DoNotOptimize(characters);
}

void readThroughDb(const Fixture& fixture) {
    db::Connection connection;
    connection.open(fixture.path());
    db::Recordset rows;
    rows.open(connection, kListStatement);
    const int fields = rows.fieldCount();
    qsizetype characters = 0;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext())
        for (int i = 0; i < fields; ++i)
            characters += rows.value(i).toText().size();
    benchmark::DoNotOptimize(characters);
}

// The same texts with sqlite3 alone.
void readRaw(const Fixture& fixture) {
    // QFile::encodeName gives the path in the file system's encoding, as sqlite3_open_v2 expects
    // bytes.
    const QByteArray path = QFile::encodeName(fixture.path());
    const QByteArray sql = kListStatement.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    const int fields = sqlite3_column_count(stmt);
    qsizetype characters = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int i = 0; i < fields; ++i) {
            // The text is taken before its byte count, the order SQLite asks for with text16. The
            // count is in bytes of UTF-16, so 10 bytes make 5 QChars.
            const void* text = sqlite3_column_text16(stmt, i);
            const int bytes = sqlite3_column_bytes16(stmt, i);
            characters += QString(static_cast<const QChar*>(text), bytes / 2).size();
        }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    benchmark::DoNotOptimize(characters);
}

void BM_CAdoRecordsetRead(benchmark::State& state) {
    const Fixture& fixture = Fixture::forRows(int(state.range(0)));
    // Both readers run in each iteration; the CAdo read is the iteration's time and the raw read
    // is its pair for the ratio.
    measurePaired(
        state, [&] { readThroughCAdo(fixture); }, [&] { readRaw(fixture); });
    // With rows counted as items, the reported rate is rows read per second of the CAdo side.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DbRecordsetRead(benchmark::State& state) {
    const Fixture& fixture = Fixture::forRows(int(state.range(0)));
    measurePaired(
        state, [&] { readThroughDb(fixture); }, [&] { readRaw(fixture); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_CAdoRecordsetRead)
    ->Arg(1000)
    ->Arg(30000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbRecordsetRead)
    ->Arg(1000)
    ->Arg(30000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// The program ends with 1 when either median ratio is above 1.5.
int main(int argc, char** argv) {
    return runPairedBenchmarks(argc, argv,
                               {{"BM_CAdoRecordsetRead", 1.5}, {"BM_DbRecordsetRead", 1.5}});
}
