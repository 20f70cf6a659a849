/*
 * Declares the file engine, which shares one SqliteHandle with its owner and returns statements
 * from translate() unchanged.
 */
#pragma once

#include "platform/db/Engine.h"

#include <memory>

namespace db {

class SqliteHandle;

// A database file through SQLite. Rows are found again by the table's rowid.
class SqliteEngine : public Engine {
  public:
    // The engine holds a share of the handle, so the handle lives at least as long as the engine.
    explicit SqliteEngine(std::shared_ptr<SqliteHandle> handle) : handle_(std::move(handle)) {}

    QString translate(const QString& sql) override { return sql; }
    int execute(const QString& sql, const QList<Value>& params) override;
    std::optional<KeyedStatement> keyed(const QString& sql) override;
    RowsRead read(const QString& sql, const QList<Value>& params, bool keyFirst) override;
    Value insert(const KeyedStatement& target, const QStringList& columns,
                 const QList<Value>& values) override;
    QStringList columnsOf(const QString& table) override;
    bool isReadOnly() override;
    void setBusyTimeout(int milliseconds) override;
    std::int64_t lastInsertRowId() override;

    // The handle as shared, without taking a share of it.
    const std::shared_ptr<SqliteHandle>& handle() const { return handle_; }

  private:
    std::shared_ptr<SqliteHandle> handle_;
};

} // namespace db
