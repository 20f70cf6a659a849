#pragma once

#include "sync/run/SyncOutcome.h"

#include <QString>

namespace syncservice {

// One synchronization of the partnership: reads the PC table, the handheld table and the
// snapshot, merges them, and writes the handheld side in one transaction, then the PC table
// with the new snapshot in another, so that a stop between the two converges on the next run.
// Both files stay locked against other writers from the reading to their own commit, so
// that an edit made meanwhile waits (busy timeout) instead of being overwritten. A run that
// finds nothing changed writes neither file. A run writes nothing either when a file is not the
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

    Settings settings_;
};

} // namespace syncservice
