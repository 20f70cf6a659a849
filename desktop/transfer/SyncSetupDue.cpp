#include "desktop/transfer/SyncSetupDue.h"

#include "platform/syncstatus/SyncLog.h"

bool syncSetupDue(const QString& syncSetting) {
    if (syncSetting.isEmpty())
        return true;
    const std::optional<synclog::LastRun> last = synclog::readLastRun();
    return last && last->needsSetUpAgain();
}

QString syncSetupReason() {
    const std::optional<synclog::LastRun> last = synclog::readLastRun();
    if (!last || !last->needsSetUpAgain())
        return {};
    // The run's own text names the file and asks for the set-up.
    return QStringLiteral("The lists are no longer synchronized. ") + last->message;
}
