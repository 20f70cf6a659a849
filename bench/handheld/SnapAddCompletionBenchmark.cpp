// One completion step of the SnapAdd box (finding the first stored name that begins with the
// typed text, with its quantity) through the access layer, against the same seeks of the
// item-name index made with sqlite3 alone. The plain prefix statement ("... where ItemName
// LIKE 'typed%' ORDER BY ItemName", its first row read with sqlite3) is timed beside them to
// show what the seeks save.
#include "bench/support/RatioReporter.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/mainwindow/SnapAddCompletion.h"
#include "handheld/mainwindow/SnapAddText.h"
#include "platform/db/Connection.h"
#include "platform/device/DeviceFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <ctime>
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
        QDir().mkpath(dir_.path() + QStringLiteral("/Windows"));
        QStringList statements = ShoppingListTable::newDatabaseStatements();
        statements
            << QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - "
                   "1), words(k, word) AS (VALUES (0, 'Milk'), (1, 'Bread'), (2, 'Eggs'), "
                   "(3, 'Butter'), (4, 'Cheese'), (5, 'Apples'), (6, 'Bananas'), (7, 'Coffee'), "
                   "(8, 'Tea'), (9, 'Rice'), (10, 'Pasta'), (11, 'Beans'), (12, 'Carrots'), "
                   "(13, 'Onions'), (14, 'Garlic'), (15, 'Yogurt'), (16, 'Cereal'), (17, 'Flour'),"
                   " (18, 'Sugar'), (19, 'Salt'), (20, 'Pepper'), (21, 'Oil'), (22, 'Vinegar'), "
                   "(23, 'Chicken'), (24, 'Beef'), (25, 'Pork'), (26, 'Fish'), (27, 'Lettuce'), "
                   "(28, 'Tomatoes'), (29, 'Potatoes'), (30, 'Juice'), (31, 'Water'), "
                   "(32, 'Honey'), (33, 'Jam'), (34, 'Mustard'), (35, 'Ketchup'), (36, 'Napkins'),"
                   " (37, 'Batteries'), (38, 'Lemons'), (39, 'Mints')) "
                   "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Dept, Store, DeptOrder) "
                   "SELECT i + 1, CASE (i / 40) % 3 WHEN 0 THEN word WHEN 1 THEN lower(word) "
                   "ELSE lower(substr(word, 1, 1)) || upper(substr(word, 2)) END || ' ' || "
                   "(i / 120), i % 4, 'Dept', 'Store', 0 "
                   "FROM n JOIN words ON k = i % 40")
                   .arg(rows)
            << ShoppingListTable::indexStatements();
        db::Connection::createDatabase(path(), statements);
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

// The time this thread spent on the CPU: other programs on a busy machine do not count.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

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

template <class Find> double timed(Find find) {
    const double start = threadSeconds();
    benchmark::DoNotOptimize(find());
    return threadSeconds() - start;
}

// Each iteration makes the completion and the raw seeks for the same text, one after the
// other, and reports the time of one of them: both benchmarks of a pair then run under the same
// conditions of the machine, and the "x raw" counter compares the two within one run.
void completionAndRawSeeks(benchmark::State& state, bool reportOurs) {
    Shop& shop = Shop::forRows(int(state.range(0)));
    const QString& typed = kTyped[state.range(1)];
    const std::optional<SnapAddCompletion::Match> expected = likeFirstRow(shop.raw(), typed);
    const std::optional<SnapAddCompletion::Match> found =
        SnapAddCompletion::Find(shop.connection(), typed);
    if (found.has_value() != expected.has_value() || (found && found->name != expected->name) ||
        rawFind(shop.raw(), typed).has_value() != found.has_value()) {
        state.SkipWithError("the completion differs from the prefix statement's first row");
        return;
    }
    double ours = 0;
    double raw = 0;
    for (auto _ : state) {
        const double oursSeconds =
            timed([&] { return SnapAddCompletion::Find(shop.connection(), typed); });
        const double rawSeconds = timed([&] { return rawFind(shop.raw(), typed); });
        state.SetIterationTime(reportOurs ? oursSeconds : rawSeconds);
        ours += oursSeconds;
        raw += rawSeconds;
    }
    state.counters["x raw"] = raw > 0 ? ours / raw : 0;
    state.SetLabel(found ? found->name.toStdString() : std::string("(none)"));
}

void BM_Completion(benchmark::State& state) {
    completionAndRawSeeks(state, true);
}

void BM_RawCompletion(benchmark::State& state) {
    completionAndRawSeeks(state, false);
}

void BM_LikeStatementRaw(benchmark::State& state) {
    Shop& shop = Shop::forRows(int(state.range(0)));
    const QString& typed = kTyped[state.range(1)];
    for (auto _ : state)
        state.SetIterationTime(timed([&] { return likeFirstRow(shop.raw(), typed); }));
}

void arguments(benchmark::internal::Benchmark* benchmark) {
    for (const int rows : {1000, 30000})
        for (int typed = 0; typed < int(std::size(kTyped)); ++typed)
            benchmark->Args({rows, typed});
    benchmark->UseManualTime()->MinWarmUpTime(0.1)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Completion)->Apply(arguments);
BENCHMARK(BM_RawCompletion)->Apply(arguments);
BENCHMARK(BM_LikeStatementRaw)->Apply(arguments);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int result = runWithRatios(argc, argv, {{"BM_Completion", "BM_RawCompletion", 1.5}});
    Shop::closeAll();
    return result;
}
