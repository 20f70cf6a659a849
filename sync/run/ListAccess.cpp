/*
 * Picks the engine-specific access for a location, a server address or else a file path, and gives
 * the static helpers the same split: a server location is never missing, compares by its text, is
 * described as it stands and has a change signature, while a file goes through the file system.
 * commit and release end the transaction that a subclass's begin opened, with inTransaction_
 * telling release whether one is still open.
 */
#include "sync/run/ListAccess.h"

#include "platform/db/DbError.h"
#include "sync/run/FileListAccess.h"
#include "sync/run/ServerListAccess.h"

#include <QDir>
#include <QFileInfo>

namespace syncservice {

std::unique_ptr<ListAccess> ListAccess::open(const QString& location, int busyTimeoutMs) {
    if (db::Connection::isServerAddress(location))
        return std::make_unique<ServerListAccess>(location, busyTimeoutMs);
    return std::make_unique<FileListAccess>(location, busyTimeoutMs);
}

bool ListAccess::isMissing(const QString& location) {
    // A server location is never reported missing; whether it exists shows only when a connection
    // is tried.
    return !db::Connection::isServerAddress(location) && !QFileInfo(location).isFile();
}

bool ListAccess::sameList(const QString& first, const QString& second) {
    if (db::Connection::isServerAddress(first) || db::Connection::isServerAddress(second))
        return first == second;
    // Canonical paths resolve links and relative parts, so two spellings of one file compare
    // equal.
    return QFileInfo(first).canonicalFilePath() == QFileInfo(second).canonicalFilePath();
}

QString ListAccess::describe(const QString& location) {
    if (db::Connection::isServerAddress(location))
        return location;
    const QFileInfo info(location);
    return QStringLiteral("%1 in %2")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

QString ListAccess::changeSignature(const QString& location) {
    if (!db::Connection::isServerAddress(location))
        return {};
    try {
        // A connection of its own with a short busy timeout, closed when this returns.
        constexpr int kBusyTimeoutMs = 1000;
        ServerListAccess list(location, kBusyTimeoutMs);
        return QString::number(list.version());
    } catch (const db::DbError&) {
        // A run tells the user why; until the server answers again, nothing changes here.
        return QStringLiteral("unreachable");
    }
}

// If COMMIT throws, inTransaction_ stays set, so a later release still rolls back.
void ListAccess::commit() {
    connection_.execute(QStringLiteral("COMMIT"));
    inTransaction_ = false;
}

void ListAccess::release() {
    if (!inTransaction_)
        return;
    // Cleared before the rollback, so that a failing rollback leaves no open transaction recorded
    // and a second release does nothing.
    inTransaction_ = false;
    try {
        connection_.execute(QStringLiteral("ROLLBACK"));
    } catch (const db::DbError&) {
        // The engine rolls back on its own after a failed statement.
    }
}

} // namespace syncservice
