/*
 * Reads every row of one statement through an Engine into memory when it opens, and keeps a cursor
 * that runs from -1 (before the first row) to the row count (after the last). When a writable lock
 * is asked for and the statement passes a text test, the engine's keyed() may rewrite it to read
 * each row's key first; then table_ and key_ are set, and these are what isUpdatable() checks.
 * Edits gather in pending_ by column until update() inserts or updates through the engine and
 * reloadCurrentRow() reads the stored row back. Moving the cursor drops pending edits and abandons
 * a row being added.
 */
#include "platform/db/Recordset.h"

#include "platform/db/DbError.h"
#include "platform/db/Engine.h"

#include <QRegularExpression>

#include <algorithm>

#include <sqlite3.h>

namespace db {

namespace {

// Doubles any double quote inside and wraps the whole in double quotes, so a"b becomes "a""b".
QString quoted(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Statements whose rows do not stand for one table row each cannot be written back.
bool mayBeWritable(const QString& sql) {
    // The test is on the text alone, so any listed word standing anywhere in the statement (a
    // column named total, say) keeps the record set read-only.
    static const QRegularExpression select(QStringLiteral(R"(^\s*SELECT\s)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression grouped(
        QStringLiteral(R"(\b(DISTINCT|GROUP\s+BY|UNION|INTERSECT|EXCEPT|count|max|min|sum|avg|)"
                       R"(total|group_concat)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return select.match(sql).hasMatch() && !grouped.match(sql).hasMatch();
}

const Value kNull;

} // namespace

Recordset::~Recordset() = default;

// The cursor type is not used: every cursor reads all rows at once.
void Recordset::open(Connection& connection, const QString& sql, const QList<Value>& params,
                     CursorType /*cursor*/, LockType lock) {
    // Closing first makes a reopened record set start from nothing.
    close();
    if (!connection.isOpen())
        throw DbError(SQLITE_MISUSE, QStringLiteral("The connection is not open."));
    engine_ = connection.engine();
    sql_ = connection.callerDialect(sql);
    params_ = params;
    runSql_ = sql_;
    hasRowid_ = false;
    table_.clear();
    key_.clear();
    // Even when the text test passes, keyed() may return nothing, and the record set then stays
    // read-only.
    if (lock != LockType::ReadOnly && mayBeWritable(sql_)) {
        if (const std::optional<KeyedStatement> keyed = engine_->keyed(sql_)) {
            runSql_ = keyed->sql;
            hasRowid_ = true;
            table_ = keyed->table;
            key_ = keyed->key;
        }
    }
    // open_ is set only after the read succeeds, so a failing statement leaves the record set
    // closed.
    readRows();
    open_ = true;
}

// With hasRowid_ the engine takes the leading key column off into keys, so names_ and rows_ never
// show it and rowids_ runs parallel to rows_. The cursor lands on row 0, which is already past the
// end when there are no rows.
void Recordset::readRows() {
    RowsRead read = engine_->read(runSql_, params_, hasRowid_);
    names_ = std::move(read.names);
    originColumns_ = std::move(read.originColumns);
    rows_ = std::move(read.rows);
    rowids_ = std::move(read.keys);
    pending_.clear();
    adding_ = false;
    current_ = 0;
}

QString Recordset::quotedTable() const {
    return quoted(table_);
}

void Recordset::close() {
    open_ = false;
    rows_.clear();
    rowids_.clear();
    pending_.clear();
    names_.clear();
    originColumns_.clear();
    adding_ = false;
    engine_.reset();
    current_ = 0;
}

void Recordset::requery() {
    if (!open_)
        throw DbError(SQLITE_MISUSE, QStringLiteral("The record set is not open."));
    readRows();
}

bool Recordset::moveFirst() { return moveTo(0); }

// At the end the cursor does not move and false comes back.
bool Recordset::moveNext() {
    if (!open_ || current_ >= int(rows_.size()))
        return false;
    return moveTo(current_ + 1);
}

bool Recordset::movePrevious() {
    if (!open_ || current_ < 0)
        return false;
    return moveTo(current_ - 1);
}

// With no rows this is false without touching the cursor.
bool Recordset::moveLast() { return !rows_.empty() && moveTo(int(rows_.size()) - 1); }

// The row is clamped to -1..count, so with 3 rows moveTo(7) leaves the cursor at 3 (past the end)
// and returns false.
bool Recordset::moveTo(int row) {
    if (!open_)
        return false;
    if (adding_)
        cancelUpdate();
    pending_.clear();
    current_ = std::clamp(row, -1, int(rows_.size()));
    return current_ >= 0 && current_ < int(rows_.size());
}

QString Recordset::fieldName(int column) const {
    if (!open_ || column < 0 || column >= names_.size())
        return {};
    return names_[column];
}

// The first match wins when two columns share a name.
int Recordset::fieldIndex(const QString& name) const {
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Recordset::checkCurrentRow() const {
    if (isEof() || isBof())
        throw DbError(SQLITE_NOTFOUND, QStringLiteral("There is no current row."));
}

void Recordset::checkColumn(int column) const {
    if (column < 0 || column >= names_.size())
        throw DbError(SQLITE_RANGE, QStringLiteral("There is no column %1.").arg(column));
}

// A pending edit hides the stored value, so setValue is seen here before update() writes it.
const Value& Recordset::value(int column) const {
    checkCurrentRow();
    checkColumn(column);
    if (const auto it = pending_.find(column); it != pending_.end())
        return it->second;
    return rows_[std::size_t(current_)][std::size_t(column)];
}

const Value& Recordset::value(const QString& name) const {
    const int column = fieldIndex(name);
    if (column < 0)
        throw DbError(SQLITE_RANGE, QStringLiteral("There is no column \"%1\".").arg(name));
    return value(column);
}

const Value& Recordset::valueAt(int row, int column) const {
    if (!open_ || row < 0 || row >= int(rows_.size()))
        throw DbError(SQLITE_RANGE, QStringLiteral("There is no row %1.").arg(row));
    checkColumn(column);
    return rows_[std::size_t(row)][std::size_t(column)];
}

// An empty origin means the column is an expression, or that the engine gave no origin for it.
void Recordset::checkWritable(int column) const {
    checkCurrentRow();
    checkColumn(column);
    if (!isUpdatable() || originColumns_[column].isEmpty())
        throw DbError(SQLITE_READONLY,
                      QStringLiteral("The column \"%1\" cannot be written.").arg(names_[column]));
}

// Unlike setValue, this needs no current row.
bool Recordset::isWritable(int column) const {
    return isUpdatable() && column >= 0 && column < originColumns_.size() &&
           !originColumns_[column].isEmpty();
}

void Recordset::setValue(int column, const Value& value) {
    checkWritable(column);
    pending_[column] = value;
}

void Recordset::setValue(const QString& name, const Value& value) {
    const int column = fieldIndex(name);
    if (column < 0)
        throw DbError(SQLITE_RANGE, QStringLiteral("There is no column \"%1\".").arg(name));
    setValue(column, value);
}

// The new row holds default Values and an empty key until update() inserts it; the cursor moves
// onto it.
void Recordset::addNew() {
    if (!open_ || !isUpdatable())
        throw DbError(SQLITE_READONLY, QStringLiteral("Rows cannot be added here."));
    if (adding_)
        cancelUpdate();
    pending_.clear();
    rows_.emplace_back(std::size_t(names_.size()));
    rowids_.emplace_back();
    current_ = int(rows_.size()) - 1;
    adding_ = true;
}

// pending_ is ordered by column number, so the names and values below line up. With pending {1: x,
// 3: 5} the update reads UPDATE "t" SET "a" = ?,"c" = ? WHERE key = ?, with x, 5 and the row's key
// bound in that order.
void Recordset::update() {
    checkCurrentRow();
    if (!isUpdatable())
        throw DbError(SQLITE_READONLY, QStringLiteral("The rows cannot be written."));
    QStringList columns;
    QList<Value> values;
    for (const auto& [column, value] : pending_) {
        columns.append(quoted(originColumns_[column]));
        values.append(value);
    }
    // A new row with no pending values still goes in; the engine chooses how to insert no columns.
    // The key it returns becomes this row's key.
    if (adding_) {
        rowids_[std::size_t(current_)] =
            engine_->insert(KeyedStatement{runSql_, table_, key_}, columns, values);
        adding_ = false;
    } else if (!columns.isEmpty()) {
        for (QString& column : columns)
            column += QStringLiteral(" = ?");
        values.append(rowids_[std::size_t(current_)]);
        // No row changed means no row has that key any more; the throw comes before pending_ is
        // cleared, so the edits are kept.
        if (engine_->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                 .arg(quotedTable(), columns.join(u','), key_),
                             values) == 0)
            throw DbError(SQLITE_NOTFOUND,
                          QStringLiteral("The row was deleted by another user or program."));
    }
    pending_.clear();
    reloadCurrentRow();
}

// Takes the stored form of the row back, so the record set shows what the table holds.
void Recordset::reloadCurrentRow() {
    // Expression columns are read as NULL so that each stored column keeps its position in the
    // row.
    QStringList columns;
    for (const QString& origin : originColumns_)
        columns.append(origin.isEmpty() ? QStringLiteral("NULL") : quoted(origin));
    if (columns.isEmpty())
        return;
    const RowsRead stored =
        engine_->read(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                          .arg(columns.join(u','), quotedTable(), key_),
                      {rowids_[std::size_t(current_)]}, false);
    // A row that can no longer be found keeps the values it has.
    if (stored.rows.empty())
        return;
    std::vector<Value>& row = rows_[std::size_t(current_)];
    for (int i = 0; i < int(row.size()); ++i)
        if (!originColumns_[i].isEmpty())
            row[std::size_t(i)] = stored.rows.front()[std::size_t(i)];
    // Expressions over the row (a line total, say) follow the written values: the statement
    // runs again and its row of the same rowid gives them. A row that the statement no longer
    // selects keeps them until the record set is read again.
    if (!originColumns_.contains(QString()))
        return;
    const RowsRead again = engine_->read(runSql_, params_, true);
    for (std::size_t at = 0; at < again.keys.size(); ++at) {
        if (again.keys[at] != rowids_[std::size_t(current_)])
            continue;
        for (int i = 0; i < int(row.size()); ++i)
            if (originColumns_[i].isEmpty())
                row[std::size_t(i)] = again.rows[at][std::size_t(i)];
        return;
    }
}

// Dropping a row being added leaves the cursor past the end.
void Recordset::cancelUpdate() {
    pending_.clear();
    if (adding_) {
        rows_.pop_back();
        rowids_.pop_back();
        adding_ = false;
        current_ = int(rows_.size());
    }
}

void Recordset::deleteCurrent(const std::function<void()>& beforeRowLeaves) {
    checkCurrentRow();
    if (!isUpdatable())
        throw DbError(SQLITE_READONLY, QStringLiteral("The rows cannot be deleted."));
    // A row being added is not in the table yet, so deleting it only drops it.
    if (adding_) {
        cancelUpdate();
        return;
    }
    engine_->execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quotedTable(), key_),
                     {rowids_[std::size_t(current_)]});
    // Here the row is still in rows_ at current_, so a model can still find it by that index.
    if (beforeRowLeaves)
        beforeRowLeaves();
    // current_ is left as it was, so it now points at the next row, or past the end after the
    // last.
    rows_.erase(rows_.begin() + current_);
    rowids_.erase(rowids_.begin() + current_);
    pending_.clear();
}

} // namespace db
