#pragma once

#include <QString>

namespace syncservice {

// How one synchronization ended, with the text for the user and the program's exit status.
struct SyncOutcome {
    // The numbers are the program's exit statuses (7 is the watcher's "already watching").
    enum class Status {
        Synchronized = 0,       // changes were written to one side or both
        InStep = 1,             // nothing had changed; nothing was written
        NoPartnership = 2,      // synchronization was never set up
        DeviceNotConnected = 3, // the handheld is not in its cradle
        FileMissing = 4,        // the PC or the handheld database is not there
        Busy = 5,               // another program kept a file locked
        Failed = 6,             // a file could not be read or written, or the tables not merged
        // A list file is not the one last left in step (made anew, put back from a copy):
        // nothing was written; the set-up must be made again.
        FileReplaced = 8,
        // The run would have deleted a large part of a list: nothing was written.
        DeletesHeld = 9,
        // The partnership record is damaged: nothing was written; the set-up must be made again.
        RecordDamaged = 10,
    };

    // How the rows to merge were found: every row read, the rows whose digests differ from
    // the snapshot's, or the rows named by both files' change logs.
    enum class RowsFound { NotRead, Whole, ByDigest, ByChangeLog };

    Status status = Status::Failed;
    QString message;
    int conflicts = 0;
    RowsFound rowsFound = RowsFound::NotRead;
    // Rows that were not carried to the other side because it cannot hold one of their values.
    int rowsLeftOut = 0;

    bool succeeded() const { return status == Status::Synchronized || status == Status::InStep; }
    // Only a new set-up (the user saying which side holds the current list) mends it.
    bool needsSetUpAgain() const {
        return status == Status::FileReplaced || status == Status::RecordDamaged;
    }
    // 0 for success; each failure its own number.
    int exitCode() const { return succeeded() ? 0 : int(status); }
};

} // namespace syncservice
