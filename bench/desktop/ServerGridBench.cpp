// The grid editor over a PC list on a PostgreSQL server, against raw libpq doing the same work
// in the same run (paired on the wall clock, since most of the time is the server's):
// - the Need view and a store tab at 30,000 items, run and filled into the grid's model,
//   against PQexecParams of the same statement with every value copied out in its own type;
// - one completion step of the add box, against PQexecParams of the same statement;
// - an edit seen by another connection's open grid: from the commit on one connection to the
//   repaint of the grid that follows the list, against a raw listening connection woken by its
//   socket that reads the same rows again.
//
// It needs a server it may make a database on; the throw-away test cluster does:
//   tests/support/pg_test_cluster.sh start /tmp/bench-pg
//   export BASKETEER_BENCH_PG='postgresql://basketeer@/postgres?host=/tmp/bench-pg/socket'
//   build/bench/desktop/desktop_server_grid_bench
//   tests/support/pg_test_cluster.sh stop /tmp/bench-pg
#include "bench/support/PairedRatio.h"
#include "desktop/data/ConnectionString.h"
#include "desktop/data/DataConnection.h"
#include "desktop/data/ItemNameLookup.h"
#include "desktop/data/PcShoppingListTable.h"
#include "desktop/data/ResultSet.h"
#include "desktop/data/RowSource.h"
#include "desktop/ui/GridFileFollower.h"
#include "desktop/ui/GridModel.h"
#include "desktop/ui/GridViews.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QRegularExpression>
#include <QTableView>

#include <libpq-fe.h>
#include <sys/select.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace {

constexpr int kItems = 30000;

const QString kTyped[] = {
    QStringLiteral("mi"),     // Milk and Mints: the first stored of either
    QStringLiteral("Eggs 6"), // one name in three spellings
    QStringLiteral("soap"),   // no such name
    QStringLiteral("b"),      // one letter: a sixth of the names
};

using RawValue = std::variant<std::monostate, long long, double, QString>;
using RawRows = std::vector<std::vector<RawValue>>;

PGconn* rawConnect(const QString& address) {
    PGconn* connection = PQconnectdb(address.toUtf8().constData());
    if (PQstatus(connection) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(connection));
    return connection;
}

void rawRun(PGconn* connection, const QString& sql) {
    PGresult* result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(message);
}

// What a program reading rows with libpq alone does: the statement with its values bound,
// each value copied out in its own type.
RawRows rawRead(PGconn* connection, const QString& sql, const QList<db::Value>& params) {
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    for (const db::Value& value : params)
        texts.push_back(value.toText().toUtf8());
    for (const QByteArray& text : texts)
        values.push_back(text.constData());
    PGresult* result = PQexecParams(connection, sql.toUtf8().constData(), int(values.size()),
                                    nullptr, values.data(), nullptr, nullptr, 0);
    RawRows rows;
    const int count = PQntuples(result);
    const int columns = PQnfields(result);
    rows.reserve(std::size_t(count));
    for (int row = 0; row < count; ++row) {
        std::vector<RawValue> cells;
        cells.reserve(std::size_t(columns));
        for (int column = 0; column < columns; ++column) {
            const char* text = PQgetvalue(result, row, column);
            if (PQgetisnull(result, row, column))
                cells.emplace_back();
            else if (const Oid type = PQftype(result, column);
                     type == 20 || type == 21 || type == 23)
                cells.emplace_back(std::atoll(text));
            else if (type == 700 || type == 701)
                cells.emplace_back(std::atof(text));
            else
                cells.emplace_back(QString::fromUtf8(text));
        }
        rows.push_back(std::move(cells));
    }
    PQclear(result);
    return rows;
}

// A database of its own on the server, holding the PC table with kItems items named after 40
// groceries in three spellings over five stores, half of them on the list; dropped at the end.
class ServerShop {
  public:
    explicit ServerShop(const QString& cluster) : cluster_(cluster) {
        name_ = QStringLiteral("basketeer_bench_%1").arg(QCoreApplication::applicationPid());
        PGconn* admin = rawConnect(cluster_);
        rawRun(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
        rawRun(admin, QStringLiteral("CREATE DATABASE %1").arg(name_));
        PQfinish(admin);
        // The cluster's address with this database's name in place of its own.
        static const QRegularExpression database(QStringLiteral("^([a-z]+://[^/]*)/[^?]*"));
        address_ = QString(cluster_).replace(database, QStringLiteral("\\1/") + name_);

        db::Connection connection;
        connection.open(address_);
        PcShoppingListTable::createTable(connection);
        raw_ = rawConnect(address_);
        rawRun(raw_,
               QStringLiteral(
                   "INSERT INTO \"ShoppingLists\" (\"ID\", \"ItemName\", \"QtyToBuy\", "
                   "\"UnitOfPurchase\", \"Dept\", \"Store\", \"DeptOrder\", \"Price\", "
                   "\"Coupon\") SELECT i + 1, CASE (i / 40) % 3 WHEN 0 THEN w WHEN 1 THEN "
                   "lower(w) ELSE lower(substr(w, 1, 1)) || upper(substr(w, 2)) END || ' ' || "
                   "(i / 120), i % 2, 'pkg', 'Dept ' || (i % 20), 'Store ' || (i % 5), i % 20, "
                   "(i % 1000) / 100.0, i % 2 FROM generate_series(0, %1 - 1) AS i, LATERAL "
                   "(SELECT (ARRAY['Milk', 'Bread', 'Eggs', 'Butter', 'Cheese', 'Apples', "
                   "'Bananas', 'Coffee', 'Tea', 'Rice', 'Pasta', 'Beans', 'Carrots', 'Onions', "
                   "'Garlic', 'Yogurt', 'Cereal', 'Flour', 'Sugar', 'Salt', 'Pepper', 'Oil', "
                   "'Vinegar', 'Chicken', 'Beef', 'Pork', 'Fish', 'Lettuce', 'Tomatoes', "
                   "'Potatoes', 'Juice', 'Water', 'Honey', 'Jam', 'Mustard', 'Ketchup', "
                   "'Napkins', 'Batteries', 'Lemons', 'Mints'])[i % 40 + 1] AS w) AS words")
                   .arg(kItems));
        rawRun(raw_, QStringLiteral("ANALYZE"));
        source_.setConnectionString(jetConnectionString(address_));
        connection_.setConnectionString(jetConnectionString(address_));
        connection_.open();
    }
    ~ServerShop() {
        connection_.close();
        source_.connection().close();
        PQfinish(raw_);
        PGconn* admin = rawConnect(cluster_);
        rawRun(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        PQfinish(admin);
    }

    const QString& address() const { return address_; }
    PGconn* raw() const { return raw_; }
    RowSource& source() { return source_; }
    GridModel& model() { return model_; }
    ResultSet& names() { return names_; }
    DataConnection& connection() { return connection_; }

  private:
    QString cluster_;
    QString name_;
    QString address_;
    PGconn* raw_ = nullptr;
    RowSource source_;
    GridModel model_{source_};
    DataConnection connection_;
    ResultSet names_{connection_, ItemNameLookup::kStatement};
};

std::unique_ptr<ServerShop> theShop;

GridView viewFor(int kind) {
    return kind == 0 ? GridViews::list() : GridViews::storeCatalog(QStringLiteral("Store 3"));
}

void BM_ServerGridView(benchmark::State& state) {
    ServerShop& shop = *theShop;
    const GridView view = viewFor(int(state.range(0)));
    const QString sql = shop.connection().database().translate(view.sql);
    shop.source().setRecordSource(view.sql, view.params);
    shop.model().reload();
    const RawRows expected = rawRead(shop.raw(), sql, view.params);
    if (shop.model().rowCount() != int(expected.size())) {
        state.SkipWithError("the grid shows other rows than the statement");
        return;
    }
    measurePairedWall(
        state,
        [&] {
            shop.model().reload();
            benchmark::DoNotOptimize(shop.model().rowCount());
        },
        [&] { benchmark::DoNotOptimize(rawRead(shop.raw(), sql, view.params)); });
    state.SetLabel(view.params.isEmpty() ? "Need" : "store tab");
    state.counters["rows"] = double(expected.size());
}

void BM_ServerCompletion(benchmark::State& state) {
    ServerShop& shop = *theShop;
    const QString& typed = kTyped[state.range(0)];
    const QString sql = shop.connection().database().translate(ItemNameLookup::kStatement);
    const QList<db::Value> params = ItemNameLookup::parameters(typed);
    const bool found = ItemNameLookup::find(shop.names(), typed);
    const RawRows raw = rawRead(shop.raw(), sql, params);
    if (found != !raw.empty() ||
        (found &&
         shop.names().value(QStringLiteral("itemname")).toText() != std::get<QString>(raw[0][2]))) {
        state.SkipWithError("the completion differs from the statement's row");
        return;
    }
    state.SetLabel(found ? shop.names().value(QStringLiteral("itemname")).toText().toStdString()
                         : std::string("(none)"));
    measurePairedWall(
        state, [&] { benchmark::DoNotOptimize(ItemNameLookup::find(shop.names(), typed)); },
        [&] { benchmark::DoNotOptimize(rawRead(shop.raw(), sql, params)); });
}

// Counts the paints of the grid's rows.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The quantity of the first item, flipped between 1 and 2 each time; committed by a
// connection of another program.
QString flipStatement(int round) {
    return QStringLiteral("UPDATE \"ShoppingLists\" SET \"QtyToBuy\" = %1 WHERE \"ID\" = 2")
        .arg(round % 2 + 1);
}

// From the commit on one connection to the repaint of another's grid that follows the list.
void BM_EditSeenByAnotherGrid(benchmark::State& state) {
    ServerShop& shop = *theShop;
    const GridView view = GridViews::list();
    shop.source().setRecordSource(view.sql, view.params);
    shop.model().reload();
    QTableView grid;
    grid.setModel(&shop.model());
    grid.resize(800, 600);
    grid.show();
    PaintCounter counter;
    grid.viewport()->installEventFilter(&counter);
    GridFileFollower::Window window;
    window.busy = [] { return false; };
    window.reread = [&] {
        shop.model().reload();
        return true;
    };
    GridFileFollower follower(shop.address(), grid, shop.model(), window, nullptr);
    PGconn* writer = rawConnect(shop.address());
    int round = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        const int before = counter.paints;
        rawRun(writer, flipStatement(round++));
        clock.start();
        while (counter.paints == before && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        if (counter.paints == before) {
            state.SkipWithError("the grid did not follow the edit within 5 s");
            break;
        }
    }
    PQfinish(writer);
}

// The raw counterpart: a listening connection woken by its socket, which reads the same rows.
void BM_EditSeenByRawListener(benchmark::State& state) {
    ServerShop& shop = *theShop;
    const GridView view = GridViews::list();
    const QString sql = shop.connection().database().translate(view.sql);
    PGconn* listener = rawConnect(shop.address());
    rawRun(listener, QStringLiteral("LISTEN basketeer_shoppinglists"));
    PGconn* writer = rawConnect(shop.address());
    int round = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        rawRun(writer, flipStatement(round++));
        clock.start();
        bool told = false;
        while (!told && clock.elapsed() < 5000) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(PQsocket(listener), &readable);
            timeval wait{0, 50000};
            select(PQsocket(listener) + 1, &readable, nullptr, nullptr, &wait);
            PQconsumeInput(listener);
            while (PGnotify* notice = PQnotifies(listener)) {
                told = true;
                PQfreemem(notice);
            }
        }
        benchmark::DoNotOptimize(rawRead(listener, sql, view.params));
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
    }
    PQfinish(writer);
    PQfinish(listener);
}

BENCHMARK(BM_ServerGridView)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->MinWarmUpTime(0.1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerCompletion)
    ->DenseRange(0, int(std::size(kTyped)) - 1)
    ->UseManualTime()
    ->MinWarmUpTime(0.1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditSeenByAnotherGrid)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditSeenByRawListener)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString cluster = qEnvironmentVariable("BASKETEER_BENCH_PG");
    if (cluster.isEmpty()) {
        std::fprintf(stderr, "Set BASKETEER_BENCH_PG to a server address (see the top of %s).\n",
                     __FILE__);
        return 2;
    }
    theShop = std::make_unique<ServerShop>(cluster);
    const int result =
        runPairedBenchmarks(argc, argv, {{"BM_ServerGridView", 1.5}, {"BM_ServerCompletion", 1.5}});
    theShop.reset();
    return result;
}
