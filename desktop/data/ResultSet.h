#pragma once

#include "desktop/data/ChildRows.h"
#include "desktop/data/FindCondition.h"
#include "desktop/data/GroupedRows.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QString>

#include <memory>

class DataConnection;

enum class FindStart { FirstRow, CurrentRow };

// The result set of a named command on a desktop connection. It opens with the command's own
// text and settings, or with any other text; a SHAPE text gives one row per group, with the
// group's columns and its detail rows under the child name, any other text the query's own
// rows. Opening opens the connection when it is closed.
class ResultSet {
  public:
    ResultSet(DataConnection& connection, QString commandText,
              db::CursorType cursor = db::CursorType::Keyset,
              db::LockType lock = db::LockType::Optimistic);
    ~ResultSet();
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    const QString& commandText() const { return commandText_; }
    // The text the result set was last opened with.
    const QString& source() const { return source_; }

    // Opens with the command's own text, cursor and lock type.
    void open();
    // Closes the result set if it is open and opens it with sql, its values bound to the `?`
    // placeholders. Throws db::DbError.
    void open(const QString& sql, const QList<db::Value>& params = {},
              db::CursorType cursor = db::CursorType::Keyset,
              db::LockType lock = db::LockType::Optimistic);
    bool isOpen() const { return rows_.isOpen() || grouped_ != nullptr; }
    void close();
    // Runs the text again; the cursor goes to the first row.
    void requery();

    bool isGrouped() const { return grouped_ != nullptr; }
    const QString& childName() const { return childName_; }
    // The detail rows of the current group. Throws db::DbError when the result set is not
    // grouped under that child name or has no current row.
    ChildRows child(const QString& name) const;

    int recordCount() const;
    bool isEof() const;
    bool isBof() const;
    int position() const;
    bool moveFirst() { return moveTo(0); }
    bool moveNext();
    bool movePrevious();
    bool moveLast();
    bool moveTo(int row);

    int fieldCount() const;
    QString fieldName(int column) const;
    // The column of that name, letter case ignored; -1 when there is none.
    int fieldIndex(const QString& name) const;
    // The value in the current row. Throws db::DbError when there is no current row or no
    // such column.
    const db::Value& value(int column) const;
    const db::Value& value(const QString& name) const;
    // The stored value of any row, wherever the cursor stands. Throws db::DbError when the row
    // or column does not exist.
    const db::Value& valueAt(int row, int column) const;

    // Moves to the first row that meets condition, searching from the first row or from the
    // current one. When none does, the result set stands at its end and false comes back.
    // Throws db::DbError when the column does not exist.
    bool find(const FindCondition& condition, FindStart start = FindStart::CurrentRow);

    // Writing, on a plain query over one table opened with a lock type other than read-only.
    bool isUpdatable() const { return !grouped_ && rows_.isUpdatable(); }
    bool isWritable(int column) const { return !grouped_ && rows_.isWritable(column); }
    void setValue(int column, const db::Value& value);
    void setValue(const QString& name, const db::Value& value);
    void addNew();
    void update();
    void cancelUpdate();
    // beforeRowLeaves: see db::Recordset::deleteCurrent.
    void deleteCurrent(const std::function<void()>& beforeRowLeaves = {});

  private:
    void checkOpen() const;
    void checkPlain() const;

    DataConnection& connection_;
    QString commandText_;
    db::CursorType cursor_;
    db::LockType lock_;
    QString source_;
    QString childName_;
    db::Recordset rows_;
    std::unique_ptr<GroupedRows> grouped_;
    int group_ = 0;
};
