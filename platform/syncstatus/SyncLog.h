#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The synchronization service's log, a database file in its folder beside the partnership
// record: the synchronizations that settled conflicts and every conflict they settled. The
// sync manager writes it; the companion reads the synchronization status through this header
// alone.
namespace synclog {

inline const QString kFileName = QStringLiteral("synclog.db");

// $BASKETEER_SYNC_DIR, by default $XDG_DATA_HOME/basketeer/sync.
QString defaultFolder();
QString defaultPath();

// The statements that make the log's tables where they are missing.
QStringList schemaStatements();

inline const QString kPartnershipFileName = QStringLiteral("partnership.db");

struct Status {
    QDateTime lastSync;    // when both sides were last brought in step (UTC)
    int lastSyncConflicts; // conflicts that synchronization logged
    int loggedConflicts;   // every conflict in the log
};

// The status kept in the sync folder: the time and conflict count in the partnership record,
// the number of logged conflicts in the log. Nothing when there is no partnership or it
// cannot be read (it never keeps a window waiting long).
std::optional<Status> readStatus(const QString& folder = defaultFolder());

// How the last synchronization run ended, as the sync manager keeps it in the log (table
// LastRun, one row, rewritten when the outcome changes).
struct LastRun {
    QDateTime finished; // UTC
    QString status;     // one of the names below
    QString message;    // the run's text for the user

    // A list file was made anew or put back from a copy, or the partnership record is
    // damaged: the run changed nothing and only a new set-up (which list is current) mends it.
    bool needsSetUpAgain() const { return status == kNeedsSetUpAgain; }

    static inline const QString kSynchronized = QStringLiteral("synchronized");
    static inline const QString kNeedsSetUpAgain = QStringLiteral("needs-set-up-again");
    static inline const QString kDeletesHeld = QStringLiteral("deletes-held");
    static inline const QString kNotDone = QStringLiteral("not-done");
};

// The last run's outcome; nothing when no run recorded one or the log cannot be read.
std::optional<LastRun> readLastRun(const QString& folder = defaultFolder());

// "Last synchronized: 13/12/2026 17:45, 2 conflicts logged." in the user's locale, or
// "Not synchronized yet." for nothing.
QString statusText(const std::optional<Status>& status);

} // namespace synclog
