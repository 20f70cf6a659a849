#pragma once

#include "sync/run/SyncOutcome.h"

#include <QString>

#include <optional>

namespace syncservice {

// One synchronization of the partnership: reads the PC table (in a file or on a server, see
// ListAccess), the handheld table and the snapshot, merges them, and writes the handheld, then
// the PC list, then the partnership record, each in a transaction of its own, so that a stop
// between two converges on the next run. The lists are locked against other writers only for
// the writing: the merge works on what it read, and a list written by another program between
// the reading and the writing is read and merged again (after a few such rounds the run holds
// both from its reading to its commit), so that no edit is overwritten and none waits long. A
// run that finds nothing changed writes neither list. A run writes nothing either when a file is not the
// one last left in step (its mark, see FileMarker), when the partnership record is not whole,
// or when it would delete more than a quarter of a side's items (at least ten) unless allowed.
class SyncRun {
  public:
    struct Settings {
        QString partnershipFile; // the partnership record
        QString logFile;         // the conflict log
        // The device root; empty: the one the partnership was made with.
        QString deviceRoot;
        int busyTimeoutMs = 30000;
        // Lets a run delete more than a quarter of a side's items (the user asked for it).
        bool allowDeletes = false;
        // Compares every row by its digest, neither trusting the change logs nor taking
        // untouched files for in step: finds what the logs cannot see (a row replaced on its
        // rowid by another tool, say).
        bool compareWholeTables = false;
    };

    explicit SyncRun(Settings settings);

    SyncOutcome run();

  private:
    SyncOutcome runOnce();
    SyncOutcome synchronize();
    // One reading, merging and writing; nothing when a file was written by another program
    // between the reading and the writing (nothing was written then).
    std::optional<SyncOutcome> attempt(const QString& pcPath, const QString& handheldPath,
                                       bool holdThroughout);

    Settings settings_;
};

} // namespace syncservice
