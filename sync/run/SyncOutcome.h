#pragma once

#include <QString>

namespace syncservice {

// How one synchronization ended, with the text for the user and the program's exit status.
struct SyncOutcome {
    enum class Status {
        Synchronized,       // changes were written to one side or both
        InStep,             // nothing had changed; nothing was written
        NoPartnership,      // synchronization was never set up
        DeviceNotConnected, // the handheld is not in its cradle
        FileMissing,        // the PC or the handheld database is not there
        Busy,               // another program kept a file locked
        Failed,             // a file could not be read or written, or the tables not merged
    };

    // How the rows to merge were found: every row read, the rows whose digests differ from
    // the snapshot's, or the rows named by both files' change logs.
    enum class RowsFound { NotRead, Whole, ByDigest, ByChangeLog };

    Status status = Status::Failed;
    QString message;
    int conflicts = 0;
    RowsFound rowsFound = RowsFound::NotRead;

    bool succeeded() const { return status == Status::Synchronized || status == Status::InStep; }
    // 0 for success; each failure its own number.
    int exitCode() const { return succeeded() ? 0 : int(status); }
};

} // namespace syncservice
