#include "sync/run/TableAccess.h"

#include "platform/db/Connection.h"
#include "platform/db/SqliteHandle.h"
#include "sync/partnership/TableCopy.h"

#include <sqlite3.h>

#include <QUtf8StringView>

#include <map>
#include <memory>

namespace syncservice::TableAccess {

namespace {

QString qualified(const QString& schema, const QString& table) {
    return quoteIdentifier(schema) + u'.' + quoteIdentifier(table);
}

// A prepared statement run once per row.
class Prepared {
  public:
    Prepared(db::Connection& connection, const QString& sql)
        : statement_(*connection.handle(), sql) {}
    void run(const QList<db::Value>& values) {
        sqlite3_reset(statement_.get());
        statement_.bind(values);
        while (statement_.step()) {
        }
    }

  private:
    db::Statement statement_;
};

// The columns of a "SELECT rowid, * ..." statement, without rows yet.
RowSet emptyRowsOf(db::Statement& statement) {
    sqlite3_stmt* raw = statement.get();
    RowSet rows;
    const int count = sqlite3_column_count(raw);
    for (int i = 1; i < count; ++i)
        rows.columns.append(QString::fromUtf8(sqlite3_column_name(raw, i)));
    return rows;
}

bool isUtf8(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text == nullptr || QUtf8StringView(text, size).isValidUtf8();
}

// The row the statement stands on, keyed by its rowid (the first column).
Row currentRow(db::Statement& statement) {
    sqlite3_stmt* raw = statement.get();
    const int count = sqlite3_column_count(raw);
    Row row;
    row.key = sqlite3_column_int64(raw, 0);
    row.values.reserve(std::size_t(count - 1));
    for (int i = 1; i < count; ++i) {
        const int type = sqlite3_column_type(raw, i);
        if (type == SQLITE_BLOB || (type == SQLITE_TEXT && !isUtf8(raw, i))) {
            const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(raw, i)),
                                   sqlite3_column_bytes(raw, i));
            row.notText.push_back(i - 1);
            row.values.push_back(
                QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex().toUpper())));
        } else {
            row.values.push_back(statement.column(i));
        }
    }
    return row;
}

} // namespace

bool hasTable(db::Connection& connection, const QString& schema, const QString& table) {
    db::Statement statement(*connection.handle(),
                            QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = "
                                           "'table' AND name = ? COLLATE NOCASE")
                                .arg(quoteIdentifier(schema)));
    statement.bind({table});
    return statement.step() && statement.column(0).toInteger().value_or(0) > 0;
}

QStringList declaredTypes(db::Connection& connection, const QString& schema, const QString& table) {
    db::Statement statement(
        *connection.handle(),
        QStringLiteral("SELECT type FROM pragma_table_info(?, ?) ORDER BY cid"));
    statement.bind({table, schema});
    QStringList types;
    while (statement.step())
        types.append(statement.column(0).toText());
    return types;
}

RowSet readRows(db::Connection& connection, const QString& schema, const QString& table) {
    return readRowsWhere(connection, schema, table, QStringLiteral("1"));
}

RowSet readRowsWhere(db::Connection& connection, const QString& schema, const QString& table,
                     const QString& condition) {
    db::Statement statement(*connection.handle(),
                            QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 ORDER BY rowid")
                                .arg(qualified(schema, table), condition));
    RowSet rows = emptyRowsOf(statement);
    rows.declaredTypes = declaredTypes(connection, schema, table);
    while (statement.step())
        rows.rows.push_back(currentRow(statement));
    return rows;
}

RowSet readRowsByKey(db::Connection& connection, const QString& schema, const QString& table,
                     const std::vector<std::int64_t>& keys) {
    db::Statement statement(
        *connection.handle(),
        QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?").arg(qualified(schema, table)));
    RowSet rows = emptyRowsOf(statement);
    rows.declaredTypes = declaredTypes(connection, schema, table);
    rows.rows.reserve(keys.size());
    for (const std::int64_t key : keys) {
        sqlite3_reset(statement.get());
        statement.bind({key});
        if (statement.step())
            rows.rows.push_back(currentRow(statement));
    }
    return rows;
}

QStringList columnNames(db::Connection& connection, const QString& schema, const QString& table) {
    db::Statement statement(
        *connection.handle(),
        QStringLiteral("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid"));
    statement.bind({table, schema});
    QStringList names;
    while (statement.step())
        names.append(statement.column(0).toText());
    return names;
}

void addMissingColumns(db::Connection& connection, const QString& schema, const QString& table,
                       const QStringList& columns, const QStringList& types) {
    db::Statement existing(*connection.handle(),
                           QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"));
    existing.bind({table, schema});
    QStringList have;
    while (existing.step())
        have.append(existing.column(0).toText());
    for (int i = 0; i < columns.size(); ++i) {
        if (have.contains(columns[i], Qt::CaseInsensitive))
            continue;
        const QString type = types.value(i);
        connection.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2%3")
                               .arg(qualified(schema, table), quoteIdentifier(columns[i]),
                                    type.isEmpty() ? QString() : u' ' + type));
    }
}

void writeChanges(db::Connection& connection, const QString& schema, const QString& table,
                  const TableChanges& changes) {
    const QString target = qualified(schema, table);
    std::unique_ptr<Prepared> remove;
    // Updates and inserts touch different sets of columns; one statement per set.
    std::map<std::vector<int>, std::unique_ptr<Prepared>> updates;
    std::map<std::vector<int>, std::unique_ptr<Prepared>> inserts;

    for (const Change& change : changes.changes) {
        std::vector<int> columns;
        QList<db::Value> values;
        for (const auto& [column, value] : change.values) {
            columns.push_back(column);
            values.append(value);
        }
        switch (change.kind) {
        case Change::Kind::Delete:
            if (!remove)
                remove = std::make_unique<Prepared>(
                    connection, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(target));
            remove->run({change.key});
            break;
        case Change::Kind::Update: {
            auto& statement = updates[columns];
            if (!statement) {
                QStringList sets;
                for (const int column : columns)
                    sets.append(quoteIdentifier(changes.columns[column]) + QStringLiteral(" = ?"));
                statement = std::make_unique<Prepared>(
                    connection, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                    .arg(target, sets.join(QStringLiteral(", "))));
            }
            values.append(change.key);
            statement->run(values);
            break;
        }
        case Change::Kind::Insert: {
            auto& statement = inserts[columns];
            if (!statement) {
                QStringList names;
                QStringList marks;
                for (const int column : columns) {
                    names.append(quoteIdentifier(changes.columns[column]));
                    marks.append(QStringLiteral("?"));
                }
                statement = std::make_unique<Prepared>(
                    connection, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(target, names.join(QStringLiteral(", ")),
                                         marks.join(QStringLiteral(", "))));
            }
            statement->run(values);
            break;
        }
        }
    }
}

} // namespace syncservice::TableAccess
