// Random edits of both programs over many rounds, each round ending in a merge, checked
// against what a user of either side expects to find afterwards. A failing seed is printed in
// the failure's trace; SYNC_MERGE_SEED=<seed> runs that seed alone, and SYNC_MERGE_DUMP=1
// prints the three tables before each merge.

#include "sync/merge/ThreeWayMerge.h"
#include "tests/sync/MergeFixture.h"

#include <QDebug>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>

namespace {

using syncservice::Conflict;
using syncservice::RowSet;

const QStringList kPcColumns = {"ID",   "ItemName", "QtyToBuy", "UnitOfPurchase", "ItemNameDetail",
                                "Dept", "Store",    "GiftFor",  "Checked",        "DeptOrder",
                                "ID1",  "ID2",      "Price",    "Coupon"};
// The handheld's order differs: its upgrade appends Price and Coupon.
const QStringList kHandheldColumns = {
    "ID",      "ItemName", "QtyToBuy",  "UnitOfPurchase", "ItemNameDetail", "Dept", "Store",
    "GiftFor", "checked",  "DeptOrder", "Price",          "Coupon",         "ID1",  "ID2"};
// The columns whose different edits on both sides the handheld wins (what is done in the
// store); the PC wins every other (the catalog).
const QStringList kHandheldWins = {"QtyToBuy", "Checked", "Coupon"};
const QStringList kNames = {"Milk", "Bread", "Eggs",  "Apples", "Tea",   "Rice",  "Figs",
                            "Salt", "Jam",   "Pears", "Butter", "Flour", "Honey", "Oats"};
const QStringList kStores = {"Safeway", "Kroger", "Aldi", "*"};
const QStringList kDepts = {"Dairy", "Bakery", "Produce", "Pantry", "Frozen"};
const QStringList kUnits = {"pkg", "lb", "each", "box"};

class Table {
  public:
    explicit Table(RowSet& rows) : rows_(rows) {}
    bool has(const QString& column) const { return rows_.columnIndex(column) >= 0; }
    db::Value& at(syncservice::Row& row, const QString& column) {
        return row.values[rows_.columnIndex(column)];
    }
    std::int64_t highestId() const {
        std::int64_t highest = 0;
        const int id = rows_.columnIndex(QStringLiteral("ID"));
        for (const syncservice::Row& row : rows_.rows)
            highest = std::max(highest, row.values[id].toInteger().value_or(0));
        return highest;
    }
    std::int64_t nextKey() const {
        std::int64_t key = 0;
        for (const syncservice::Row& row : rows_.rows)
            key = std::max(key, row.key);
        return key + 1;
    }
    RowSet& rows() { return rows_; }

  private:
    RowSet& rows_;
};

// The edits that the handheld program and the companion make.
class Editor {
  public:
    Editor(std::mt19937& random, int& tokens) : random_(random), tokens_(tokens) {}

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    bool chance(int percent) { return pick(100) < percent; }
    const QString& pickOf(const QStringList& list) { return list[pick(int(list.size()))]; }

    void edit(RowSet& rows, bool handheld) {
        Table table(rows);
        const int action = pick(100);
        if (rows.rows.empty() || action < 15)
            return add(table, handheld);
        syncservice::Row& row = rows.rows[pick(int(rows.rows.size()))];
        if (action < 20) {
            rows.rows.erase(rows.rows.begin() + (&row - rows.rows.data()));
        } else if (action < 25) { // the newest item deleted, another added under its ID
            const std::int64_t top = table.highestId();
            std::erase_if(rows.rows, [&](syncservice::Row& each) {
                return table.at(each, "ID").toInteger() == top;
            });
            add(table, handheld);
        } else if (action < 45) { // + 1, - 1 or the editor's quantity
            const std::int64_t qty = table.at(row, "QtyToBuy").toInteger().value_or(0);
            table.at(row, "QtyToBuy") = db::Value(std::max<std::int64_t>(0, qty + pick(5) - 2));
        } else if (action < 60) { // tick
            const bool ticked = table.at(row, "Checked").toInteger().value_or(0) != 0;
            table.at(row, "Checked") = db::Value(ticked ? 0 : 1);
        } else if (action < 65) {
            if (table.has("Coupon"))
                table.at(row, "Coupon") = db::Value(chance(50) ? 1 : 0);
        } else if (action < 82) { // the item editor
            if (chance(50))
                table.at(row, "ItemName") = db::Value(pickOf(kNames));
            if (chance(30))
                table.at(row, "Store") = db::Value(pickOf(kStores));
            if (chance(30))
                table.at(row, "Dept") = db::Value(pickOf(kDepts));
            if (chance(30))
                table.at(row, "UnitOfPurchase") = db::Value(pickOf(kUnits));
            if (chance(20))
                table.at(row, "ItemNameDetail") = db::Value(QStringLiteral("note %1").arg(pick(9)));
            if (chance(40) && table.has("Price"))
                table.at(row, "Price") = db::Value(pick(900) / 100.0);
        } else if (action < 88) { // Clear List
            for (syncservice::Row& each : rows.rows) {
                table.at(each, "QtyToBuy") = db::Value(0);
                table.at(each, "Checked") = db::Value(0);
            }
        } else if (action < 91) { // Clear Coupons
            if (table.has("Coupon"))
                for (syncservice::Row& each : rows.rows)
                    table.at(each, "Coupon") = db::Value(0);
        } else if (action < 95) { // Rename a store in every row
            const QString from = pickOf(kStores);
            const QString to = pickOf(kStores);
            for (syncservice::Row& each : rows.rows)
                if (table.at(each, "Store").toText() == from)
                    table.at(each, "Store") = db::Value(to);
        } else { // Arrange Departments
            const QString dept = pickOf(kDepts);
            const int order = pick(6) - 1;
            for (syncservice::Row& each : rows.rows)
                if (table.at(each, "Dept").toText() == dept)
                    table.at(each, "DeptOrder") = db::Value(order);
        }
    }

    // The same new item typed into both programs: one item, whose empty columns the two fill
    // differently (empty text on the PC, NULL on the handheld).
    void addOnBoth(RowSet& pc, RowSet& handheld) {
        Table pcTable(pc);
        Table handheldTable(handheld);
        if (pcTable.highestId() != handheldTable.highestId() || pcTable.highestId() >= 32767)
            return;
        add(pcTable, false);
        const syncservice::Row& pcRow = pc.rows.back();
        syncservice::Row row{handheldTable.nextKey(),
                             std::vector<db::Value>(handheld.columns.size())};
        for (const QString& column : handheld.columns)
            if (const int c = pc.columnIndex(column); c >= 0)
                handheldTable.at(row, column) = pcRow.values[c];
        pcTable.at(pc.rows.back(), "ItemNameDetail") = db::Value(QString());
        handheld.rows.push_back(std::move(row));
    }

    void add(Table& table, bool handheld) {
        const std::int64_t id = table.highestId() + 1;
        if (!handheld && id > 32767)
            return; // the companion refuses to add past the 16-bit limit
        syncservice::Row row{table.nextKey(), std::vector<db::Value>(table.rows().columns.size())};
        table.at(row, "ID") = db::Value(id);
        table.at(row, "ItemName") = db::Value(pickOf(kNames));
        table.at(row, "QtyToBuy") = db::Value(1 + pick(3));
        table.at(row, "UnitOfPurchase") = db::Value(QStringLiteral("pkg"));
        table.at(row, "Dept") = db::Value(pickOf(kDepts));
        table.at(row, "Store") = db::Value(pickOf(kStores));
        // Never edited afterwards: it tells the test which added row a row is.
        table.at(row, "GiftFor") = db::Value(QStringLiteral("t%1").arg(++tokens_));
        if (!handheld)
            table.at(row, "Checked") = db::Value(0); // the handheld leaves it NULL
        table.at(row, "DeptOrder") = db::Value(-1);
        if (table.has("Price"))
            table.at(row, "Price") = db::Value(pick(500) / 100.0);
        if (table.has("Coupon"))
            table.at(row, "Coupon") = db::Value(0);
        table.rows().rows.push_back(std::move(row));
    }

  private:
    std::mt19937& random_;
    int& tokens_;
};

// A value of a row by column name; nothing when the table lacks the column.
std::optional<db::Value> valueOf(const RowSet& rows, const syncservice::Row& row,
                                 const QString& column) {
    const int c = rows.columnIndex(column);
    if (c < 0)
        return std::nullopt;
    return row.values[c];
}

// The value of the row's column; null where the rows have no such column.
db::Value valueOrNull(const RowSet& rows, const syncservice::Row& row, const QString& column) {
    const int c = rows.columnIndex(column);
    return c < 0 ? db::Value() : row.values[c];
}

const syncservice::Row* rowWithId(const RowSet& rows, std::int64_t id) {
    const int c = rows.columnIndex(QStringLiteral("ID"));
    for (const syncservice::Row& row : rows.rows)
        if (row.values[c].toInteger() == id)
            return &row;
    return nullptr;
}

// Equal, an empty text and NULL alike (the programs fill an empty column either way).
bool sameValue(const db::Value& a, const db::Value& b) {
    const auto blank = [](const db::Value& value) {
        return value.isNull() ||
               (value.type() == db::Value::Type::Text && value.toText().isEmpty());
    };
    return a == b || (blank(a) && blank(b));
}

// The rows of `rows` that carry the token of `row` (of table `from`) and equal it in every
// column of `from` but the ID.
int copiesOf(const RowSet& rows, const RowSet& from, const syncservice::Row& row) {
    int copies = 0;
    for (const syncservice::Row& candidate : rows.rows) {
        bool same = true;
        for (const QString& column : from.columns)
            if (column != QStringLiteral("ID"))
                same = same &&
                       sameValue(valueOrNull(rows, candidate, column), *valueOf(from, row, column));
        copies += same;
    }
    return copies;
}

// The item a row is: the token its row got when it was added (GiftFor, never edited).
QString tokenOf(const RowSet& rows, const syncservice::Row& row) {
    return valueOrNull(rows, row, "GiftFor").toText();
}

// What a change log of the side would hold, worked out from the tokens: an ID whose row is
// another item than the snapshot's (or none) was deleted and/or inserted; one whose row is
// the same item but changed was updated.
syncservice::LoggedChanges logOf(const RowSet& snapshot, const RowSet& side) {
    syncservice::LoggedChanges log;
    using Logged = syncservice::LoggedChanges;
    std::map<std::int64_t, QString> before;
    for (const syncservice::Row& row : snapshot.rows)
        before[*valueOf(snapshot, row, "ID")->toInteger()] = tokenOf(snapshot, row);
    std::map<std::int64_t, const syncservice::Row*> now;
    for (const syncservice::Row& row : side.rows)
        now[*valueOf(side, row, "ID")->toInteger()] = &row;
    for (const auto& [id, token] : before) {
        const auto found = now.find(id);
        if (found == now.end())
            log.kinds[id] = Logged::Deleted;
        else if (tokenOf(side, *found->second) != token)
            log.kinds[id] = Logged::Deleted | Logged::Inserted;
    }
    for (const auto& [id, row] : now) {
        if (!before.contains(id)) {
            log.kinds[id] = Logged::Inserted;
            continue;
        }
        if (log.kinds.contains(id))
            continue;
        const syncservice::Row* base = nullptr;
        for (const syncservice::Row& each : snapshot.rows)
            if (valueOf(snapshot, each, "ID")->toInteger() == id)
                base = &each;
        for (const QString& column : side.columns)
            if (valueOf(side, *row, column) != valueOf(snapshot, *base, column))
                log.kinds[id] = Logged::Updated;
    }
    return log;
}

bool differs(const std::optional<db::Value>& a, const std::optional<db::Value>& b) {
    return a && b && *a != *b;
}

// What the user expects after a merge, worked out from the three tables before it. IDs are
// unique inside each table here, as the two programs keep them.
class Expectations {
  public:
    // logged: whether the merge is given each side's change log.
    Expectations(const RowSet& snapshot, const RowSet& pc, const RowSet& handheld,
                 const QStringList& handheldColumnsAtSnapshot, const bool logged[2])
        : snapshot_(snapshot), sides_{&pc, &handheld},
          handheldBefore_(handheldColumnsAtSnapshot), logged_{logged[0], logged[1]} {}

    void check(const merge_fixture::Synced& synced) {
        const RowSet& after = synced.pc;
        std::set<std::int64_t> kept;
        int expectedConflicts = 0;
        std::vector<const syncservice::Row*> newRows[2];
        std::vector<bool> matched[2] = {std::vector<bool>(sides_[0]->rows.size()),
                                        std::vector<bool>(sides_[1]->rows.size())};

        for (const syncservice::Row& base : snapshot_.rows) {
            const std::int64_t id = *valueOf(snapshot_, base, "ID")->toInteger();
            const syncservice::Row* rows[2];
            for (int side = 0; side < 2; ++side) {
                rows[side] = rowWithId(*sides_[side], id);
                if (rows[side] && !sameItem(side, *rows[side], base))
                    rows[side] = nullptr;
                if (rows[side])
                    matched[side][rows[side] - sides_[side]->rows.data()] = true;
            }
            const syncservice::Row* now = rowWithId(after, id);
            if (rows[0] && rows[1]) {
                ASSERT_TRUE(now) << "row " << id << " lost";
                kept.insert(id);
                expectedConflicts += checkColumns(id, base, *rows[0], *rows[1], *now, synced);
            } else if (rows[0] || rows[1]) {
                const int side = rows[0] ? 0 : 1;
                if (changed(side, *rows[side], base)) {
                    ASSERT_TRUE(now)
                        << "row " << id << " edited on one side, deleted on the other, lost";
                    kept.insert(id);
                    ++expectedConflicts;
                    for (const QString& column : sides_[side]->columns)
                        EXPECT_EQ(valueOf(after, *now, column),
                                  effective(side, *rows[side], base, column))
                            << "row " << id << " column " << column.toStdString();
                } else {
                    EXPECT_EQ(copiesOf(after, snapshot_, base), 0)
                        << "row " << id
                        << " deleted on one side, unchanged on the other, still there";
                }
            }
        }

        // Rows added on either side: each exists exactly once, with its values; a row whose ID
        // was already held got a new one, logged.
        for (int side = 0; side < 2; ++side)
            for (std::size_t r = 0; r < sides_[side]->rows.size(); ++r)
                if (!matched[side][r])
                    newRows[side].push_back(&sides_[side]->rows[r]);
        // The handheld's rows that are the same new item as a PC row.
        std::set<const syncservice::Row*> joined;
        for (const syncservice::Row* pc : newRows[0])
            for (const syncservice::Row* handheld : newRows[1])
                if (!joined.contains(handheld) && sameNewRow(*pc, *handheld)) {
                    joined.insert(handheld);
                    break;
                }
        std::set<std::int64_t> held = kept;
        for (int side = 0; side < 2; ++side)
            for (const syncservice::Row* row : newRows[side]) {
                const RowSet& rows = *sides_[side];
                EXPECT_EQ(copiesOf(after, rows, *row), 1)
                    << "added row " << valueOf(rows, *row, "GiftFor")->toText().toStdString();
                if (joined.contains(row))
                    continue;
                if (!held.insert(*valueOf(rows, *row, "ID")->toInteger()).second)
                    ++expectedConflicts;
            }
        EXPECT_EQ(after.rows.size(),
                  kept.size() + newRows[0].size() + newRows[1].size() - joined.size())
            << "rows that nobody added";
        EXPECT_EQ(int(synced.result.conflicts.size()), expectedConflicts)
            << merge_fixture::conflictsText(synced.result.conflicts).join(u'\n').toStdString();
    }

  private:
    std::optional<db::Value> effective(int side, const syncservice::Row& row,
                                       const syncservice::Row& base, const QString& column) const {
        std::optional<db::Value> value = valueOf(*sides_[side], row, column);
        // NULL in a column that the handheld's upgrade added since counts as unchanged.
        if (value && value->isNull() && side == 1 &&
            !handheldBefore_.contains(column, Qt::CaseInsensitive))
            if (const auto was = valueOf(snapshot_, base, column))
                return was;
        return value;
    }

    // With the side's log, a row is the snapshot's item when it carries that item's token.
    // Without, all there is to go by is the name: a row that kept the item's name is the item,
    // and so is one renamed just as the other side's row of that ID; any other renamed row
    // counts as another item, so that an edit never lands on the wrong one.
    bool sameItem(int side, const syncservice::Row& row, const syncservice::Row& base) const {
        if (logged_[side])
            return tokenOf(*sides_[side], row) == tokenOf(snapshot_, base);
        const auto name = effective(side, row, base, "ItemName");
        if (!differs(name, valueOf(snapshot_, base, "ItemName")))
            return true;
        const RowSet& other = *sides_[1 - side];
        const syncservice::Row* twin =
            rowWithId(other, *valueOf(*sides_[side], row, "ID")->toInteger());
        return twin && name == valueOf(other, *twin, "ItemName");
    }

    // New rows of both sides with one ID that are equal in every column but the ID, NULL and
    // empty text alike, are one item.
    bool sameNewRow(const syncservice::Row& pc, const syncservice::Row& handheld) const {
        if (*valueOf(*sides_[0], pc, "ID") != *valueOf(*sides_[1], handheld, "ID"))
            return false;
        for (const QString& column : sides_[1]->columns)
            if (const auto value = valueOf(*sides_[0], pc, column))
                if (!sameValue(*value, *valueOf(*sides_[1], handheld, column)))
                    return false;
        return true;
    }

    bool changed(int side, const syncservice::Row& row, const syncservice::Row& base) const {
        for (const QString& column : sides_[side]->columns) {
            if (differs(effective(side, row, base, column), valueOrNull(snapshot_, base, column)))
                return true;
        }
        return false;
    }

    // Every column: a change of one side survives; different changes of both follow the rule
    // and are logged. Returns the number of conflicts expected.
    int checkColumns(std::int64_t id, const syncservice::Row& base, const syncservice::Row& pc,
                     const syncservice::Row& handheld, const syncservice::Row& now,
                     const merge_fixture::Synced& synced) {
        int conflicts = 0;
        for (const QString& column : kPcColumns) {
            const db::Value was = valueOrNull(snapshot_, base, column);
            const auto p = effective(0, pc, base, column);
            const auto h = effective(1, handheld, base, column);
            const auto result = valueOf(synced.pc, now, column);
            const bool pcChanged = p && *p != was;
            const bool handheldChanged = h && *h != was;
            std::optional<db::Value> expected;
            if (pcChanged && handheldChanged && *p != *h) {
                const bool handheldWins = kHandheldWins.contains(column, Qt::CaseInsensitive);
                expected = handheldWins ? h : p;
                ++conflicts;
                bool logged = false;
                for (const Conflict& conflict : synced.result.conflicts)
                    logged = logged || (conflict.kind == Conflict::Kind::ColumnEdited &&
                                        conflict.id == db::Value(id) && conflict.column == column &&
                                        conflict.kept == *expected &&
                                        conflict.lost == (handheldWins ? *p : *h));
                EXPECT_TRUE(logged) << "conflict of row " << id << " column "
                                    << column.toStdString() << " not logged";
            } else if (pcChanged) {
                expected = p;
            } else if (handheldChanged) {
                expected = h;
            } else {
                continue;
            }
            EXPECT_EQ(result, expected) << "row " << id << " column " << column.toStdString();
        }
        return conflicts;
    }

    const RowSet& snapshot_;
    const RowSet* sides_[2];
    QStringList handheldBefore_;
    bool logged_[2];
};

std::vector<unsigned> seeds() {
    if (const QByteArray replay = qgetenv("SYNC_MERGE_SEED"); !replay.isEmpty())
        return {replay.toUInt()};
    std::vector<unsigned> list;
    for (unsigned seed = 1; seed <= 16; ++seed)
        list.push_back(seed);
    list.push_back(std::random_device()());
    return list;
}

TEST(RandomEditsMerge, BothSidesConvergeAndNoEditIsLost) {
    for (const unsigned seed : seeds()) {
        SCOPED_TRACE(testing::Message() << "replay with SYNC_MERGE_SEED=" << seed);
        std::mt19937 random(seed);
        int tokens = 0;
        Editor editor(random, tokens);

        // Some handhelds lack the PC's ID1 and ID2, some start before their upgrade (no
        // Price, no Coupon) and upgrade during the run; some lists start near the ID limit.
        QStringList handheldColumns = kHandheldColumns;
        if (seed % 3 == 1)
            handheldColumns = handheldColumns.mid(0, 12);
        const bool upgrades = seed % 3 == 2;
        if (upgrades)
            handheldColumns = handheldColumns.mid(0, 10) + handheldColumns.mid(12);
        const std::int64_t firstId = seed % 4 == 0 ? 32740 : 1;

        RowSet pc{kPcColumns, {}};
        RowSet handheld{handheldColumns, {}};
        Table pcTable(pc);
        for (int i = 0; i < 25; ++i)
            editor.add(pcTable, false);
        for (syncservice::Row& row : pc.rows)
            row.values[0] = db::Value(*row.values[0].toInteger() + firstId - 1);
        // The first send: the handheld gets the PC's rows, the snapshot too.
        for (const syncservice::Row& row : pc.rows) {
            syncservice::Row copy{row.key, {}};
            for (const QString& column : handheldColumns)
                copy.values.push_back(row.values[pc.columnIndex(column)]);
            handheld.rows.push_back(std::move(copy));
        }
        RowSet snapshot = pc;
        QStringList handheldColumnsAtSnapshot = handheldColumns;

        for (int round = 0; round < 100 && !testing::Test::HasFailure(); ++round) {
            SCOPED_TRACE(testing::Message() << "round " << round);
            if (upgrades && round == 40) { // the handheld program's structure upgrade
                for (const QString& column : {QStringLiteral("Price"), QStringLiteral("Coupon")}) {
                    handheld.columns.append(column);
                    for (syncservice::Row& row : handheld.rows)
                        row.values.emplace_back();
                }
            }
            for (int n = editor.pick(4); n > 0; --n)
                editor.edit(pc, false);
            for (int n = editor.pick(4); n > 0; --n)
                editor.edit(handheld, true);
            if (editor.chance(10))
                editor.addOnBoth(pc, handheld);
            // Now and then a side's log cannot be trusted (a file put back, a trigger gone).
            const bool logged[2] = {!editor.chance(25), !editor.chance(25)};

            Expectations expectations(snapshot, pc, handheld, handheldColumnsAtSnapshot, logged);
            if (qEnvironmentVariableIsSet("SYNC_MERGE_DUMP")) {
                qDebug() << "round" << round;
                qDebug().noquote()
                    << "S" << merge_fixture::rowsText(snapshot, kPcColumns).join("\n  ");
                qDebug().noquote() << "P" << merge_fixture::rowsText(pc, kPcColumns).join("\n  ");
                qDebug().noquote()
                    << "H" << merge_fixture::rowsText(handheld, kPcColumns).join("\n  ");
            }
            syncservice::MergeInput input{
                snapshot, pc, handheld, pc.columns, handheldColumnsAtSnapshot, {}};
            if (logged[0])
                input.pcLog = logOf(snapshot, pc);
            if (logged[1])
                input.handheldLog = logOf(snapshot, handheld);
            const merge_fixture::Synced synced = merge_fixture::mergeAndApply(input);
            expectations.check(synced);
            snapshot = synced.snapshot;
            pc = synced.pc;
            handheld = synced.handheld;
            handheldColumnsAtSnapshot = handheld.columns;
        }
        if (testing::Test::HasFailure())
            return;
    }
}

} // namespace
