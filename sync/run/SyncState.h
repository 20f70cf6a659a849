#pragma once

#include "sync/partnership/FileMarker.h"
#include "sync/run/FileStamp.h"

#include <QStringList>

#include <cstdint>
#include <optional>

namespace db {
class Connection;
}

namespace syncservice {

// What the sync manager keeps beside the snapshot in the partnership record (table
// SyncState): the columns each side had when the snapshot was taken, and the stamps of both
// files as the last synchronization left them. A new send replaces the record and with it
// this state.
struct SyncState {
    std::optional<QStringList> pcColumns;
    std::optional<QStringList> handheldColumns;
    std::optional<FileStamp> pcStamp;
    std::optional<FileStamp> handheldStamp;
    // The generations of the two files' change logs as the last synchronization left them.
    std::optional<std::int64_t> pcLogGeneration;
    std::optional<std::int64_t> handheldLogGeneration;
    // The conflicts that the synchronization which last wrote logged (read by the companion
    // through platform/syncstatus).
    int lastConflicts = 0;
    // The marks the two files carried when they were last left in step (see FileMarker); the
    // PC's is missing only while no run has written it since a send that could not mark it.
    std::optional<FileMarker> pcMarker;
    std::optional<FileMarker> handheldMarker;
    // The snapshot's row count as the last writer of the record left it.
    std::optional<std::int64_t> snapshotRows;

    // Reads the state from the schema (an attached partnership record); empty when there is
    // none yet.
    static SyncState read(db::Connection& connection, const QString& schema);
    // Writes it there, in the caller's transaction.
    void write(db::Connection& connection, const QString& schema) const;

    bool operator==(const SyncState& other) const = default;
};

} // namespace syncservice
