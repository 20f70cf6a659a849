#pragma once

#include "desktop/data/DataConnection.h"
#include "desktop/data/ResultSet.h"

#include <QList>
#include <QString>

// A window's own source of rows, as a data-bound grid has: a connection of its own (given the
// connection string of Connection1) and a statement that refresh() runs. Its rows can be
// written back when the statement reads one table.
class RowSource {
  public:
    RowSource();

    void setConnectionString(const QString& connectionString);
    const QString& connectionString() const { return connection_.connectionString(); }

    // The statement, its values bound to the `?` placeholders; refresh() runs it.
    void setRecordSource(QString sql, QList<db::Value> params = {});
    const QString& recordSource() const { return sql_; }
    const QList<db::Value>& recordSourceParams() const { return params_; }

    // Runs the statement, opening the connection when it is closed. Throws db::DbError.
    void refresh();

    // The source's own connection, on which its rows are written back.
    DataConnection& connection() { return connection_; }
    ResultSet& rows() { return rows_; }
    const ResultSet& rows() const { return rows_; }

  private:
    DataConnection connection_;
    ResultSet rows_;
    QString sql_;
    QList<db::Value> params_;
};
