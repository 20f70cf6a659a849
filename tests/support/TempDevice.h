#pragma once

#include "platform/db/Value.h"
#include "tests/support/QtPrinters.h"
#include "platform/device/DeviceFolder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A device folder of its own for one test, with helpers to make and read its files.
class TempDevice {
public:
    TempDevice();

    const platform::DeviceFolder& device() const { return device_; }
    QString root() const { return dir_.path(); }
    // The local path of a handheld path.
    QString path(const QString& handheldPath) const { return device_.localPath(handheldPath); }

    // Creates a database file at the handheld path with the given statements.
    void createDatabase(const QString& handheldPath, const QStringList& statements) const;
    // Creates a database file at the handheld path with the given statements and stores the
    // rows in the table, each row's values in the order of the columns, all in one transaction.
    void storeRows(const QString& handheldPath, const QStringList& statements, const QString& table,
                   const QStringList& columns, const QList<QList<db::Value>>& rows) const;
    // Writes a file with the given bytes, making folders as needed.
    void writeFile(const QString& handheldPath, const QByteArray& bytes) const;
    // Runs a query on a database of the device and returns each row's values as text.
    QList<QStringList> query(const QString& handheldPath, const QString& sql,
                             const QList<db::Value>& params = {}) const;

private:
    QTemporaryDir dir_;
    platform::DeviceFolder device_;
};
