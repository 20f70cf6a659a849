/*
 * Copies every row of the PC shopping list from a source database to a target after checking that
 * both hold a table made only of PC columns. The source rows are read into a recordset first;
 * then, within one transaction on the target, existing rows are refused or deleted, each row is
 * inserted with an ID no earlier row used, and the rows are counted again. commit is the last
 * step, so a throw from any earlier step skips it.
 */
#include "desktop/data/PcListCopy.h"

#include "desktop/data/ItemId.h"
#include "desktop/data/PcShoppingListTable.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QFileInfo>

#include <set>

#include <sqlite3.h>

namespace PcListCopy {

namespace {

void refuseAPassword(const QString& address) {
    // File paths are not checked; a server address that holds a password is refused with
    // SQLITE_MISUSE before anything is opened.
    if (db::Connection::isServerAddress(address) && db::Connection::addressHoldsPassword(address))
        throw db::DbError(SQLITE_MISUSE,
                          QStringLiteral("The address holds a password; give it without one and "
                                         "put the password in ~/.pgpass or in a service of "
                                         "~/.pg_service.conf."));
}

// The table's columns that are PC columns, as the table names them; refuses another shape.
QStringList pcColumns(db::Connection& connection, const QString& where) {
    // An empty column list means the table is missing; where names the database in the message.
    const QStringList columns = connection.columnsOf(PcShoppingListTable::kTableName);
    if (columns.isEmpty())
        throw db::DbError(SQLITE_ERROR, QStringLiteral("%1 holds no shopping list (no table %2).")
                                            .arg(where, PcShoppingListTable::kTableName));
    QStringList known;
    for (const QString& column : columns)
        if (PcShoppingListTable::columnNames().contains(column, Qt::CaseInsensitive))
            known.append(column);
    // Any column that is not a PC column, compared with case ignored, makes the counts differ, and
    // the table is refused.
    if (known.size() != columns.size())
        throw db::DbError(SQLITE_ERROR, QStringLiteral("%1: %2").arg(
                                            where, PcShoppingListTable::shapeProblem(columns)));
    return known;
}

void openTarget(db::Connection& target, const QString& to) {
    // A missing file is created with the table in it; an existing file or a server gets the table
    // only when it lacks one.
    if (!db::Connection::isServerAddress(to) && !QFileInfo::exists(to)) {
        PcShoppingListTable::createEmptyDatabase(to);
        target.open(to);
        return;
    }
    target.open(to);
    if (target.columnsOf(PcShoppingListTable::kTableName).isEmpty())
        PcShoppingListTable::createTable(target);
}

int columnOf(const QStringList& columns, const QString& name) {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

Outcome copy(const QString& from, const QString& to, bool replace) {
    refuseAPassword(from);
    refuseAPassword(to);
    db::Connection source;
    source.open(from);
    const QStringList sourceColumns = pcColumns(source, from);
    db::Connection target;
    openTarget(target, to);
    const QStringList targetColumns = pcColumns(target, to);

    // The columns both sides have, read in the order the rows were added.
    QStringList columns;
    // Source columns the target lacks are dropped with their values; the rest keep the source's
    // order and spelling.
    for (const QString& column : sourceColumns)
        if (targetColumns.contains(column, Qt::CaseInsensitive))
            columns.append(column);
    // -1 when no shared column has that name: without ID no row is renumbered, and without
    // ItemName the messages show an empty name.
    const int idColumn = columnOf(columns, QStringLiteral("ID"));
    const int nameColumn = columnOf(columns, QStringLiteral("ItemName"));
    db::Recordset rows;
    rows.open(source, QStringLiteral("SELECT %1 FROM ShoppingLists ORDER BY rowid")
                          .arg(columns.join(QStringLiteral(", "))));

    db::Transaction transaction(target);
    db::Recordset existing;
    existing.open(target, QStringLiteral("SELECT count(*) FROM ShoppingLists"));
    const std::int64_t held = existing.value(0).toInteger().value_or(0);
    existing.close();
    if (held > 0 && !replace)
        throw db::DbError(SQLITE_CONSTRAINT,
                          QStringLiteral("%1 already holds %2; nothing was copied.  Give "
                                         "--replace to replace them.")
                              .arg(to, held == 1 ? QStringLiteral("1 item")
                                                 : QStringLiteral("%1 items").arg(held)));
    // With replace, every existing row is deleted inside the same transaction as the inserts.
    if (held > 0)
        target.execute(QStringLiteral("DELETE FROM ShoppingLists"));

    // The IDs taken so far, and the highest of all, so that a row given a new ID takes none
    // that a later row brings.
    std::set<std::int64_t> taken;
    // highest starts at the largest ID among all source rows, not just those met so far, so
    // ++highest never hands out an ID a later row brings; a missing ID counts as 0.
    std::int64_t highest = 0;
    for (int row = 0; idColumn >= 0 && row < rows.recordCount(); ++row)
        highest = std::max(highest, rows.valueAt(row, idColumn).toInteger().value_or(0));
    auto freeId = [&]() -> std::int64_t {
        // Example: highest 40 gives 41, then 42; once highest reaches 32767, the lowest ID not yet
        // taken is searched from 1, and with all 32767 taken the copy fails with the limit
        // message.
        if (highest < ItemId::kHighest)
            return ++highest;
        for (std::int64_t id = 1; id <= ItemId::kHighest; ++id)
            if (!taken.contains(id))
                return id;
        throw db::DbError(SQLITE_FULL, ItemId::kLimitMessage);
    };

    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QString insert = QStringLiteral("INSERT INTO ShoppingLists (%1) VALUES (%2)")
                               .arg(columns.join(QStringLiteral(", ")), marks.join(u','));
    Outcome outcome;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext()) {
        QList<db::Value> values;
        for (int i = 0; i < columns.size(); ++i)
            values.append(rows.value(i));
        if (idColumn >= 0) {
            const std::optional<std::int64_t> id = values[idColumn].toInteger();
            // A row with no integer ID, or with one an earlier row already used, gets a free ID
            // and a line in renumbered; the first row with an ID keeps it.
            if (!id || taken.contains(*id)) {
                const std::int64_t given = freeId();
                const QString item = nameColumn >= 0 ? values[nameColumn].toText() : QString();
                outcome.renumbered.append(
                    id ? QStringLiteral("\"%1\" (ID %2) shares its ID with an earlier item; it "
                                        "was given ID %3.")
                             .arg(item)
                             .arg(*id)
                             .arg(given)
                       : QStringLiteral("\"%1\" had no ID; it was given ID %2.")
                             .arg(item)
                             .arg(given));
                values[idColumn] = db::Value(given);
            }
            // The ID kept or given is recorded, so a later row that brings it is renumbered.
            taken.insert(*values[idColumn].toInteger());
        }
        target.execute(insert, values);
        ++outcome.copied;
    }
    // A program that does not wait for our writers may have put rows in meanwhile (on the
    // server, one that held the table while it was counted): they might share IDs with the
    // copied rows, so the copy is taken back.
    existing.open(target, QStringLiteral("SELECT count(*) FROM ShoppingLists"));
    const std::int64_t written = existing.value(0).toInteger().value_or(0);
    existing.close();
    // Example: 5 rows written but 7 counted means two rows came from elsewhere, and the copy
    // throws before commit.
    if (written != outcome.copied)
        throw db::DbError(SQLITE_BUSY,
                          QStringLiteral("Another program added items to %1 during the copy; "
                                         "nothing was copied.  Try again when it is done.")
                              .arg(to));
    transaction.commit();
    return outcome;
}

} // namespace PcListCopy
