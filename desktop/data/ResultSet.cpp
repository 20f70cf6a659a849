/*
 * Gives one cursor interface over two kinds of rows: the plain db::Recordset of an ordinary query,
 * or the groups built by GroupedRows from a SHAPE command's detail query. When grouped_ is set,
 * every read and move goes to the group index group_, and every write is refused. Otherwise each
 * call passes to rows_. The result set registers with its DataConnection for its whole lifetime.
 * open() always closes the previous rows first, so at most one of the two kinds is live.
 */
#include "desktop/data/ResultSet.h"

#include "desktop/data/DataConnection.h"
#include "desktop/data/ShapeCommand.h"
#include "platform/db/DbError.h"

#include <algorithm>

#include <sqlite3.h>

ResultSet::ResultSet(DataConnection& connection, QString commandText, db::CursorType cursor,
                     db::LockType lock)
    : connection_(connection), commandText_(std::move(commandText)), cursor_(cursor), lock_(lock) {
    // The connection holds this pointer until the destructor detaches it, so the connection must
    // outlive the result set.
    connection_.attach(this);
}

ResultSet::~ResultSet() {
    connection_.detach(this);
}

void ResultSet::open() {
    open(commandText_, {}, cursor_, lock_);
}

void ResultSet::open(const QString& sql, const QList<db::Value>& params, db::CursorType cursor,
                     db::LockType lock) {
    close();
    // The text is parsed before the connection is opened, so an unreadable SHAPE text throws
    // without opening it and leaves the result set closed.
    const std::optional<ShapeCommand> shape = ShapeCommand::parse(sql);
    connection_.ensureOpen();
    if (shape) {
        // The groups are read, never written back.
        auto detail = std::make_unique<db::Recordset>();
        detail->open(connection_.database(), shape->detailSql, params, cursor,
                     db::LockType::ReadOnly);
        // The grouped rows take ownership of the detail recordset, which is opened read-only
        // whatever lock was asked for.
        grouped_ = std::make_unique<GroupedRows>(std::move(detail), shape->groupColumns);
        childName_ = shape->childName;
        // Group 0 is the first group, or the end when there are no groups.
        group_ = 0;
    } else {
        rows_.open(connection_.database(), sql, params, cursor, lock);
    }
    // source_ changes only once opening has succeeded.
    source_ = sql;
}

void ResultSet::close() {
    rows_.close();
    grouped_.reset();
    childName_.clear();
    group_ = 0;
}

void ResultSet::requery() {
    checkOpen();
    if (grouped_) {
        grouped_->requery();
        // Requerying a grouped set starts again at the first group.
        group_ = 0;
    } else {
        rows_.requery();
    }
}

void ResultSet::checkOpen() const {
    if (!isOpen())
        throw db::DbError(SQLITE_MISUSE, QStringLiteral("The result set is not open."));
}

void ResultSet::checkPlain() const {
    checkOpen();
    // Any write on grouped rows fails with SQLITE_READONLY before the recordset is touched.
    if (grouped_)
        throw db::DbError(SQLITE_READONLY, QStringLiteral("Grouped rows cannot be written."));
}

ChildRows ResultSet::child(const QString& name) const {
    if (!grouped_ || name.compare(childName_, Qt::CaseInsensitive) != 0)
        throw db::DbError(SQLITE_RANGE,
                          QStringLiteral("The result set has no child rows \"%1\".").arg(name));
    // On an empty grouped set group_ is 0 and the group count is 0, so isEof() is true and this
    // throws.
    if (isEof() || isBof())
        throw db::DbError(SQLITE_NOTFOUND, QStringLiteral("There is no current row."));
    return grouped_->rows(group_);
}

int ResultSet::recordCount() const {
    return grouped_ ? grouped_->groupCount() : rows_.recordCount();
}

bool ResultSet::isEof() const {
    return grouped_ ? group_ >= grouped_->groupCount() : rows_.isEof();
}

bool ResultSet::isBof() const {
    return grouped_ ? group_ < 0 : rows_.isBof();
}

int ResultSet::position() const {
    return grouped_ ? group_ : rows_.position();
}

bool ResultSet::moveNext() {
    if (!grouped_)
        return rows_.moveNext();
    // From the last of 3 groups (index 2), this moves to 3, the end, and returns false.
    return !isEof() && moveTo(group_ + 1);
}

bool ResultSet::movePrevious() {
    if (!grouped_)
        return rows_.movePrevious();
    return !isBof() && moveTo(group_ - 1);
}

bool ResultSet::moveLast() {
    if (!grouped_)
        return rows_.moveLast();
    // With no groups the position stays where it was and false comes back.
    return grouped_->groupCount() > 0 && moveTo(grouped_->groupCount() - 1);
}

bool ResultSet::moveTo(int row) {
    if (!grouped_)
        return rows_.moveTo(row);
    // Positions are clamped to the range from -1 (before the first group) to the group count (past
    // the last). With 3 groups, moveTo(5) stands at 3, the end, and returns false; moveTo(-4)
    // stands at -1.
    group_ = std::clamp(row, -1, grouped_->groupCount());
    return !isEof() && !isBof();
}

int ResultSet::fieldCount() const {
    return grouped_ ? grouped_->keyCount() : rows_.fieldCount();
}

QString ResultSet::fieldName(int column) const {
    return grouped_ ? grouped_->keyName(column) : rows_.fieldName(column);
}

int ResultSet::fieldIndex(const QString& name) const {
    return grouped_ ? grouped_->keyIndex(name) : rows_.fieldIndex(name);
}

const db::Value& ResultSet::value(int column) const {
    if (!grouped_)
        return rows_.value(column);
    // Unlike a plain recordset, grouped rows check the current position here.
    if (isEof() || isBof())
        throw db::DbError(SQLITE_NOTFOUND, QStringLiteral("There is no current row."));
    return grouped_->key(group_, column);
}

const db::Value& ResultSet::value(const QString& name) const {
    const int column = fieldIndex(name);
    if (column < 0)
        throw db::DbError(SQLITE_RANGE, QStringLiteral("There is no column \"%1\".").arg(name));
    return value(column);
}

const db::Value& ResultSet::valueAt(int row, int column) const {
    checkOpen();
    if (!grouped_)
        return rows_.valueAt(row, column);
    // Grouped rows check the bounds themselves before reading a group's key.
    if (row < 0 || row >= grouped_->groupCount() || column < 0 || column >= grouped_->keyCount())
        throw db::DbError(SQLITE_RANGE, QStringLiteral("There is no row %1.").arg(row));
    return grouped_->key(row, column);
}

bool ResultSet::find(const FindCondition& condition, FindStart start) {
    checkOpen();
    const int column = fieldIndex(condition.column());
    if (column < 0)
        throw db::DbError(SQLITE_RANGE,
                          QStringLiteral("There is no column \"%1\".").arg(condition.column()));
    const int count = recordCount();
    // With CurrentRow the current row is tested too, so a repeated find stays on a match. From row
    // 3 of 10, rows 3 to 9 are tested; a position before the first row starts at 0.
    for (int row = start == FindStart::FirstRow ? 0 : std::max(position(), 0); row < count; ++row) {
        const db::Value& candidate =
            grouped_ ? grouped_->key(row, column) : rows_.valueAt(row, column);
        if (condition.matches(candidate))
            return moveTo(row);
    }
    // When nothing matches, the cursor moves to the count. For grouped rows the clamp makes that
    // the end; for plain rows the count is passed on to the recordset.
    moveTo(count);
    return false;
}

void ResultSet::setValue(int column, const db::Value& value) {
    checkPlain();
    rows_.setValue(column, value);
}

void ResultSet::setValue(const QString& name, const db::Value& value) {
    checkPlain();
    rows_.setValue(name, value);
}

void ResultSet::addNew() {
    checkPlain();
    rows_.addNew();
}

void ResultSet::update() {
    checkPlain();
    rows_.update();
}

void ResultSet::cancelUpdate() {
    // On grouped rows there is never a pending edit, so this does nothing rather than throw.
    if (!grouped_)
        rows_.cancelUpdate();
}

void ResultSet::deleteCurrent(const std::function<void()>& beforeRowLeaves) {
    checkPlain();
    rows_.deleteCurrent(beforeRowLeaves);
}
