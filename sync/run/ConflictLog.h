#pragma once

#include "sync/merge/Conflict.h"

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

namespace syncservice {

// The log of synchronizations and the conflicts they settled (platform/syncstatus/SyncLog.h
// describes the file). A run's conflicts are written before any table is changed, so that a
// value that lost is in the log even when the run is stopped; a run that is stopped stays
// unfinished, and the next run does not log again what that one logged.
class ConflictLog {
  public:
    struct Entry {
        QDateTime logged; // UTC
        Conflict conflict;
    };

    // Opens the log at path, making it (and its folder) when missing. Throws db::DbError.
    explicit ConflictLog(const QString& path);

    // Starts a run and logs its conflicts; returns the run's number.
    std::int64_t beginRun(const std::vector<Conflict>& conflicts);
    // Ends a run with its outcome; earlier runs that never ended are closed as stopped.
    void finishRun(std::int64_t run, const QString& outcome, int conflicts);

    // Every logged conflict, newest first.
    std::vector<Entry> entries();

    // Keeps how the last run ended (synclog::LastRun) in the log at path, made when missing;
    // writes only when status or message differ from the kept ones. Throws db::DbError.
    static void recordLastRun(const QString& path, const QString& status, const QString& message);

    // One line for the user: what happened to which item, and which value was kept.
    static QString describe(const Entry& entry);

  private:
    db::Connection connection_;
};

} // namespace syncservice
