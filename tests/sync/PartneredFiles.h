#pragma once

#include "platform/db/Value.h"
#include "sync/run/SyncOutcome.h"
#include "tests/support/QtPrinters.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A PC database, a device folder with the handheld database, and a sync folder, all in a
// temporary folder of their own, partnered as a send with synchronization leaves them.
class PartneredFiles {
  public:
    // The PC table gets these rows: ID, ItemName, QtyToBuy, Store, Checked, Price.
    explicit PartneredFiles(const QList<QList<db::Value>>& rows = defaultRows());
    static QList<QList<db::Value>> defaultRows();

    QString folder() const { return dir_.path(); }
    QString pcPath() const { return dir_.filePath(QStringLiteral("pc/slist40.mdb")); }
    QString deviceRoot() const { return dir_.filePath(QStringLiteral("device")); }
    QString handheldPath() const {
        return deviceRoot() + QStringLiteral("/Windows/shoplistdata.cdb");
    }
    QString syncFolder() const { return dir_.filePath(QStringLiteral("sync")); }
    QString partnershipFile() const { return syncFolder() + QStringLiteral("/partnership.db"); }
    QString logFile() const { return syncFolder() + QStringLiteral("/synclog.db"); }

    // The send with synchronization, through the transfer filter.
    void send();
    syncservice::SyncOutcome sync(int busyTimeoutMs = 5000) const;

    int execute(const QString& path, const QString& sql, const QList<db::Value>& params = {}) const;
    // "ID,ItemName,QtyToBuy,Store,Checked,Price" of each row, by ID.
    QStringList rows(const QString& path) const;
    QStringList query(const QString& path, const QString& sql) const;

  private:
    QTemporaryDir dir_;
};
