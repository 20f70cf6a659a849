#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The synchronization service's log, a database file in its folder beside the partnership
// record: every synchronization that ran and every conflict it settled. The sync manager
// writes it; the companion reads its status through this header alone.
namespace synclog {

inline const QString kFileName = QStringLiteral("synclog.db");

// $BASKETEER_SYNC_DIR, by default $XDG_DATA_HOME/basketeer/sync.
QString defaultFolder();
QString defaultPath();

// The statements that make the log's tables where they are missing.
QStringList schemaStatements();

struct Status {
    QDateTime lastSync;    // when the last synchronization ended (UTC)
    int lastSyncConflicts; // conflicts that synchronization logged
    int loggedConflicts;   // every conflict in the log
};

// The status of the log at path. Nothing when no synchronization has finished yet, the file
// is missing or cannot be read (it never keeps a window waiting long).
std::optional<Status> readStatus(const QString& path = defaultPath());

// "Last synchronized: 13/12/2026 17:45, 2 conflicts logged." in the user's locale, or
// "Not synchronized yet." for nothing.
QString statusText(const std::optional<Status>& status);

} // namespace synclog
