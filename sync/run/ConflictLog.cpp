/*
 * Keeps an SQLite log of synchronization runs and the conflicts each one settled, and turns logged
 * conflicts back into entries and one-line descriptions for the user. Kinds and sides are stored
 * as short names that kindName and sideName write and kindOf and sideOf read back. beginRun opens
 * a run and writes all its conflicts at once; finishRun closes it. Until then the run's row has no
 * Finished time, so the next beginRun can skip conflicts that an unfinished run already logged.
 * recordLastRun works on the same file by path and replaces its single LastRun row only when the
 * row would change.
 */
#include "sync/run/ConflictLog.h"

#include "platform/db/DbError.h"
#include "platform/db/SqliteHandle.h"
#include "platform/db/Transaction.h"
#include "platform/syncstatus/SyncLog.h"

#include <QDir>
#include <QSet>

#include <QFileInfo>
#include <sqlite3.h>

namespace syncservice {

namespace {

// UTC time with milliseconds in ISO form; entries() parses the Logged column back with this same
// format.
QString now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// These names are what the Kind column holds, and kindOf must map each one back to its kind.
QString kindName(Conflict::Kind kind) {
    switch (kind) {
    case Conflict::Kind::ColumnEdited:
        return QStringLiteral("column");
    case Conflict::Kind::EditOverDelete:
        return QStringLiteral("edit-over-delete");
    case Conflict::Kind::NewId:
        return QStringLiteral("new-id");
    case Conflict::Kind::LeftOut:
        return QStringLiteral("left-out");
    }
    return {};
}

// Any other text, including "column" itself and names this code does not know, reads as
// ColumnEdited.
Conflict::Kind kindOf(const QString& name) {
    if (name == QStringLiteral("edit-over-delete"))
        return Conflict::Kind::EditOverDelete;
    if (name == QStringLiteral("new-id"))
        return Conflict::Kind::NewId;
    if (name == QStringLiteral("left-out"))
        return Conflict::Kind::LeftOut;
    return Conflict::Kind::ColumnEdited;
}

QString sideName(Side side) {
    switch (side) {
    case Side::Pc:
        return QStringLiteral("pc");
    case Side::Handheld:
        return QStringLiteral("handheld");
    case Side::Both:
        return QStringLiteral("both");
    }
    return {};
}

// Any other text, including "pc", reads as Pc.
Side sideOf(const QString& name) {
    if (name == QStringLiteral("handheld"))
        return Side::Handheld;
    if (name == QStringLiteral("both"))
        return Side::Both;
    return Side::Pc;
}

// The side's name in a sentence: "the PC", "the handheld".
QString sideText(Side side) {
    return side == Side::Handheld ? QStringLiteral("the handheld") : QStringLiteral("the PC");
}

// Text is quoted, null shows as "(empty)", and other values show as their plain text. For example,
// 3 gives 3 and Milk gives "Milk".
QString valueText(const db::Value& value) {
    if (value.isNull())
        return QStringLiteral("(empty)");
    if (value.type() == db::Value::Type::Text)
        return u'"' + value.toText() + u'"';
    return value.toText();
}

// The values of a logged conflict as one key; the column name as the log keeps it (empty text
// where the conflict names none).
QString conflictKey(const QList<db::Value>& values) {
    QString key;
    for (int i = 0; i < values.size(); ++i) {
        const db::Value& value = values[i];
        // Index 5 is the column name in both callers' value order. An empty name is keyed with
        // type 0, so a conflict with no column matches the one the log read back, whatever type it
        // was stored with. The type goes into every other part, so the text "3" and the integer 3
        // give different keys.
        const bool noColumn = i == 5 && value.toText().isEmpty();
        key +=
            QStringLiteral("\x1f%1:%2").arg(noColumn ? 0 : int(value.type())).arg(value.toText());
    }
    return key;
}

} // namespace

ConflictLog::ConflictLog(const QString& path) {
    if (!QFileInfo::exists(path)) {
        // The folder is made first, so the file can be created under folders that do not exist
        // yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        try {
            db::Connection::createDatabase(path, {});
        } catch (const db::DbError&) {
            // Another run made it at the same moment; open that one. A file that could not
            // be made fails to open below with the engine's reason.
        }
    }
    connection_.open(path);
    // Also completes a log whose making was stopped half-way.
    db::Transaction transaction(connection_);
    // The schema statements run on every open, all in one transaction.
    for (const QString& statement : synclog::schemaStatements())
        connection_.execute(statement);
    transaction.commit();
}

std::int64_t ConflictLog::beginRun(const std::vector<Conflict>& conflicts) {
    // The lookup, the new run row and all its conflicts commit together, so a stopped beginRun
    // leaves no partly logged run.
    db::Transaction transaction(connection_);
    // What runs that were stopped before they could bring both sides in step logged already,
    // read once: looked up for each conflict, the log would be read once per conflict.
    QSet<QString> earlier;
    {
        // Only conflicts of runs with no Finished time count here. A conflict that a finished run
        // logged is logged again if it happens again. The columns come in the same order as the
        // values built for each conflict below.
        db::Statement rows(*connection_.handle(),
                           QStringLiteral("SELECT Kind, Side, ItemID, ItemName, Store, ColumnName, "
                                          "Kept, Lost FROM Conflicts JOIN SyncRuns ON SyncRuns.ID "
                                          "= RunID WHERE Finished IS NULL"));
        while (rows.step()) {
            QList<db::Value> values;
            for (int i = 0; i < 8; ++i)
                values.append(rows.column(i));
            earlier.insert(conflictKey(values));
        }
    }
    connection_.execute(QStringLiteral("INSERT INTO SyncRuns (Started) VALUES (?)"), {now()});
    // The run's number is the row ID of the SyncRuns row just inserted.
    const std::int64_t run = connection_.lastInsertRowId();
    // All of this run's conflicts share one Logged time.
    const QString logged = now();
    db::Statement insert(
        *connection_.handle(),
        QStringLiteral("INSERT INTO Conflicts (RunID, Logged, Kind, Side, ItemID, ItemName, "
                       "Store, ColumnName, Kept, Lost) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const Conflict& conflict : conflicts) {
        const QList<db::Value> values = {
            kindName(conflict.kind), sideName(conflict.side), conflict.id,   conflict.itemName,
            conflict.store,          conflict.column,         conflict.kept, conflict.lost};
        // Suppose a stopped run logged a Quantity conflict that kept 3 and lost 2. Meeting the
        // same conflict again gives the same key, so it is skipped; a different kept or lost value
        // makes a new key, and that conflict is logged.
        if (earlier.contains(conflictKey(values)))
            continue;
        // The prepared statement is reset so that it can be bound and stepped again for each
        // conflict.
        sqlite3_reset(insert.get());
        // The run number and logged time come first, then the eight conflict values, in the
        // INSERT's column order.
        insert.bind(QList<db::Value>{run, logged} + values);
        insert.step();
    }
    transaction.commit();
    return run;
}

void ConflictLog::finishRun(std::int64_t run, const QString& outcome, int conflicts) {
    db::Transaction transaction(connection_);
    // Only unfinished runs with lower IDs are closed as stopped, so a run that started after this
    // one is left alone.
    connection_.execute(QStringLiteral("UPDATE SyncRuns SET Finished = ?, Outcome = 'stopped' "
                                       "WHERE Finished IS NULL AND ID < ?"),
                        {now(), run});
    connection_.execute(
        QStringLiteral("UPDATE SyncRuns SET Finished = ?, Outcome = ?, Conflicts = ? WHERE ID = ?"),
        {now(), outcome, conflicts, run});
    transaction.commit();
}

void ConflictLog::recordLastRun(const QString& path, const QString& status,
                                const QString& message) {
    if (QFileInfo(path).isFile()) {
        // The usual case, a run ending as the one before: read only.
        db::Connection connection;
        connection.open(path);
        // If the file has no LastRun table yet, this falls through to the write path, which
        // creates the schema.
        db::Statement same(*connection.handle(),
                           QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = "
                                          "'LastRun'"));
        if (same.step() && same.column(0).toInteger().value_or(0) > 0) {
            db::Statement row(*connection.handle(),
                              QStringLiteral("SELECT count(*) FROM LastRun WHERE Status = ? AND "
                                             "Message = ?"));
            row.bind({status, message});
            if (row.step() && row.column(0).toInteger().value_or(0) > 0)
                return;
        }
    }
    // Constructing the log makes the file, its folder and its schema when they are missing.
    ConflictLog log(path);
    db::Transaction transaction(log.connection_);
    // Deleting before inserting keeps at most one LastRun row.
    log.connection_.execute(QStringLiteral("DELETE FROM LastRun"));
    log.connection_.execute(
        QStringLiteral("INSERT INTO LastRun (Finished, Status, Message) VALUES (?, ?, ?)"),
        {QDateTime::currentDateTimeUtc().toString(Qt::ISODate), status, message});
    transaction.commit();
}

std::vector<ConflictLog::Entry> ConflictLog::entries() {
    // Newest first is ID order reversed, which is insertion order reversed.
    db::Statement rows(*connection_.handle(),
                       QStringLiteral("SELECT Logged, Kind, Side, ItemID, ItemName, Store, "
                                      "ColumnName, Kept, Lost FROM Conflicts ORDER BY ID DESC"));
    std::vector<Entry> result;
    while (rows.step()) {
        Entry entry;
        entry.logged = QDateTime::fromString(rows.column(0).toText(), Qt::ISODateWithMs);
        entry.conflict.kind = kindOf(rows.column(1).toText());
        entry.conflict.side = sideOf(rows.column(2).toText());
        entry.conflict.id = rows.column(3);
        entry.conflict.itemName = rows.column(4);
        entry.conflict.store = rows.column(5);
        // Only the column name becomes text; the id, item, store, kept and lost values keep the
        // type they were stored with.
        entry.conflict.column = rows.column(6).toText();
        entry.conflict.kept = rows.column(7);
        entry.conflict.lost = rows.column(8);
        result.push_back(std::move(entry));
    }
    return result;
}

QString ConflictLog::describe(const Entry& entry) {
    const Conflict& c = entry.conflict;
    // A null name becomes "An item". The store is added in parentheses only when it is present and
    // not empty.
    QString item = c.itemName.isNull() ? QStringLiteral("An item") : valueText(c.itemName);
    if (!c.store.isNull() && !c.store.toText().isEmpty())
        item += QStringLiteral(" (%1)").arg(c.store.toText());
    // Stored in UTC and shown in local time.
    const QString when = entry.logged.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString what;
    switch (c.kind) {
    case Conflict::Kind::ColumnEdited: {
        // side names the side whose value was kept. For example, Quantity kept on the handheld
        // gives: Quantity was changed on both sides: the handheld's 3 was kept, the PC's 2 was
        // replaced.
        const Side loser = c.side == Side::Handheld ? Side::Pc : Side::Handheld;
        what = QStringLiteral("%1 was changed on both sides: %2's %3 was kept, %4's %5 was "
                              "replaced.")
                   .arg(c.column, sideText(c.side), valueText(c.kept), sideText(loser),
                        valueText(c.lost));
        break;
    }
    case Conflict::Kind::EditOverDelete: {
        // For this kind, side is the side that edited the item, and the other side deleted it.
        const Side deleter = c.side == Side::Handheld ? Side::Pc : Side::Handheld;
        what = QStringLiteral("deleted on %1 but edited on %2: the edited item was kept on both.")
                   .arg(sideText(deleter), sideText(c.side));
        break;
    }
    case Conflict::Kind::NewId: {
        const QString whose = c.side == Side::Both
                                  ? QStringLiteral("the item")
                                  : sideText(c.side) + QStringLiteral("'s new item");
        // A null or blank lost value means the item had no ID; otherwise lost holds the shared ID
        // and kept holds the new one.
        what = c.lost.isNull() || c.lost.toText().trimmed().isEmpty()
                   ? QStringLiteral("%1 had no ID; it now has ID %2.").arg(whose, valueText(c.kept))
                   : QStringLiteral("%1 shared the ID %2 with another item; it now has ID %3.")
                         .arg(whose, valueText(c.lost), valueText(c.kept));
        break;
    }
    case Conflict::Kind::LeftOut: {
        // side is where the value is, and lost is the value that the other side cannot hold.
        const Side other = c.side == Side::Handheld ? Side::Pc : Side::Handheld;
        what = QStringLiteral("%1 on %2 is %3, which %4 cannot hold: the item was not "
                              "synchronized.")
                   .arg(c.column, sideText(c.side), valueText(c.lost), sideText(other));
        break;
    }
    }
    // The line reads as the local time, two spaces, the item, ", ID", the item's ID, a colon and
    // the sentence built above.
    return QStringLiteral("%1  %2, ID %3: %4").arg(when, item, c.id.toText(), what);
}

} // namespace syncservice
