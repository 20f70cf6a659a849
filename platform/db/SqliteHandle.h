#pragma once

#include "platform/db/DbError.h"
#include "platform/db/Value.h"

#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Owns an open sqlite3 connection; shared by a Connection and the record sets opened on it so
// that neither outlives the engine object.
class SqliteHandle {
public:
    explicit SqliteHandle(sqlite3* db) : db_(db) {}
    ~SqliteHandle();
    SqliteHandle(const SqliteHandle&) = delete;
    SqliteHandle& operator=(const SqliteHandle&) = delete;

    sqlite3* get() const { return db_; }

    // The error for code, with the engine's message (naming the file when it is damaged).
    DbError error(int code) const;
    // Throws error(code).
    [[noreturn]] void fail(int code) const;
    void check(int code) const {
        if (code != 0)
            fail(code);
    }

private:
    sqlite3* db_;
};

// A prepared statement that is finalized when it goes out of scope.
class Statement {
public:
    Statement(const SqliteHandle& handle, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    bool isValid() const { return stmt_ != nullptr; }
    void bind(const QList<Value>& params);
    // Steps once; true while a row is available. Throws DbError on failure.
    bool step();
    Value column(int index) const;

private:
    const SqliteHandle& handle_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace db
