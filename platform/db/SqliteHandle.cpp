#include "platform/db/SqliteHandle.h"

#include "platform/db/DbError.h"

#include "platform/db/SqliteLibrary.h"

namespace db {

SqliteHandle::~SqliteHandle() {
    sqlite().close_v2(db_);
}

DbError SqliteHandle::error(int code) const {
    const QString message = QString::fromUtf8(sqlite().errmsg(db_));
    // A damaged file is found in the middle of any statement: the message says which file,
    // since the user has to put it right.
    if ((code & 0xff) == SQLITE_CORRUPT) {
        const char* file = sqlite().db_filename(db_, "main");
        if (file && *file)
            return DbError(code, QStringLiteral("The database file \"%1\" is damaged (%2).")
                                     .arg(QString::fromUtf8(file), message));
    }
    return DbError(code, message);
}

void SqliteHandle::fail(int code) const {
    throw error(code);
}

Statement::Statement(const SqliteHandle& handle, const QString& sql) : handle_(handle) {
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    const int rc =
        sqlite().prepare_v2(handle.get(), text.constData(), int(text.size()), &stmt_, &tail);
    if (rc != SQLITE_OK) {
        sqlite().finalize(stmt_);
        stmt_ = nullptr;
        handle.fail(rc);
    }
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
        sqlite().finalize(stmt_);
        stmt_ = nullptr;
        throw DbError(SQLITE_MISUSE, QStringLiteral("Only one statement may be run at a time"));
    }
}

Statement::~Statement() {
    sqlite().finalize(stmt_);
}

void Statement::bind(const QList<Value>& params) {
    if (!stmt_)
        return;
    if (params.size() != sqlite().bind_parameter_count(stmt_))
        throw DbError(SQLITE_RANGE, QStringLiteral("The statement takes %1 values, %2 given")
                                        .arg(sqlite().bind_parameter_count(stmt_))
                                        .arg(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const Value& v = params[i];
        int rc = SQLITE_OK;
        switch (v.type()) {
        case Value::Type::Null:
            rc = sqlite().bind_null(stmt_, i + 1);
            break;
        case Value::Type::Integer:
            rc = sqlite().bind_int64(stmt_, i + 1, *v.toInteger());
            break;
        case Value::Type::Real:
            rc = sqlite().bind_double(stmt_, i + 1, *v.toReal());
            break;
        case Value::Type::Text: {
            const QString text = v.toText();
            rc = sqlite().bind_text16(stmt_, i + 1, text.utf16(), int(text.size() * 2),
                                     SQLITE_TRANSIENT);
            break;
        }
        }
        handle_.check(rc);
    }
}

namespace {

// A statement that writes and returns no rows, about to run outside a transaction. Run alone,
// it would start with a read lock and, finding another program writing when that lock must
// grow, be refused at once (the engine cannot wait there without risking a deadlock); in a
// transaction of its own that takes the write lock as it starts (BEGIN IMMEDIATE), it waits
// the busy timeout like any other writer.
bool needsOwnTransaction(sqlite3_stmt* statement) {
    sqlite3* db = sqlite().db_handle(statement);
    if (sqlite().stmt_busy(statement) || !sqlite().get_autocommit(db) ||
        sqlite().stmt_readonly(statement) || sqlite().column_count(statement) > 0)
        return false;
    // Transaction control itself, and settings of the connection or the file that may not
    // run inside a transaction.
    const QByteArray sql = QByteArray(sqlite().sql(statement)).trimmed().toUpper();
    for (const char* keyword :
         {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE", "PRAGMA", "VACUUM"})
        if (sql.startsWith(keyword))
            return false;
    return true;
}

} // namespace

bool Statement::step() {
    if (!stmt_)
        return false;
    if (needsOwnTransaction(stmt_)) {
        sqlite3* db = handle_.get();
        handle_.check(sqlite().exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        int rc = sqlite().step(stmt_);
        if (rc == SQLITE_DONE)
            rc = sqlite().exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return false;
        // The engine's message, before the rollback replaces it.
        const DbError error = handle_.error(rc);
        sqlite().reset(stmt_);
        sqlite().exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw error;
    }
    const int rc = sqlite().step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    handle_.fail(rc);
}

Value Statement::column(int index) const {
    switch (sqlite().column_type(stmt_, index)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return Value(static_cast<std::int64_t>(sqlite().column_int64(stmt_, index)));
    case SQLITE_FLOAT:
        return Value(sqlite().column_double(stmt_, index));
    default: {
        const void* text = sqlite().column_text16(stmt_, index);
        const int bytes = sqlite().column_bytes16(stmt_, index);
        return Value(QString(reinterpret_cast<const QChar*>(text), bytes / 2));
    }
    }
}

} // namespace db
