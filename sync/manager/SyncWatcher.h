#pragma once

#include "sync/run/SyncOutcome.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace db {
class ChangeNotices;
}

namespace syncservice {

// Keeps the partnership in step while it runs: synchronizes at the start, when the PC or the
// handheld database changes (once the changes have settled for a moment, but never later than
// maxDelayMs after the first of them, however many follow), when the partnership record is
// made or replaced, and when the device folder appears (the handheld put in its cradle). A PC
// list on a server tells its changes by the server's change notices, which count as a change of
// a file. A periodic check covers changes that the file system does not report, and those of a
// server that cannot be listened to for the moment, whose change counter it asks there. The
// first run, and a run
// at least every wholeCompareMs, compares the whole tables. After a failed run the
// next waits longer (doubling up to a minute), and a failure is reported once until another
// kind of outcome comes.
class SyncWatcher : public QObject {
    Q_OBJECT

  public:
    struct Settings {
        QString partnershipFile;
        QString deviceRoot; // empty: the one the partnership was made with
        int settleMs = 1000;
        int periodicCheckMs = 60000;
        int maxDelayMs = 3000;
        int wholeCompareMs = 60 * 60 * 1000;
    };

    // synchronize(wholeTables): one run; wholeTables asks it to compare every row (at the
    // start and at least hourly), for changes that the change logs cannot see.
    SyncWatcher(Settings settings, std::function<SyncOutcome(bool wholeTables)> synchronize,
                QObject* parent = nullptr);

    ~SyncWatcher() override;

    void start();

  signals:
    void synchronized(const syncservice::SyncOutcome& outcome);
    // News for the log that is no run's outcome: the PC list's server cannot be listened to
    // (trouble), or can again.
    void said(const QString& message, bool trouble);

  private:
    // What the watched files are now; a run is due when it differs from the last run's.
    QString signature() const;
    void rewatch();
    // Listens to the change notices of the PC list when it is on a server.
    void listenTo(const QString& pcPath);
    void announceChangesOf(const QString& address);
    void listeningChanged(bool listening);
    void changed();
    void runNow();
    // The wait before the next run: the settling time, or what is left of the back-off.
    int nextWaitMs() const;

    Settings settings_;
    std::function<SyncOutcome(bool)> synchronize_;
    QElapsedTimer sinceWholeCompare_; // invalid until the first run
    QFileSystemWatcher watcher_;
    std::unique_ptr<db::ChangeNotices> serverNotices_;
    QString noticesAddress_;
    QTimer settle_;
    QTimer periodic_;
    QString lastSignature_;
    QElapsedTimer pendingSince_; // since the first change not yet synchronized
    QElapsedTimer sinceLastRun_;
    int backOffMs_ = 0;
    std::optional<SyncOutcome::Status> reportedFailure_;
};

} // namespace syncservice
