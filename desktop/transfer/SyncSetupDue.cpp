#include "desktop/transfer/SyncSetupDue.h"

#include "platform/syncstatus/SyncLog.h"

bool syncSetupDue(const QString& syncSetting) {
    if (syncSetting.isEmpty())
        return true;
    const std::optional<synclog::LastRun> last = synclog::readLastRun();
    return last && last->needsSetUpAgain();
}
