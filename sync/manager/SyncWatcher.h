#pragma once

#include "sync/run/SyncOutcome.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace syncservice {

// Keeps the partnership in step while it runs: synchronizes at the start, when the PC or the
// handheld database changes (once the changes have settled for a moment), when the
// partnership record is made or replaced, and when the device folder appears (the handheld
// put in its cradle). A periodic check covers changes that the file system does not report.
class SyncWatcher : public QObject {
    Q_OBJECT

  public:
    struct Settings {
        QString partnershipFile;
        QString deviceRoot; // empty: the one the partnership was made with
        int settleMs = 1000;
        int periodicCheckMs = 60000;
    };

    SyncWatcher(Settings settings, std::function<SyncOutcome()> synchronize,
                QObject* parent = nullptr);

    void start();

  signals:
    void synchronized(const syncservice::SyncOutcome& outcome);

  private:
    // The files and folders that are watched: the record, both databases and the folders
    // they appear in.
    QStringList watchedPaths() const;
    // What the watched files are now; a run is due when it differs from the last run's.
    QString signature() const;
    void rewatch();
    void changed();
    void runNow();

    Settings settings_;
    std::function<SyncOutcome()> synchronize_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    QTimer periodic_;
    QString lastSignature_;
};

} // namespace syncservice
