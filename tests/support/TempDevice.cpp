/*
 * Builds the files of a pretend handheld inside a temporary folder. Every handheld path is mapped
 * to a local path through device_, parent folders are made before anything is written, and each
 * database call opens and closes its own db::Connection.
 */
#include "tests/support/TempDevice.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// dir_ is declared before device_, so the temporary folder exists when device_ is built from its
// path.
TempDevice::TempDevice() : device_(dir_.path() + QStringLiteral("/device")) {
    QDir().mkpath(device_.root() + QStringLiteral("/Windows"));
}

void TempDevice::createDatabase(const QString& handheldPath, const QStringList& statements) const {
    const QString local = path(handheldPath);
    QDir().mkpath(QFileInfo(local).absolutePath());
    db::Connection::createDatabase(local, statements);
}

void TempDevice::storeRows(const QString& handheldPath, const QStringList& statements,
                           const QString& table, const QStringList& columns,
                           const QList<QList<db::Value>>& rows) const {
    createDatabase(handheldPath, statements);
    db::Connection connection;
    connection.open(path(handheldPath));
    db::Transaction transaction(connection);
    // One "?" per column: table Items with columns ID, Name gives INSERT INTO Items (ID, Name)
    // VALUES (?, ?), and each row's values bind in column order within the one transaction.
    const QStringList placeholders(columns.size(), QStringLiteral("?"));
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(QStringLiteral(", ")),
                                    placeholders.join(QStringLiteral(", ")));
    for (const QList<db::Value>& row : rows)
        connection.execute(insert, row);
    transaction.commit();
}

void TempDevice::writeFile(const QString& handheldPath, const QByteArray& bytes) const {
    const QString local = path(handheldPath);
    QDir().mkpath(QFileInfo(local).absolutePath());
    QFile file(local);
    // If the file cannot be opened, nothing is written and no error is reported.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QList<QStringList> TempDevice::query(const QString& handheldPath, const QString& sql,
                                     const QList<db::Value>& params) const {
    db::Connection connection;
    connection.open(path(handheldPath));
    db::Recordset rows;
    rows.open(connection, sql, params);
    QList<QStringList> result;
    // Each value is turned into text, so every row holds fieldCount strings; a query with no rows
    // gives an empty list.
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext()) {
        QStringList row;
        for (int i = 0; i < rows.fieldCount(); ++i)
            row.append(rows.value(i).toText());
        result.append(row);
    }
    return result;
}
