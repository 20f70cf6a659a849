/*
 * Reads and writes the partnership record file. read takes the Partnership row and rebuilds the
 * snapshot from ShoppingLists plus any SnapshotDelta and SnapshotGone rows, all in one
 * transaction. write and buildFromFile fill a new AtomicDatabaseFile inside a transaction. That
 * transaction must be committed before the file itself is committed over the target. buildFromFile
 * returns the file uncommitted; recordFromFile commits it at once.
 */
#include "sync/partnership/Partnership.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteHandle.h"
#include "platform/db/Transaction.h"
#include "sync/partnership/AtomicDatabaseFile.h"
#include "sync/partnership/SyncFolder.h"
#include "sync/partnership/TableCopy.h"

#include <QDir>
#include <QFileInfo>

#include <map>

#include <sqlite3.h>

namespace syncservice {

namespace {

const QString kRecordTable =
    QStringLiteral("CREATE TABLE Partnership (PcPath text NOT NULL, DevicePath text NOT NULL, "
                   "DeviceRoot text NOT NULL, Established text NOT NULL)");

// Always UTC with a zone mark, for example "2026-12-13T17:45:00Z", which read parses back with
// Qt::ISODate.
QString timeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODate);
}

// Creates the Partnership table before inserting, so the connection must not already have one.
// Both callers use a fresh scratch file.
void writeRecordRow(db::Connection& connection, const QString& pcPath, const QString& devicePath,
                    const QString& deviceRoot, const QDateTime& established) {
    connection.execute(kRecordTable);
    connection.execute(QStringLiteral("INSERT INTO Partnership (PcPath, DevicePath, DeviceRoot, "
                                      "Established) VALUES (?, ?, ?, ?)"),
                       {pcPath, devicePath, deviceRoot, timeText(established)});
}

// Table names in SQLite ignore letter case, so the lookup does too.
bool hasTable(db::Connection& connection, const QString& name) {
    db::Recordset rows;
    rows.open(connection,
              QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                             "name = ? COLLATE NOCASE"),
              {name});
    return rows.value(0).toInteger().value_or(0) > 0;
}

SnapshotTable readSnapshot(db::Connection& connection) {
    SnapshotTable snapshot;
    if (!hasTable(connection, Partnership::kSnapshotTable))
        return snapshot;
    db::Recordset columns;
    columns.open(connection,
                 QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"),
                 {Partnership::kSnapshotTable});
    for (columns.moveFirst(); !columns.isEof(); columns.moveNext()) {
        snapshot.columns.append(columns.value(0).toText());
        snapshot.declaredTypes.append(columns.value(1).toText());
    }
    // The table's rows by key, with the rows written since the last fold put in place of or
    // beside them, and the rows deleted since left out.
    std::map<std::int64_t, QList<db::Value>> byKey;
    // Each row is stored under its rowid, dropping that first column. A later table read into the
    // same map replaces rows with equal keys.
    const auto readInto = [&](const QString& table) {
        db::Recordset rows;
        rows.open(connection,
                  QStringLiteral("SELECT rowid, * FROM %1").arg(quoteIdentifier(table)));
        for (int row = 0; row < rows.recordCount(); ++row) {
            QList<db::Value> values;
            values.reserve(rows.fieldCount() - 1);
            for (int column = 1; column < rows.fieldCount(); ++column)
                values.append(rows.valueAt(row, column));
            byKey[rows.valueAt(row, 0).toInteger().value_or(0)] = std::move(values);
        }
    };
    // Example: ShoppingLists rowids 1, 2, 3; SnapshotDelta holds 2 (changed) and 4 (new);
    // SnapshotGone holds 3. The map ends as 1, delta's 2, and 4.
    readInto(Partnership::kSnapshotTable);
    if (hasTable(connection, Partnership::kSnapshotDeltaTable)) {
        readInto(Partnership::kSnapshotDeltaTable);
        db::Recordset gone;
        gone.open(connection, QStringLiteral("SELECT Key FROM %1")
                                  .arg(quoteIdentifier(Partnership::kSnapshotGoneTable)));
        for (int row = 0; row < gone.recordCount(); ++row)
            byKey.erase(gone.valueAt(row, 0).toInteger().value_or(0));
    }
    // std::map iterates by ascending key, so the rows come out in rowid order.
    snapshot.rows.reserve(byKey.size());
    for (auto& [key, values] : byKey)
        snapshot.rows.push_back(std::move(values));
    return snapshot;
}

} // namespace

// A linear scan that returns the first name equal apart from letter case.
int SnapshotTable::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Partnership::defaultFile() {
    return QDir(syncFolder()).filePath(kFileName);
}

// A missing file means no partnership and yields nothing. A file that exists but cannot be opened
// or read throws.
std::optional<Partnership> Partnership::read(const QString& file) {
    if (!QFileInfo::exists(file))
        return std::nullopt;
    db::Connection connection;
    connection.open(file);
    // Both tables read in one transaction: the record and its snapshot belong together.
    connection.execute(QStringLiteral("BEGIN"));
    db::Recordset record;
    record.open(connection, QStringLiteral("SELECT PcPath, DevicePath, DeviceRoot, Established "
                                           "FROM Partnership"));
    // Zero rows or several rows are both reported as a corrupt database, because the record must
    // be exactly one row.
    if (record.recordCount() != 1)
        throw db::DbError(SQLITE_CORRUPT,
                          QStringLiteral("\"%1\" holds no partnership record.").arg(file));
    Partnership partnership;
    partnership.pcPath = record.value(0).toText();
    partnership.devicePath = record.value(1).toText();
    partnership.deviceRoot = record.value(2).toText();
    partnership.established = QDateTime::fromString(record.value(3).toText(), Qt::ISODate);
    partnership.snapshot = readSnapshot(connection);
    connection.execute(QStringLiteral("COMMIT"));
    return partnership;
}

// The record is built in a scratch file beside the target. The inner scope commits and ends the
// transaction before newFile.commit closes and renames the file.
void Partnership::write(const QString& file) const {
    AtomicDatabaseFile newFile(file);
    db::Connection& connection = newFile.connection();
    {
        db::Transaction transaction(connection);
        writeRecordRow(connection, pcPath, devicePath, deviceRoot, established);
        // A snapshot without columns writes no ShoppingLists table, which read then turns back
        // into an empty snapshot.
        if (!snapshot.columns.isEmpty()) {
            QStringList definitions;
            QStringList names;
            QStringList marks;
            for (int i = 0; i < snapshot.columns.size(); ++i) {
                // value() yields an empty string past the end of declaredTypes, and such a column
                // is declared without a type.
                const QString type = snapshot.declaredTypes.value(i);
                definitions.append(quoteIdentifier(snapshot.columns[i]) +
                                   (type.isEmpty() ? QString() : u' ' + type));
                names.append(quoteIdentifier(snapshot.columns[i]));
                marks.append(QStringLiteral("?"));
            }
            const QString table = quoteIdentifier(kSnapshotTable);
            connection.execute(QStringLiteral("CREATE TABLE %1 (%2)")
                                   .arg(table, definitions.join(QStringLiteral(", "))));
            const QString insert =
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            // One prepared statement for every row: the snapshot may hold many thousands.
            db::Statement statement(*connection.handle(), insert);
            for (const QList<db::Value>& row : snapshot.rows) {
                // Resetting before each bind lets the same compiled INSERT run once per row.
                // Resetting a statement that has not yet run does nothing.
                sqlite3_reset(statement.get());
                statement.bind(row);
                statement.step();
            }
        }
        transaction.commit();
    }
    newFile.commit(kLockTimeoutMs);
}

std::unique_ptr<AtomicDatabaseFile>
Partnership::buildFromFile(const QString& file, const QString& pcPath, const QString& devicePath,
                           const QString& deviceRoot, const QString& sentFile,
                           const FileMarks& marks) {
    // The sent file is opened only long enough to check for the snapshot table, and closed before
    // its tables are copied.
    auto newFile = std::make_unique<AtomicDatabaseFile>(file);
    bool withSnapshot = false;
    {
        db::Connection sent;
        sent.open(sentFile);
        withSnapshot = hasTable(sent, kSnapshotTable);
    }
    // The copy runs before the transaction below is opened on the new file.
    if (withSnapshot)
        copyTables(*newFile, sentFile, {kSnapshotTable}, TextComparison::Exact);
    db::Connection& connection = newFile->connection();
    db::Transaction transaction(connection);
    writeRecordRow(connection, pcPath, devicePath, deviceRoot, QDateTime::currentDateTimeUtc());
    connection.execute(
        QStringLiteral("CREATE TABLE %1 (Name text PRIMARY KEY, Value text)").arg(kStateTable));
    const QString insert =
        QStringLiteral("INSERT INTO %1 (Name, Value) VALUES (?, ?)").arg(kStateTable);
    // Marks are stored as token:generation text (see FileMarker::toText). A missing mark writes no
    // row.
    if (marks.pc)
        connection.execute(insert, {QStringLiteral("PcMarker"), marks.pc->toText()});
    if (marks.handheld)
        connection.execute(insert, {QStringLiteral("HandheldMarker"), marks.handheld->toText()});
    // The count is taken from the copy just made. For example, a copied table of 120 rows stores
    // SnapshotRows "120", and a send without a snapshot stores "0".
    std::int64_t snapshotRows = 0;
    if (withSnapshot) {
        db::Statement count(
            *connection.handle(),
            QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(kSnapshotTable)));
        if (count.step())
            snapshotRows = count.column(0).toInteger().value_or(0);
    }
    connection.execute(insert, {QStringLiteral("SnapshotRows"), QString::number(snapshotRows)});
    transaction.commit();
    // Returned uncommitted. If the caller drops the file without commit, the target keeps its
    // earlier record.
    return newFile;
}

void Partnership::recordFromFile(const QString& file, const QString& pcPath,
                                 const QString& devicePath, const QString& deviceRoot,
                                 const QString& sentFile, const FileMarks& marks) {
    // The file exists only for this full expression, so it is committed and then destroyed before
    // the call returns.
    buildFromFile(file, pcPath, devicePath, deviceRoot, sentFile, marks)->commit(kLockTimeoutMs);
}

} // namespace syncservice
