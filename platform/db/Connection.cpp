/*
 * Opens a Connection on either a database file, through the SQLite library, or a server address,
 * through the program's server engine module, and keeps the result as one shared Engine that the
 * other methods forward to. A file must exist and be a regular file. It is opened read-only when
 * it may not be written, and it is probed with a query so that a file that is not a database fails
 * at open. Statement text passes first through callerDialect, which rewrites the Access form, and
 * then on to the engine. createDatabase works apart from any open connection: it makes a new file
 * and fills it in one transaction.
 */
#include "platform/db/Connection.h"

#include "platform/db/DbError.h"
#include "platform/db/ServerAddress.h"
#include "platform/db/ServerEngineModule.h"
#include "platform/db/SqliteEngine.h"
#include "platform/db/SqliteHandle.h"
#include "platform/db/SqliteLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace db {

namespace {

// The lock wait set on every handle openHandle makes: five seconds before a statement blocked by
// another program's lock fails.
constexpr int kDefaultBusyTimeoutMs = 5000;

// Absolute paths never read as "file:" URIs, whatever the engine's URI setting.
QByteArray enginePath(const QString& path) {
    return QFile::encodeName(QFileInfo(path).absoluteFilePath());
}

std::shared_ptr<SqliteHandle> openHandle(const QString& path, int flags) {
    sqlite3* raw = nullptr;
    // A connection is used by one thread at a time (threads that work at once each have a
    // connection of their own), so the engine need not lock it around every call.
    const int rc =
        sqlite().open_v2(enginePath(path).constData(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // The handle is wrapped before its result is checked, because the engine can hand back a
    // handle even when opening fails. That handle is then held by the wrapper when check throws.
    auto handle = std::make_shared<SqliteHandle>(raw);
    handle->check(rc);
    // Extended result codes make the codes checked later carry the finer reason, not only the
    // primary code.
    sqlite().extended_result_codes(raw, 1);
    sqlite().busy_timeout(raw, kDefaultBusyTimeoutMs);
    return handle;
}

} // namespace

Connection::Connection(Dialect dialect) : dialect_(dialect) {}

Connection::~Connection() = default;

bool Connection::isServerAddress(const QString& text) {
    return text.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

bool Connection::addressHoldsPassword(const QString& address) {
    return ServerEngineModule::programModule().holdsPassword(address);
}

QString Connection::shownAddress(const QString& path) {
    return isServerAddress(path) ? ServerAddress::withoutPassword(path) : path;
}

void Connection::open(const QString& path) {
    // Closing first means a failed open leaves the connection closed rather than still on its
    // former database.
    close();
    if (isServerAddress(path)) {
        // path_ is set only after the module's open returns, so a server that throws leaves the
        // connection closed.
        engine_ = ServerEngineModule::programModule().open(path);
        path_ = path;
        return;
    }
    const QFileInfo info(path);
    if (!info.exists())
        throw DbError(SQLITE_CANTOPEN,
                      QStringLiteral("The database file \"%1\" does not exist.").arg(path));
    if (!info.isFile())
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("\"%1\" is not a database file.").arg(path));
    // A file marked read-only stays unwritten even for a user (root) the system would let
    // write it.
    const bool readOnly = !(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable();
    // Both the owner's write bit and the process's own write access are needed. For example, mode
    // 0444 opens read-only even for root, and a 0644 file owned by someone else opens read-only
    // too.
    auto handle = openHandle(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    // The engine reads the header lazily; ask it now so a file that is not a database
    // fails here rather than in the first statement.
    Statement probe(*handle, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    probe.step();
    // path_ and engine_ are set only after the probe succeeds, so a throwing probe leaves the
    // connection closed and drops the local handle.
    path_ = path;
    engine_ = std::make_shared<SqliteEngine>(std::move(handle));
}

bool Connection::isOpen() const {
    return engine_ != nullptr;
}

void Connection::close() {
    engine_.reset();
    path_.clear();
}

Engine& Connection::openEngine() const {
    if (!engine_)
        throw DbError(SQLITE_MISUSE, QStringLiteral("The connection is not open."));
    return *engine_;
}

std::shared_ptr<SqliteHandle> Connection::handle() const {
    // Only the file engine has a handle; a server engine fails the cast and gets the DbError
    // below.
    const auto* file = dynamic_cast<const SqliteEngine*>(&openEngine());
    if (!file)
        throw DbError(SQLITE_MISUSE, QStringLiteral("This works on database files only."));
    return file->handle();
}

bool Connection::isReadOnly() const {
    // A closed connection reports that it is not read-only.
    return engine_ && engine_->isReadOnly();
}

QStringList Connection::columnsOf(const QString& table) const {
    return openEngine().columnsOf(table);
}

QString Connection::translate(const QString& sql) const {
    const QString text = callerDialect(sql);
    // On a closed connection only the caller-dialect rewrite is applied.
    return engine_ ? engine_->translate(text) : text;
}

QString Connection::callerDialect(const QString& sql) const {
    if (dialect_ == Dialect::Access) {
        // The pattern is anchored at the start, so only a leading DELETE * is rewritten. For
        // example, "  delete * from t where x=1" becomes "DELETE FROM t where x=1", with the
        // leading blanks consumed by the match. Static, so it is compiled once.
        static const QRegularExpression deleteStar(QStringLiteral(R"(^\s*DELETE\s+\*\s+FROM\b)"),
                                                   QRegularExpression::CaseInsensitiveOption);
        QString text = sql;
        return text.replace(deleteStar, QStringLiteral("DELETE FROM"));
    }
    return sql;
}

int Connection::execute(const QString& sql, const QList<Value>& params) {
    // The engine receives the caller-dialect text; any rewrite into its own dialect is the
    // engine's.
    return openEngine().execute(callerDialect(sql), params);
}

void Connection::setBusyTimeout(int milliseconds) {
    if (engine_)
        engine_->setBusyTimeout(milliseconds);
}

std::int64_t Connection::lastInsertRowId() const {
    return engine_ ? engine_->lastInsertRowId() : 0;
}

void Connection::announceChanges(const QString& table, const QString& channel) {
    openEngine().announceChanges(table, channel);
}

std::int64_t Connection::sessionId() const {
    return engine_ ? engine_->sessionId() : 0;
}

void Connection::createDatabase(const QString& path, const QStringList& statements) {
    // An existing path is refused before anything is opened, so the removal in the handler below
    // aims only at a file this call set out to create.
    if (QFileInfo::exists(path))
        throw DbError(SQLITE_CANTOPEN,
                      QStringLiteral("\"%1\" already exists; it is left untouched.").arg(path));
    try {
        auto handle = openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // One transaction around every statement makes the file all or nothing: a failing
        // statement throws before COMMIT is reached.
        Statement begin(*handle, QStringLiteral("BEGIN"));
        begin.step();
        for (const QString& sql : statements) {
            Statement statement(*handle, sql);
            // Each statement is stepped until it yields no more rows, so one that returns rows
            // still runs to its end.
            while (statement.step()) {
            }
        }
        Statement commit(*handle, QStringLiteral("COMMIT"));
        commit.step();
    } catch (const DbError&) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        throw;
    }
}

} // namespace db
