#pragma once

#include "platform/db/Value.h"
#include "sync/run/SyncOutcome.h"
#include "tests/support/EngineDatabase.h"
#include "tests/support/QtPrinters.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A PC database (a file, or a database of its own on the PostgreSQL test cluster), a device
// folder with the handheld database, and a sync folder, all in a temporary folder of their
// own, partnered as a send with synchronization leaves them.
class PartneredFiles {
  public:
    // The PC table gets these rows: ID, ItemName, QtyToBuy, Store, Checked, Price.
    explicit PartneredFiles(const QList<QList<db::Value>>& rows = defaultRows(),
                            DbEngine engine = DbEngine::File);
    explicit PartneredFiles(DbEngine engine) : PartneredFiles(defaultRows(), engine) {}
    static QList<QList<db::Value>> defaultRows();

    QString folder() const { return dir_.path(); }
    // The PC list: its file's path or its server address.
    QString pcPath() const;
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
    bool hasTable(const QString& path, const QString& table) const;
    // What changes whenever anything writes to the list at path: the file's bytes and time,
    // or on the server the row versions of the list and of the synchronization's own tables.
    QString listState(const QString& path) const;
    // The PC list's server database refuses connections and ends those it has (false), as a
    // server that goes down; true takes them again. Only with the PC list on the server.
    void setServerReachable(bool reachable) const;

  private:
    QTemporaryDir dir_;
    std::unique_ptr<PgTestDatabase> server_;
};
