// One completion step of the SnapAdd box (finding the first stored name that begins with the
// typed text, with its quantity) through the access layer, paired with the same seeks of the
// item-name index made with sqlite3 alone; and paired with the plain prefix statement ("...
// where ItemName LIKE 'typed%' ORDER BY ItemName", its first row read with sqlite3) to show
// what the seeks save.
#include "bench/support/PairedRatio.h"
#include "bench/support/ShopDatabase.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/mainwindow/SnapAddCompletion.h"
#include "handheld/mainwindow/SnapAddText.h"
#include "platform/db/Connection.h"
#include "platform/device/DeviceFolder.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>

namespace {

// What the user has typed, by the benchmarks' second argument.
const QString kTyped[] = {
    QStringLiteral("MI"),     // "MILK" is not stored: "Milk 0" is found by the second seek
    QStringLiteral("eggs 6"), // "Eggs 0" is sought past before "Eggs 6" is found
    QStringLiteral("soap"),   // no such name
    QStringLiteral("b"),      // one letter
};

// A table of the given number of items named after 40 groceries, in three spellings ("Milk",
// "milk", "mILK"), with a number.
class Shop {
  public:
    explicit Shop(int rows) : device_(dir_.path()), connection_(device_) {
        // Forty groceries, each in three spellings, numbered.
        storeShopRows(
            path(), rows, QStringLiteral("ID, ItemName, QtyToBuy, Dept, Store, DeptOrder"),
            QStringLiteral(
                "SELECT i, CASE ((i - 1) / 40) % 3 WHEN 0 THEN word WHEN 1 THEN lower(word) "
                "ELSE lower(substr(word, 1, 1)) || upper(substr(word, 2)) END || ' ' || "
                "((i - 1) / 120), (i - 1) % 4, 'Dept', 'Store', 0 FROM n JOIN (SELECT column1 AS "
                "k, column2 AS word FROM (VALUES (0, 'Milk'), (1, 'Bread'), (2, 'Eggs'), "
                "(3, 'Butter'), (4, 'Cheese'), (5, 'Apples'), (6, 'Bananas'), (7, 'Coffee'), "
                "(8, 'Tea'), (9, 'Rice'), (10, 'Pasta'), (11, 'Beans'), (12, 'Carrots'), "
                "(13, 'Onions'), (14, 'Garlic'), (15, 'Yogurt'), (16, 'Cereal'), (17, 'Flour'), "
                "(18, 'Sugar'), (19, 'Salt'), (20, 'Pepper'), (21, 'Oil'), (22, 'Vinegar'), "
                "(23, 'Chicken'), (24, 'Beef'), (25, 'Pork'), (26, 'Fish'), (27, 'Lettuce'), "
                "(28, 'Tomatoes'), (29, 'Potatoes'), (30, 'Juice'), (31, 'Water'), "
                "(32, 'Honey'), (33, 'Jam'), (34, 'Mustard'), (35, 'Ketchup'), (36, 'Napkins'), "
                "(37, 'Batteries'), (38, 'Lemons'), (39, 'Mints'))) ON k = (i - 1) % 40"));
        connection_.Open(ShoppingListTable::kDatabasePath);
        sqlite3_open_v2(path().toUtf8().constData(), &raw_, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Shop() { sqlite3_close_v2(raw_); }

    QString path() const { return device_.localPath(ShoppingListTable::kDatabasePath); }
    CAdoConnection& connection() { return connection_; }
    sqlite3* raw() const { return raw_; }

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
    platform::DeviceFolder device_;
    CAdoConnection connection_;
    sqlite3* raw_ = nullptr;
};

QString columnText(sqlite3_stmt* stmt, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// The same seeks as the completion, with sqlite3 alone.
std::optional<SnapAddCompletion::Match> rawFind(sqlite3* db, const QString& typed) {
    const QByteArray sql = SnapAddCompletion::kSeekStatement.toUtf8();
    std::optional<QString> spelling = SnapAddText::firstSpelling(typed);
    while (spelling) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
        const QByteArray bound = spelling->toUtf8();
        sqlite3_bind_text(stmt, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
        std::optional<SnapAddCompletion::Match> match;
        bool done = sqlite3_step(stmt) != SQLITE_ROW;
        if (!done) {
            const QString name = columnText(stmt, 0);
            if (SnapAddText::completes(name, typed)) {
                match = SnapAddCompletion::Match{name, columnText(stmt, 1)};
                done = true;
            } else {
                spelling = SnapAddText::nextSpellingAfter(name, typed);
            }
        }
        sqlite3_finalize(stmt);
        if (done)
            return match;
    }
    return std::nullopt;
}

// The plain prefix statement, its first row read.
std::optional<SnapAddCompletion::Match> likeFirstRow(sqlite3* db, const QString& typed) {
    static const QByteArray sql =
        "SELECT ItemName, QtyToBuy from ShoppingLists where ItemName LIKE ? ESCAPE '\\' "
        "ORDER BY ItemName";
    QString pattern = typed;
    pattern.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("%"), QStringLiteral("\\%"))
        .replace(QStringLiteral("_"), QStringLiteral("\\_"));
    const QByteArray bound = (pattern + QStringLiteral("%")).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
    std::optional<SnapAddCompletion::Match> match;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        match = SnapAddCompletion::Match{columnText(stmt, 0), columnText(stmt, 1)};
    sqlite3_finalize(stmt);
    return match;
}

// Checks that the three ways find the same name before they are timed.
bool sameAnswers(Shop& shop, const QString& typed, benchmark::State& state) {
    const std::optional<SnapAddCompletion::Match> expected = likeFirstRow(shop.raw(), typed);
    const std::optional<SnapAddCompletion::Match> found =
        SnapAddCompletion::Find(shop.connection(), typed);
    if (found.has_value() != expected.has_value() || (found && found->name != expected->name) ||
        rawFind(shop.raw(), typed).has_value() != found.has_value()) {
        state.SkipWithError("the completion differs from the prefix statement's first row");
        return false;
    }
    state.SetLabel(found ? found->name.toStdString() : std::string("(none)"));
    return true;
}

// The completion paired with the same seeks made with sqlite3 alone.
void BM_Completion(benchmark::State& state) {
    Shop& shop = Shop::forRows(int(state.range(0)));
    const QString& typed = kTyped[state.range(1)];
    if (!sameAnswers(shop, typed, state))
        return;
    measurePaired(
        state, [&] { benchmark::DoNotOptimize(SnapAddCompletion::Find(shop.connection(), typed)); },
        [&] { benchmark::DoNotOptimize(rawFind(shop.raw(), typed)); });
}

// The completion paired with the plain prefix statement, to show what the seeks save.
void BM_CompletionAgainstLike(benchmark::State& state) {
    Shop& shop = Shop::forRows(int(state.range(0)));
    const QString& typed = kTyped[state.range(1)];
    if (!sameAnswers(shop, typed, state))
        return;
    measurePaired(
        state, [&] { benchmark::DoNotOptimize(SnapAddCompletion::Find(shop.connection(), typed)); },
        [&] { benchmark::DoNotOptimize(likeFirstRow(shop.raw(), typed)); });
}

void arguments(benchmark::internal::Benchmark* benchmark) {
    for (const int rows : {1000, 30000})
        for (int typed = 0; typed < int(std::size(kTyped)); ++typed)
            benchmark->Args({rows, typed});
    benchmark->UseManualTime()->MinWarmUpTime(0.1)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Completion)->Apply(arguments);
BENCHMARK(BM_CompletionAgainstLike)->Apply(arguments);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int result = runPairedBenchmarks(argc, argv, {{"BM_Completion", 1.5}});
    Shop::closeAll();
    return result;
}
