#include "desktop/transfer/RequestSyncNow.h"

#include "platform/services/ProgramLauncher.h"

#include <QString>

void RequestSyncNow(platform::ProgramLauncher& launcher) {
    launcher.start(QStringLiteral("wcesmgr.exe"), QStringLiteral("/syncnow"));
}
