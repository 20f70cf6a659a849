/*
 * Picks the sync folder: a non-empty BASKETEER_SYNC_DIR wins, else basketeer/sync under the XDG
 * data home.
 */
#include "sync/partnership/SyncFolder.h"

#include <QDir>

namespace syncservice {

QString syncFolder() {
    const QString folder = qEnvironmentVariable("BASKETEER_SYNC_DIR");
    if (!folder.isEmpty())
        return folder;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or empty XDG_DATA_HOME falls back to ~/.local/share.
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/basketeer/sync");
}

} // namespace syncservice
