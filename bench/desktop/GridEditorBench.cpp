// The grid editor's reads against the raw library doing the same work, paired in each
// iteration (the order of the two alternating) so that both meet the same machine:
// - a view of the grid (the Need list, a store's catalog) run and filled into the grid's model,
//   against sqlite3 reading every value of the same statement;
// - one completion step of the add box (the first stored name that begins with the typed
//   text), against sqlite3 running the same statement. The plain statement that walks the
//   table in its natural order is paired with the completion too, to show what the index saves,
//   and must find the same item.
#include "bench/support/PairedRatio.h"
#include "bench/support/RawRows.h"
#include "desktop/data/ConnectionString.h"
#include "desktop/data/DataConnection.h"
#include "desktop/data/ItemNameLookup.h"
#include "desktop/data/PcShoppingListTable.h"
#include "desktop/data/ResultSet.h"
#include "desktop/data/RowSource.h"
#include "desktop/ui/GridModel.h"
#include "desktop/ui/GridViews.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

const QString kTyped[] = {
    QStringLiteral("mi"),     // Milk and Mints: the first stored of either
    QStringLiteral("Eggs 6"), // one name in three spellings
    QStringLiteral("soap"),   // no such name
    QStringLiteral("b"),      // one letter: a sixth of the names
};

// A PC database of a given number of items named after 40 groceries in three spellings,
// over five stores, half of them on the list; made once per size.
class Shop {
  public:
    explicit Shop(int rows) {
        path_ = dir_.filePath(QStringLiteral("slist40.mdb"));
        QStringList statements = PcShoppingListTable::newDatabaseStatements();
        statements << QStringLiteral(
                          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE "
                          "i < %1 - 1), words(k, word) AS (VALUES (0, 'Milk'), (1, 'Bread'), "
                          "(2, 'Eggs'), (3, 'Butter'), (4, 'Cheese'), (5, 'Apples'), "
                          "(6, 'Bananas'), (7, 'Coffee'), (8, 'Tea'), (9, 'Rice'), (10, 'Pasta'), "
                          "(11, 'Beans'), (12, 'Carrots'), (13, 'Onions'), (14, 'Garlic'), "
                          "(15, 'Yogurt'), (16, 'Cereal'), (17, 'Flour'), (18, 'Sugar'), "
                          "(19, 'Salt'), (20, 'Pepper'), (21, 'Oil'), (22, 'Vinegar'), "
                          "(23, 'Chicken'), (24, 'Beef'), (25, 'Pork'), (26, 'Fish'), "
                          "(27, 'Lettuce'), (28, 'Tomatoes'), (29, 'Potatoes'), (30, 'Juice'), "
                          "(31, 'Water'), (32, 'Honey'), (33, 'Jam'), (34, 'Mustard'), "
                          "(35, 'Ketchup'), (36, 'Napkins'), (37, 'Batteries'), (38, 'Lemons'), "
                          "(39, 'Mints')) "
                          "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, UnitOfPurchase, "
                          "Dept, Store, DeptOrder, Price, Coupon) "
                          "SELECT i + 1, CASE (i / 40) % 3 WHEN 0 THEN word WHEN 1 THEN "
                          "lower(word) ELSE lower(substr(word, 1, 1)) || upper(substr(word, 2)) "
                          "END || ' ' || (i / 120), i % 2, 'pkg', 'Dept ' || (i % 20), "
                          "'Store ' || (i % 5), i % 20, (i % 1000) / 100.0, i % 2 "
                          "FROM n JOIN words ON k = i % 40")
                          .arg(rows);
        db::Connection::createDatabase(path_, statements);
        sqlite3_open_v2(path_.toUtf8().constData(), &raw_, SQLITE_OPEN_READONLY, nullptr);
        source_.setConnectionString(jetConnectionString(path_));
        connection_.setConnectionString(jetConnectionString(path_));
        connection_.open();
    }
    ~Shop() { sqlite3_close_v2(raw_); }

    sqlite3* raw() const { return raw_; }
    RowSource& source() { return source_; }
    GridModel& model() { return model_; }
    ResultSet& names() { return names_; }

    static Shop& forRows(int rows) {
        auto& shop = shops()[rows];
        if (!shop)
            shop = std::make_unique<Shop>(rows);
        return *shop;
    }
    static void closeAll() { shops().clear(); }

  private:
    static std::map<int, std::unique_ptr<Shop>>& shops() {
        static std::map<int, std::unique_ptr<Shop>> open;
        return open;
    }

    QTemporaryDir dir_;
    QString path_;
    sqlite3* raw_ = nullptr;
    RowSource source_;
    GridModel model_{source_};
    DataConnection connection_;
    ResultSet names_{connection_, ItemNameLookup::kStatement};
};

QString columnText(sqlite3_stmt* stmt, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// Every row of a statement read with sqlite3, each value in its own type.
RawRows rawRead(sqlite3* db, const GridView& view) {
    const QByteArray sql = view.sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    std::vector<QByteArray> bound;
    for (int i = 0; i < int(view.params.size()); ++i) {
        bound.push_back(view.params[i].toText().toUtf8());
        sqlite3_bind_text(stmt, i + 1, bound.back().constData(), int(bound.back().size()),
                          SQLITE_STATIC);
    }
    RawRows rows = readRawRows(stmt);
    sqlite3_finalize(stmt);
    return rows;
}

struct Found {
    QString name;
    QString quantity;
    QString unit;
    bool operator==(const Found&) const = default;
};

std::optional<Found> ourCompletion(ResultSet& names, const QString& typed) {
    if (!ItemNameLookup::find(names, typed))
        return std::nullopt;
    return Found{names.value(QStringLiteral("itemname")).toText(),
                 names.value(QStringLiteral("qtytobuy")).toText(),
                 names.value(QStringLiteral("unitofpurchase")).toText()};
}

std::optional<Found> rawStatement(sqlite3* db, const QByteArray& sql,
                                  const QList<db::Value>& params) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    std::vector<QByteArray> bound;
    bound.reserve(std::size_t(params.size()));
    for (int i = 0; i < int(params.size()); ++i) {
        bound.push_back(params[i].toText().toUtf8());
        sqlite3_bind_text(stmt, i + 1, bound.back().constData(), int(bound.back().size()),
                          SQLITE_STATIC);
    }
    std::optional<Found> found;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        found = Found{columnText(stmt, 2), columnText(stmt, 4), columnText(stmt, 3)};
    sqlite3_finalize(stmt);
    return found;
}

// The same statement as the completion, with sqlite3 alone.
std::optional<Found> rawCompletion(sqlite3* db, const QString& typed) {
    static const QByteArray sql = ItemNameLookup::kStatement.toUtf8();
    return rawStatement(db, sql, ItemNameLookup::parameters(typed));
}

// The plain statement: the table walked in its natural order until a name matches.
std::optional<Found> rawNaturalOrderLike(sqlite3* db, const QString& typed) {
    static const QByteArray sql =
        "select rowid, id, itemname, unitofpurchase, qtytobuy from shoppinglists not indexed "
        "where itemname like ? escape '\\' limit 1";
    return rawStatement(db, sql, {ItemNameLookup::parameters(typed).last()});
}

GridView viewFor(int kind) {
    return kind == 0 ? GridViews::list() : GridViews::storeCatalog(QStringLiteral("Store 3"));
}

// The grid's reload paired with the raw read of its statement.
void BM_GridView(benchmark::State& state) {
    Shop& shop = Shop::forRows(int(state.range(0)));
    const GridView view = viewFor(int(state.range(1)));
    shop.source().setRecordSource(view.sql, view.params);
    shop.model().reload();
    const auto expected = rawRead(shop.raw(), view);
    if (shop.model().rowCount() != int(expected.size())) {
        state.SkipWithError("the grid shows other rows than the statement");
        return;
    }
    measurePaired(
        state,
        [&] {
            shop.model().reload();
            benchmark::DoNotOptimize(shop.model().rowCount());
        },
        [&] { benchmark::DoNotOptimize(rawRead(shop.raw(), view)); });
    state.SetLabel(view.params.isEmpty() ? "Need" : "store tab");
    state.counters["rows"] = double(expected.size());
}

// Checks that the three ways find the same name before they are timed.
bool sameAnswers(Shop& shop, const QString& typed, benchmark::State& state) {
    const std::optional<Found> found = ourCompletion(shop.names(), typed);
    if (found != rawNaturalOrderLike(shop.raw(), typed) ||
        found != rawCompletion(shop.raw(), typed)) {
        state.SkipWithError("the completion differs from the plain statement's first row");
        return false;
    }
    state.SetLabel(found ? found->name.toStdString() : std::string("(none)"));
    return true;
}

// The completion paired with the same statement run with sqlite3 alone.
void BM_Completion(benchmark::State& state) {
    Shop& shop = Shop::forRows(int(state.range(0)));
    const QString& typed = kTyped[state.range(1)];
    if (!sameAnswers(shop, typed, state))
        return;
    measurePaired(
        state, [&] { benchmark::DoNotOptimize(ourCompletion(shop.names(), typed)); },
        [&] { benchmark::DoNotOptimize(rawCompletion(shop.raw(), typed)); });
}

// The completion paired with the table walked in its natural order, to show what the index
// saves.
void BM_CompletionAgainstNaturalOrder(benchmark::State& state) {
    Shop& shop = Shop::forRows(int(state.range(0)));
    const QString& typed = kTyped[state.range(1)];
    if (!sameAnswers(shop, typed, state))
        return;
    measurePaired(
        state, [&] { benchmark::DoNotOptimize(ourCompletion(shop.names(), typed)); },
        [&] { benchmark::DoNotOptimize(rawNaturalOrderLike(shop.raw(), typed)); });
}

void viewArguments(benchmark::internal::Benchmark* benchmark) {
    for (const int rows : {1000, 30000})
        for (const int view : {0, 1})
            benchmark->Args({rows, view});
    benchmark->UseManualTime()->MinWarmUpTime(0.1)->Unit(benchmark::kMillisecond);
}

void completionArguments(benchmark::internal::Benchmark* benchmark) {
    for (const int rows : {1000, 30000})
        for (int typed = 0; typed < int(std::size(kTyped)); ++typed)
            benchmark->Args({rows, typed});
    benchmark->UseManualTime()->MinWarmUpTime(0.1)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_GridView)->Apply(viewArguments);
BENCHMARK(BM_Completion)->Apply(completionArguments);
BENCHMARK(BM_CompletionAgainstNaturalOrder)->Apply(completionArguments);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int result =
        runPairedBenchmarks(argc, argv, {{"BM_GridView", 2.0}, {"BM_Completion", 1.5}});
    Shop::closeAll();
    return result;
}
