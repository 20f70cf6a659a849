#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace syncservice {

// A new database file built beside its target and then put in the target's place in one
// step: the file is written under a temporary name in the target's folder, synced to disk and
// renamed over the target. Whoever reads the target, even after the program was killed or the
// power failed at any moment, finds either the old file or the whole new one.
class AtomicDatabaseFile {
  public:
    // Makes the empty temporary file beside target (and the target's folder when missing) and
    // opens it. Leftovers of earlier builds that were stopped are removed first. Throws
    // FileReplaceError (Unwritable) when the folder cannot be written.
    explicit AtomicDatabaseFile(QString target);
    // Removes the temporary file unless it was committed.
    ~AtomicDatabaseFile();
    AtomicDatabaseFile(const AtomicDatabaseFile&) = delete;
    AtomicDatabaseFile& operator=(const AtomicDatabaseFile&) = delete;

    const QString& target() const { return target_; }
    const QString& temporaryPath() const { return temporary_; }
    // The new file, open for writing. It is a scratch file until commit, so it keeps no
    // journal and is not synced statement by statement.
    db::Connection& connection() { return connection_; }

    // Makes the new file a byte-for-byte copy of sourceFile and opens it again. The caller
    // keeps sourceFile from changing meanwhile (a read lock). Throws FileReplaceError
    // (Unwritable) when the copy cannot be made.
    void copyFrom(const QString& sourceFile);

    // Closes the new file, syncs it and renames it over the target. When the target is a
    // database, the rename happens while this holds the target's exclusive lock, so that no
    // other program is in the middle of a write; a lock held by another program is waited
    // for up to lockTimeoutMs. Throws FileReplaceError: Busy when the lock stayed taken,
    // Unwritable when the file cannot be synced or renamed. The target is then unchanged.
    void commit(int lockTimeoutMs);

  private:
    void openScratch();

    QString target_;
    QString temporary_;
    db::Connection connection_;
    bool committed_ = false;
};

} // namespace syncservice
