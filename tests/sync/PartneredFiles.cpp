/*
 * Sets up a PC shopping list and a device folder under dir_, drives sends and sync runs against
 * them, and reads the results back. The PC list is either a local database file or, with the
 * server engine, a PgTestDatabase whose address stands in place of the file path. For that reason
 * every PC access goes through pcPath. Each helper opens its own connection per call. listState
 * gives a fingerprint that lets a test tell whether a list was rewritten.
 */
#include "tests/sync/PartneredFiles.h"

#include "desktop/data/PcShoppingListTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "sync/filter/FilterTransfer.h"
#include "sync/run/SyncRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <string>

PartneredFiles::PartneredFiles(const QList<QList<db::Value>>& rows, DbEngine engine) {
    // Creates the pc folder and the device's Windows folder, under which send places its target
    // file.
    QDir().mkpath(dir_.filePath(QStringLiteral("pc")));
    QDir().mkpath(deviceRoot() + QStringLiteral("/Windows"));
    db::Connection pc;
    // With the server engine only the table is created in the test database; otherwise a whole
    // empty database file is made first and then opened.
    if (engine == DbEngine::Server) {
        server_ = std::make_unique<PgTestDatabase>();
        pc.open(pcPath());
        PcShoppingListTable::createTable(pc);
    } else {
        PcShoppingListTable::createEmptyDatabase(pcPath());
        pc.open(pcPath());
    }
    // One transaction: thousands of rows written one commit each would take minutes.
    db::Transaction transaction(pc);
    // Each row supplies the first six columns, ID through Price, in that order; the last four
    // columns get the same fixed values in every row.
    for (const QList<db::Value>& row : rows)
        pc.execute(
            QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store, checked, "
                           "Price, UnitOfPurchase, Dept, DeptOrder, Coupon) "
                           "VALUES (?, ?, ?, ?, ?, ?, 'pkg', 'Dairy', 0, 0)"),
            row);
    transaction.commit();
}

QString PartneredFiles::pcPath() const {
    return server_ ? server_->address() : dir_.filePath(QStringLiteral("pc/slist40.mdb"));
}

void PartneredFiles::setServerReachable(bool reachable) const {
    // Only the server engine has a reachability switch, so calling this on a file-based list is
    // treated as a test error.
    if (!server_)
        throw std::logic_error("the PC list is a file, not on the server");
    server_->setReachable(reachable);
}

QList<QList<db::Value>> PartneredFiles::defaultRows() {
    // Three rows of ID, name, quantity, store, checked and price, matching the six placeholders
    // the constructor fills.
    return {{1, "Milk", 2, "Safeway", 0, 1.5},
            {2, "Bread", 0, "Safeway", 0, 2.25},
            {3, "Eggs", 1, "Kroger", 0, 3.5}};
}

void PartneredFiles::send() {
    const syncservice::FilterTransfer filter(platform::DeviceFolder(deviceRoot()),
                                             partnershipFile(), 5000);
    const std::uint32_t status = filter.desktopToDevice(
        {pcPath(), QString(), true, true, QStringLiteral("\\Windows\\shoplistdata.cdb")});
    // Any nonzero status becomes an exception carrying the number, so a test stops at a failed
    // send instead of checking stale files.
    if (status != 0)
        throw std::runtime_error("the send with synchronization failed: " + std::to_string(status));
}

syncservice::SyncOutcome PartneredFiles::sync(int busyTimeoutMs) const {
    return syncservice::SyncRun({partnershipFile(), logFile(), deviceRoot(), busyTimeoutMs}).run();
}

int PartneredFiles::execute(const QString& path, const QString& sql,
                            const QList<db::Value>& params) const {
    db::Connection connection;
    connection.open(path);
    // Takes the write lock first, so that a sync holding it makes this edit wait rather than
    // fail at once (a read lock waiting to become a write lock would be refused).
    db::Transaction transaction(connection);
    const int changed = connection.execute(sql, params);
    transaction.commit();
    return changed;
}

QStringList PartneredFiles::query(const QString& path, const QString& sql) const {
    db::Connection connection;
    connection.open(path);
    db::Recordset rows;
    rows.open(connection, sql);
    QStringList result;
    // Every field of every row is turned into text and joined with commas, in the order the query
    // returns them.
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext()) {
        QStringList fields;
        for (int i = 0; i < rows.fieldCount(); ++i)
            fields.append(rows.value(i).toText());
        result.append(fields.join(u','));
    }
    return result;
}

QStringList PartneredFiles::rows(const QString& path) const {
    return query(path, QStringLiteral("SELECT ID, ItemName, QtyToBuy, Store, Checked, Price FROM "
                                      "ShoppingLists ORDER BY ID"));
}

bool PartneredFiles::hasTable(const QString& path, const QString& table) const {
    db::Connection connection;
    connection.open(path);
    // A table counts as present when columnsOf returns any columns for it.
    return !connection.columnsOf(table).isEmpty();
}

QString PartneredFiles::listState(const QString& path) const {
    // The server list has no file to hash, so its state is the rowid:xmin pairs of each present
    // table. PostgreSQL's xmin changes whenever a row is rewritten, and inserts or deletes change
    // the rowid list. Equal strings therefore mean no row was written.
    if (server_ && path == pcPath()) {
        QString state;
        for (const QString& table : {QStringLiteral("ShoppingLists"), QStringLiteral("SyncMarker"),
                                     QStringLiteral("SyncLogGeneration")})
            if (hasTable(path, table))
                for (const QStringList& row : server_->query(
                         QStringLiteral("SELECT rowid, xmin FROM \"%1\" ORDER BY rowid").arg(table)))
                    state += row.join(u':') + u' ';
        return state;
    }
    QFile file(path);
    // A file that cannot be opened reads as "missing", so an absent list never compares equal to
    // an existing one.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("missing");
    // The content hash is paired with the modification time in milliseconds, so a rewrite is seen
    // even when the bytes come out the same.
    return QString::fromLatin1(
               QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()) +
           QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
}
