#include "desktop/transfer/DeviceTransfer.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/data/SharedRoutines.h"
#include "desktop/transfer/ProgressWindow.h"
#include "desktop/transfer/RunTimeError.h"
#include "desktop/transfer/TransferContext.h"
#include "desktop/transfer/TransferFilter.h"
#include "platform/services/Services.h"

#include <QDir>

#include <limits>

namespace {

const QString kConfirmSound = QStringLiteral("syncconfirm.wav");
const QString kHandheldFile = QStringLiteral("\\WINDOWS\\SHOPLISTDATA.CDB");

void showWaiting(ProgressWindow& progress) {
    progress.setOneMomentVisible(true);
    progress.setSuccessVisible(false);
}

void showSuccess(ProgressWindow& progress) {
    progress.setOneMomentVisible(false);
    progress.setSuccessVisible(true);
    progress.repaintNow();
}

void playConfirmation(TransferContext& context) {
    PlayWave(context.services.sound,
             QDir(context.data.applicationFolder()).filePath(kConfirmSound));
}

void showCriticalError(TransferContext& context, const RunTimeError& error) {
    context.services.messageBox.show(
        QStringLiteral("%1 %2").arg(error.number()).arg(error.description()),
        QStringLiteral("Basketeer"), platform::MessageButtons::Ok, platform::MessageIcon::Critical);
}

} // namespace

std::int16_t StatusAsInteger(std::int32_t status) {
    if (status < std::numeric_limits<std::int16_t>::min() ||
        status > std::numeric_limits<std::int16_t>::max())
        throw RunTimeError(RunTimeError::kOverflow, QStringLiteral("Overflow"));
    return static_cast<std::int16_t>(status);
}

void ShowProgress(ProgressWindow& progress, bool show) {
    if (show) {
        progress.showNonModal();
        progress.repaintNow();
    } else {
        progress.hideWindow();
    }
}

void SendToDevice(TransferContext& context) {
    showWaiting(context.progress);
    ShowProgress(context.progress, true);
    try {
        const std::int16_t status = StatusAsInteger(context.filter.DESKTOPTODEVICE(
            context.data.currentDatabasePath(), QString(), false, true, context.devicePath));
        if (status == 0) {
            playConfirmation(context);
            showSuccess(context.progress);
            ShowInfo(context.services.messageBox,
                     QStringLiteral("Data sent to your Mobile Device.  Use the 'Refresh' command "
                                    "on the tools menu to see the items."));
        } else {
            ShowInfo(context.services.messageBox, QStringLiteral("Error %1 Occurred.").arg(status));
        }
        ShowProgress(context.progress, false);
    } catch (const RunTimeError& error) {
        ShowProgress(context.progress, false);
        showCriticalError(context, error);
    }
}

bool SendForSync(TransferContext& context) {
    showWaiting(context.progress);
    ShowProgress(context.progress, true);
    bool sent = false;
    try {
        const std::int16_t status = StatusAsInteger(context.filter.DESKTOPTODEVICE(
            context.data.currentDatabasePath(), QString(), true, true, context.devicePath));
        if (status == 0) {
            playConfirmation(context);
            showSuccess(context.progress);
            sent = true;
            context.data.settings().setSync(context.data.currentDatabasePath());
        } else {
            // The routine's error state is clear here, so the description after the colon is
            // empty.
            ShowInfo(context.services.messageBox,
                     QStringLiteral("Error %1 Occurred: ").arg(status));
        }
        ShowProgress(context.progress, false);
    } catch (const RunTimeError& error) {
        if (error.number() == RunTimeError::kOverflow) {
            ShowInfo(context.services.messageBox,
                     QStringLiteral("Action Canceled.  Please make sure your Mobile Device is "
                                    "connected to your computer and that ActiveSync is installed "
                                    "and running."));
            ShowProgress(context.progress, false);
        } else {
            ShowProgress(context.progress, false);
            showCriticalError(context, error);
        }
        sent = false;
    }
    return sent;
}

bool GetFromDevice(TransferContext& context, const QString& fileName, std::int32_t* filterStatus) {
    showWaiting(context.progress);
    ShowProgress(context.progress, true);
    context.progress.setStatusText(QStringLiteral("Importing to desktop..."));
    context.progress.repaintNow();
    bool copied = false;
    try {
        const std::int32_t filtered = context.filter.DEVICETODESKTOP(
            QDir(context.data.applicationFolder()).filePath(fileName), QString(), false, true,
            kHandheldFile);
        if (filterStatus)
            *filterStatus = filtered;
        const std::int16_t status = StatusAsInteger(filtered);
        if (status == 0) {
            showSuccess(context.progress);
            playConfirmation(context);
            copied = true;
        } else {
            ShowInfo(context.services.messageBox,
                     QStringLiteral("An error occurred transferring the data"));
        }
    } catch (const RunTimeError&) {
        // The window stays up with its status line; the caller goes on and hides it.
        return false;
    }
    ShowProgress(context.progress, false);
    context.progress.setStatusText(QString());
    return copied;
}
