#include "platform/db/Recordset.h"

#include "platform/db/DbError.h"
#include "platform/db/SqliteHandle.h"

#include <QRegularExpression>

#include <algorithm>

#include <sqlite3.h>

namespace db {

namespace {

QString quoted(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Statements whose rows do not stand for one table row each cannot be written back.
bool mayBeWritable(const QString& sql) {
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

void Recordset::open(Connection& connection, const QString& sql, const QList<Value>& params,
                     CursorType /*cursor*/, LockType lock) {
    close();
    if (!connection.isOpen())
        throw DbError(SQLITE_MISUSE, QStringLiteral("The connection is not open."));
    handle_ = connection.handle();
    sql_ = connection.translate(sql);
    params_ = params;
    runSql_ = sql_;
    hasRowid_ = false;
    table_.clear();
    if (lock != LockType::ReadOnly && mayBeWritable(sql_)) {
        static const QRegularExpression select(QStringLiteral(R"(^\s*SELECT\s)"),
                                               QRegularExpression::CaseInsensitiveOption);
        QString withRowid = sql_;
        withRowid.replace(select, QStringLiteral("SELECT _rowid_, "));
        if (sqlite3_stmt* probe = nullptr;
            sqlite3_prepare_v2(handle_->get(), withRowid.toUtf8().constData(), -1, &probe,
                               nullptr) == SQLITE_OK &&
            probe) {
            const char* table = sqlite3_column_table_name(probe, 0);
            bool oneTable = table != nullptr;
            for (int i = 1; oneTable && i < sqlite3_column_count(probe); ++i) {
                const char* other = sqlite3_column_table_name(probe, i);
                oneTable = other == nullptr || qstrcmp(other, table) == 0;
            }
            if (oneTable) {
                runSql_ = withRowid;
                hasRowid_ = true;
                table_ = QString::fromUtf8(table);
            }
            sqlite3_finalize(probe);
        } else {
            sqlite3_finalize(probe);
        }
    }
    readRows();
    open_ = true;
}

void Recordset::readRows() {
    Statement statement(*handle_, runSql_);
    statement.bind(params_);
    sqlite3_stmt* stmt = statement.get();
    const int first = hasRowid_ ? 1 : 0;
    const int columns = stmt ? sqlite3_column_count(stmt) - first : 0;
    names_.clear();
    originColumns_.clear();
    for (int i = 0; i < columns; ++i) {
        names_.append(QString::fromUtf8(sqlite3_column_name(stmt, i + first)));
        const char* origin = hasRowid_ ? sqlite3_column_origin_name(stmt, i + first) : nullptr;
        originColumns_.append(origin ? QString::fromUtf8(origin) : QString());
    }
    rows_.clear();
    rowids_.clear();
    pending_.clear();
    adding_ = false;
    while (statement.step()) {
        if (hasRowid_)
            rowids_.push_back(sqlite3_column_int64(stmt, 0));
        std::vector<Value> row;
        row.reserve(std::size_t(columns));
        for (int i = 0; i < columns; ++i)
            row.push_back(statement.column(i + first));
        rows_.push_back(std::move(row));
    }
    current_ = 0;
}

void Recordset::close() {
    open_ = false;
    rows_.clear();
    rowids_.clear();
    pending_.clear();
    names_.clear();
    originColumns_.clear();
    adding_ = false;
    handle_.reset();
    current_ = 0;
}

void Recordset::requery() {
    if (!open_)
        throw DbError(SQLITE_MISUSE, QStringLiteral("The record set is not open."));
    readRows();
}

bool Recordset::moveFirst() { return moveTo(0); }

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

bool Recordset::moveLast() { return !rows_.empty() && moveTo(int(rows_.size()) - 1); }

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

void Recordset::checkWritable(int column) const {
    checkCurrentRow();
    checkColumn(column);
    if (!isUpdatable() || originColumns_[column].isEmpty())
        throw DbError(SQLITE_READONLY,
                      QStringLiteral("The column \"%1\" cannot be written.").arg(names_[column]));
}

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

void Recordset::addNew() {
    if (!open_ || !isUpdatable())
        throw DbError(SQLITE_READONLY, QStringLiteral("Rows cannot be added here."));
    if (adding_)
        cancelUpdate();
    pending_.clear();
    rows_.emplace_back(std::size_t(names_.size()));
    rowids_.push_back(0);
    current_ = int(rows_.size()) - 1;
    adding_ = true;
}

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
    if (adding_) {
        QString sql = QStringLiteral("INSERT INTO %1 ").arg(quoted(table_));
        if (columns.isEmpty()) {
            sql += QStringLiteral("DEFAULT VALUES");
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < columns.size(); ++i)
                marks.append(QStringLiteral("?"));
            sql += QStringLiteral("(%1) VALUES (%2)").arg(columns.join(u','), marks.join(u','));
        }
        Statement insert(*handle_, sql);
        insert.bind(values);
        insert.step();
        rowids_[std::size_t(current_)] = sqlite3_last_insert_rowid(handle_->get());
        adding_ = false;
    } else if (!columns.isEmpty()) {
        for (QString& column : columns)
            column += QStringLiteral(" = ?");
        Statement write(*handle_, QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?")
                                      .arg(quoted(table_), columns.join(u',')));
        values.append(Value(rowids_[std::size_t(current_)]));
        write.bind(values);
        write.step();
        if (sqlite3_changes(handle_->get()) == 0)
            throw DbError(SQLITE_NOTFOUND,
                          QStringLiteral("The row was deleted by another user or program."));
    }
    pending_.clear();
    reloadCurrentRow();
}

// Takes the stored form of the row back, so the record set shows what the table holds.
void Recordset::reloadCurrentRow() {
    QStringList columns;
    for (const QString& origin : originColumns_)
        columns.append(origin.isEmpty() ? QStringLiteral("NULL") : quoted(origin));
    if (columns.isEmpty())
        return;
    Statement read(*handle_, QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?")
                                 .arg(columns.join(u','), quoted(table_)));
    read.bind({Value(rowids_[std::size_t(current_)])});
    if (!read.step())
        return;
    std::vector<Value>& row = rows_[std::size_t(current_)];
    for (int i = 0; i < int(row.size()); ++i)
        if (!originColumns_[i].isEmpty())
            row[std::size_t(i)] = read.column(i);
    // Expressions over the row (a line total, say) follow the written values: the statement
    // runs again and its row of the same rowid gives them. A row that the statement no longer
    // selects keeps them until the record set is read again.
    if (!originColumns_.contains(QString()))
        return;
    Statement again(*handle_, runSql_);
    again.bind(params_);
    while (again.step()) {
        if (sqlite3_column_int64(again.get(), 0) != rowids_[std::size_t(current_)])
            continue;
        for (int i = 0; i < int(row.size()); ++i)
            if (originColumns_[i].isEmpty())
                row[std::size_t(i)] = again.column(i + 1);
        return;
    }
}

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
    if (adding_) {
        cancelUpdate();
        return;
    }
    Statement erase(*handle_, QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(quoted(table_)));
    erase.bind({Value(rowids_[std::size_t(current_)])});
    erase.step();
    if (beforeRowLeaves)
        beforeRowLeaves();
    rows_.erase(rows_.begin() + current_);
    rowids_.erase(rowids_.begin() + current_);
    pending_.clear();
}

} // namespace db
