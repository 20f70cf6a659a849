#include "sync/run/TableAccess.h"

#include "platform/db/Connection.h"
#include "platform/db/SqliteHandle.h"
#include "sync/partnership/TableCopy.h"

#include <sqlite3.h>

#include <QUtf8StringView>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>

namespace syncservice::TableAccess {

namespace {

QString qualified(const QString& schema, const QString& table) {
    return quoteIdentifier(schema) + u'.' + quoteIdentifier(table);
}

// The columns of a "SELECT rowid, * ..." statement, without rows yet.
RowSet emptyRowsOf(db::Statement& statement) {
    sqlite3_stmt* raw = statement.get();
    RowSet rows;
    const int count = sqlite3_column_count(raw);
    for (int i = 1; i < count; ++i)
        rows.columns.append(QString::fromUtf8(sqlite3_column_name(raw, i)));
    return rows;
}

// The row the statement stands on, keyed by its rowid (the first column). Text is taken as
// the engine holds it (UTF-8), without the engine's conversion to UTF-16.
Row currentRow(db::Statement& statement) {
    sqlite3_stmt* raw = statement.get();
    const int count = sqlite3_column_count(raw);
    Row row;
    row.key = sqlite3_column_int64(raw, 0);
    row.values.reserve(std::size_t(count - 1));
    for (int i = 1; i < count; ++i) {
        const int type = sqlite3_column_type(raw, i);
        // Numbers and NULL straight from the engine, as db::Statement::column gives them.
        if (type == SQLITE_NULL) {
            row.values.emplace_back();
            continue;
        }
        if (type == SQLITE_INTEGER) {
            row.values.emplace_back(std::int64_t(sqlite3_column_int64(raw, i)));
            continue;
        }
        if (type == SQLITE_FLOAT) {
            row.values.emplace_back(sqlite3_column_double(raw, i));
            continue;
        }
        if (type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
            const int size = sqlite3_column_bytes(raw, i);
            if (QUtf8StringView(text, size).isValidUtf8()) {
                row.values.emplace_back(QString::fromUtf8(text, size));
                continue;
            }
        }
        // Bytes, or text that is not UTF-8.
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(raw, i)),
                               sqlite3_column_bytes(raw, i));
        row.notText.push_back(i - 1);
        row.values.push_back(
            QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex().toUpper())));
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
    // Put in rowid order here: the engine's sorter would copy each row into a record of its
    // own and take it apart again.
    db::Statement statement(*connection.handle(), QStringLiteral("SELECT rowid, * FROM %1 WHERE %2")
                                                      .arg(qualified(schema, table), condition));
    RowSet rows = emptyRowsOf(statement);
    rows.declaredTypes = declaredTypes(connection, schema, table);
    while (statement.step())
        rows.rows.push_back(currentRow(statement));
    const auto byKey = [](const Row& a, const Row& b) { return a.key < b.key; };
    if (!std::is_sorted(rows.rows.begin(), rows.rows.end(), byKey))
        std::sort(rows.rows.begin(), rows.rows.end(), byKey);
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

void stageNumbers(db::Connection& connection, const QString& table, const QString& column,
                  const std::vector<std::int64_t>& numbers) {
    connection.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY)")
                           .arg(table, column));
    connection.execute(QStringLiteral("DELETE FROM temp.%1").arg(table));
    // All by one statement from a list bound as one value: a statement per number costs more
    // than the statements that join them.
    QByteArray list = "[";
    list.reserve(qsizetype(numbers.size()) * 8 + 2);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            list += ',';
        list += QByteArray::number(qlonglong(numbers[i]));
    }
    list += ']';
    connection.execute(QStringLiteral("INSERT OR IGNORE INTO temp.%1 (%2) SELECT value FROM "
                                      "json_each(?)")
                           .arg(table, column),
                       {QString::fromLatin1(list)});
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

namespace {

// The column numbers a change writes, and their values in the same order.
std::pair<std::vector<int>, QList<db::Value>> columnsAndValues(const Change& change) {
    std::pair<std::vector<int>, QList<db::Value>> written;
    for (const auto& [column, value] : change.values) {
        written.first.push_back(column);
        written.second.append(value);
    }
    return written;
}

// Changes of one kind to one set of columns, carried out by one statement over a table of the
// connection's own that holds their keys and values: a list whose triggers log each write
// would otherwise copy every page a change touches to the statement journal once per change,
// and a list of large pages makes that many times the pages written.
class Batch {
  public:
    // slot: which of the batches open at once this is (each has a table of its own).
    Batch(db::Connection& connection, QString target, const QStringList& columnNames, int slot)
        : connection_(connection), target_(std::move(target)), columnNames_(columnNames),
          slot_(slot) {}

    // Whether the batch already changes the row (the statement would change it once).
    bool changes(const Change& change) const {
        return change.kind != Change::Kind::Insert && keys_.contains(change.key);
    }

    void add(const Change& change, std::vector<int> columns, QList<db::Value> values) {
        if (rows_ == 0) {
            kind_ = change.kind;
            columns_ = std::move(columns);
            start();
        }
        // New rows have no key yet.
        values.prepend(change.kind == Change::Kind::Insert ? db::Value() : db::Value(change.key));
        sqlite3_reset(insert_->get());
        insert_->bind(values);
        insert_->step();
        keys_.insert(change.key);
        ++rows_;
    }

    void flush() {
        if (rows_ == 0)
            return;
        connection_.execute(statement());
        rows_ = 0;
        keys_.clear();
        insert_.reset();
    }

  private:
    QString name() const {
        return QStringLiteral("SyncWrite%1_%2").arg(columns_.size()).arg(slot_);
    }
    QString values() const { return QStringLiteral("temp.") + name(); }

    void start() {
        // Each row found by its key whichever table the engine steps through.
        QStringList definitions = {QStringLiteral("Seq INTEGER PRIMARY KEY"),
                                   QStringLiteral("Key UNIQUE")};
        QStringList marks = {QStringLiteral("?")};
        QStringList names = {QStringLiteral("Key")};
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            definitions.append(QStringLiteral("V%1").arg(i));
            names.append(QStringLiteral("V%1").arg(i));
            marks.append(QStringLiteral("?"));
        }
        connection_.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2)")
                                .arg(name())
                                .arg(definitions.join(QStringLiteral(", "))));
        connection_.execute(QStringLiteral("DELETE FROM %1").arg(values()));
        insert_ = std::make_unique<db::Statement>(
            *connection_.handle(),
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(values(), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    }

    QString statement() const {
        QStringList names;
        QStringList sets;
        QStringList picked;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const QString name = quoteIdentifier(columnNames_[columns_[i]]);
            names.append(name);
            sets.append(QStringLiteral("%1 = v.V%2").arg(name).arg(i));
            picked.append(QStringLiteral("V%1").arg(i));
        }
        switch (kind_) {
        case Change::Kind::Delete:
            return QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT Key FROM %2)")
                .arg(target_, values());
        case Change::Kind::Update:
            return QStringLiteral("UPDATE %1 AS target SET %2 FROM %3 AS v WHERE target.rowid "
                                  "= v.Key")
                .arg(target_, sets.join(QStringLiteral(", ")), values());
        case Change::Kind::Insert:
            // In the order of the changes: new rows take their keys in that order.
            return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY Seq")
                .arg(target_, names.join(QStringLiteral(", ")), picked.join(QStringLiteral(", ")),
                     values());
        }
        return {};
    }

    db::Connection& connection_;
    const QString target_;
    const QStringList& columnNames_;
    const int slot_;
    Change::Kind kind_ = Change::Kind::Insert;
    std::vector<int> columns_;
    std::unique_ptr<db::Statement> insert_;
    std::unordered_set<std::int64_t> keys_;
    int rows_ = 0;
};

} // namespace

void writeChanges(db::Connection& connection, const QString& schema, const QString& table,
                  const TableChanges& changes) {
    const QString target = qualified(schema, table);
    // The batches of the kind of change at hand, by their columns. The kinds come one after the
    // other (deletes, updates, inserts); new rows take their keys in the order of the changes,
    // so a new row of other columns first writes those before it.
    std::map<std::vector<int>, std::unique_ptr<Batch>> open;
    std::optional<Change::Kind> kind;
    const auto flushAll = [&] {
        for (auto& [columns, batch] : open)
            batch->flush();
        open.clear();
    };
    for (const Change& change : changes.changes) {
        auto [columns, values] = columnsAndValues(change);
        if (change.kind != kind ||
            (change.kind == Change::Kind::Insert && !open.empty() && !open.contains(columns)))
            flushAll();
        kind = change.kind;
        std::unique_ptr<Batch>& batch = open[columns];
        if (!batch)
            batch = std::make_unique<Batch>(connection, target, changes.columns, int(open.size()));
        else if (batch->changes(change))
            batch->flush();
        batch->add(change, std::move(columns), std::move(values));
    }
    flushAll();
}

void writeChangesOneByOne(db::Connection& connection, const QString& schema, const QString& table,
                          const TableChanges& changes) {
    const QString target = qualified(schema, table);
    // One statement for each kind of change and set of columns, prepared once.
    std::map<std::pair<Change::Kind, std::vector<int>>, std::unique_ptr<db::Statement>> prepared;
    for (const Change& change : changes.changes) {
        auto [columns, values] = columnsAndValues(change);
        std::unique_ptr<db::Statement>& statement = prepared[{change.kind, columns}];
        if (!statement) {
            QStringList names;
            QStringList sets;
            QStringList marks;
            for (const int column : columns) {
                const QString name = quoteIdentifier(changes.columns[column]);
                names.append(name);
                sets.append(name + QStringLiteral(" = ?"));
                marks.append(QStringLiteral("?"));
            }
            const QString sql = change.kind == Change::Kind::Delete
                                    ? QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(target)
                                : change.kind == Change::Kind::Update
                                    ? QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                          .arg(target, sets.join(QStringLiteral(", ")))
                                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(target, names.join(QStringLiteral(", ")),
                                               marks.join(QStringLiteral(", ")));
            statement = std::make_unique<db::Statement>(*connection.handle(), sql);
        }
        if (change.kind == Change::Kind::Delete)
            values.clear();
        if (change.kind != Change::Kind::Insert)
            values.append(db::Value(change.key));
        sqlite3_reset(statement->get());
        statement->bind(values);
        statement->step();
    }
}

} // namespace syncservice::TableAccess
