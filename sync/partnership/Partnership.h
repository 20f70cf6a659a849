#pragma once

#include "platform/db/Value.h"
#include "sync/partnership/FileMarker.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace syncservice {

class AtomicDatabaseFile;

// The table as it was when the two sides were last in step: its columns with their declared
// types, and its rows in their stored order.
struct SnapshotTable {
    QStringList columns;
    QStringList declaredTypes;
    std::vector<QList<db::Value>> rows;

    // The position of a column, letter case ignored; -1 when there is none.
    int columnIndex(const QString& name) const;
};

// The partnership between the PC database and the handheld database that a send with the
// sync flag sets up: the two paths and the table as it was sent.
//
// It lives in one SQLite file, by default "partnership.db" in the synchronization service's
// folder (syncFolder()), with two tables:
//
//   Partnership (PcPath text, DevicePath text, DeviceRoot text, Established text)
//       one row: the PC database's full path; the handheld path of the handheld database
//       (such as "\Windows\shoplistdata.cdb"); the device root it was mapped through when
//       the partnership was made; the UTC time it was made or last brought in step, in ISO
//       8601 form ("2026-12-13T17:45:00Z").
//   ShoppingLists (...)
//       the snapshot: the handheld's table exactly as it was written, with its columns and
//       declared types (text columns compare exactly), its rows in their stored order.
//   SnapshotDelta (...), SnapshotGone (Key INTEGER PRIMARY KEY)
//       written by the synchronization, not by a send, and then only as long as they are
//       small: the snapshot's rows changed since they were last folded into ShoppingLists,
//       each whole under its key (its rowid there; a new row under a key above all others),
//       and the rowids of the rows deleted since. The snapshot is ShoppingLists with these
//       rows put in place of or beside its own and the deleted ones left out. A run writes
//       these few rows rather than every page of a large snapshot.
//   SyncState (Name text PRIMARY KEY, Value text)
//       what the synchronization keeps beside the snapshot; a send writes HandheldMarker and
//       PcMarker (the marks of the two files it partnered, see FileMarker) and SnapshotRows
//       (the snapshot's row count), by which a run tells a whole record from a damaged one.
//
// The file is only ever replaced whole (temporary file, sync, rename), so a reader sees a
// complete record or the one before. A program that keeps the record up to date inside its
// own transaction may also attach the file and change the two tables in place.
class Partnership {
  public:
    QString pcPath;
    QString devicePath;
    QString deviceRoot;
    QDateTime established; // UTC
    SnapshotTable snapshot;

    static inline const QString kFileName = QStringLiteral("partnership.db");
    static inline const QString kSnapshotTable = QStringLiteral("ShoppingLists");
    // The snapshot's rows written since they were last folded into kSnapshotTable (see the
    // class comment).
    static inline const QString kSnapshotDeltaTable = QStringLiteral("SnapshotDelta");
    static inline const QString kSnapshotGoneTable = QStringLiteral("SnapshotGone");
    // How long replacing the file waits for a program that has it open.
    static constexpr int kLockTimeoutMs = 5000;
    static inline const QString kStateTable = QStringLiteral("SyncState");

    // The marks of the two files a send partnered: the handheld file it wrote, and the PC file
    // (nothing when the send could not mark it; the first run that writes it does).
    struct FileMarks {
        std::optional<FileMarker> pc;
        std::optional<FileMarker> handheld;
    };

    // syncFolder()/partnership.db.
    static QString defaultFile();

    // Reads the record in file. Nothing when there is no file (no partnership yet). Throws
    // db::DbError when the file is damaged or not a partnership record. A record without a
    // snapshot table has an empty snapshot.
    static std::optional<Partnership> read(const QString& file);

    // Replaces the record in file by this one in one step (the folder is made when missing).
    // Throws FileReplaceError, or db::DbError when the record cannot be written.
    void write(const QString& file) const;

    // Records a partnership whose snapshot is the table kSnapshotTable of the database file
    // sentFile, copied as it stands there (the handheld file just written, for a send). The
    // snapshot is left empty when sentFile has no such table. Throws as write does, and
    // TableCopyError when sentFile cannot be read.
    // The new record of recordFromFile, built beside file but not yet put in its place: the
    // caller commits it (AtomicDatabaseFile::commit) once the send it belongs to is done.
    static std::unique_ptr<AtomicDatabaseFile>
    buildFromFile(const QString& file, const QString& pcPath, const QString& devicePath,
                  const QString& deviceRoot, const QString& sentFile, const FileMarks& marks);
    static void recordFromFile(const QString& file, const QString& pcPath,
                               const QString& devicePath, const QString& deviceRoot,
                               const QString& sentFile, const FileMarks& marks = {});
};

} // namespace syncservice
