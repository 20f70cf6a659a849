#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace db {

class Engine;

enum class CursorType { ForwardOnly = 0, Keyset = 1 };
enum class LockType { ReadOnly = 1, Pessimistic = 2, Optimistic = 3 };

// The rows of one statement with a current-row cursor. The rows are read when the record set
// opens, so the row count is known for every cursor type. A record set over a single table
// opened with a lock type other than read-only can write its current row back (found again
// by the table's row key: the rowid of a file, the hidden key or primary key on a server),
// add rows and delete rows.
class Recordset {
public:
    Recordset() = default;
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Runs sql with params bound; a statement that returns no rows (ALTER TABLE, say) leaves
    // an open, empty record set. Throws DbError when the statement fails.
    void open(Connection& connection, const QString& sql, const QList<Value>& params = {},
              CursorType cursor = CursorType::ForwardOnly, LockType lock = LockType::ReadOnly);
    bool isOpen() const { return open_; }
    void close();
    // Runs the statement again with the same values; the cursor goes to the first row.
    void requery();

    bool isEof() const { return !open_ || current_ >= int(rows_.size()); }
    bool isBof() const { return !open_ || current_ < 0; }
    int recordCount() const { return open_ ? int(rows_.size()) : -1; }
    int position() const { return current_; }
    bool moveFirst();
    bool moveNext();
    bool movePrevious();
    bool moveLast();
    bool moveTo(int row);

    int fieldCount() const { return open_ ? int(names_.size()) : -1; }
    QString fieldName(int column) const;
    // The column of that name, letter case ignored; -1 when there is none.
    int fieldIndex(const QString& name) const;
    // The value in the current row. Throws DbError when there is no current row or no such
    // column.
    const Value& value(int column) const;
    const Value& value(const QString& name) const;
    // The stored value of any row read by the statement, whatever the cursor (changes not yet
    // written are not seen). Throws DbError when the row or column does not exist.
    const Value& valueAt(int row, int column) const;

    bool isUpdatable() const { return !table_.isEmpty(); }
    // True when the column stands for a column of the table (not an expression) and the record
    // set can write.
    bool isWritable(int column) const;
    // Changes a value of the current row (or of the row being added); update() writes it.
    void setValue(int column, const Value& value);
    void setValue(const QString& name, const Value& value);
    // Starts a new row after the last one; update() inserts it into the table.
    void addNew();
    // Writes the changed values of the current row, or inserts the row being added. The
    // cursor stays on that row. Throws DbError when the row is gone or the write fails.
    void update();
    void cancelUpdate();
    // Deletes the current row from the table; the cursor moves to the row after it.
    // beforeRowLeaves runs once the table row is gone, just before the record set drops it
    // (a model announces the removal there).
    void deleteCurrent(const std::function<void()>& beforeRowLeaves = {});

private:
    void checkCurrentRow() const;
    void checkColumn(int column) const;
    void checkWritable(int column) const;
    void readRows();
    void reloadCurrentRow();

    QString quotedTable() const;

    std::shared_ptr<Engine> engine_;
    QString sql_;
    QString runSql_;
    QList<Value> params_;
    bool open_ = false;
    bool hasRowid_ = false;
    QString table_;
    QString key_;
    QStringList names_;
    QStringList originColumns_;
    std::vector<std::vector<Value>> rows_;
    std::vector<Value> rowids_;
    std::map<int, Value> pending_;
    bool adding_ = false;
    int current_ = 0;
};

} // namespace db
