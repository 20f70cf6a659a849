/*
 * Runs the three transfers between the PC database and the handheld through the context's filter.
 * SendToDevice, SendForSync and GetFromDevice each show the progress window, call the filter, turn
 * its 32-bit status into a 16-bit number and tell the user the outcome. The two sends describe a
 * status beyond 16 bits through TransferFailure before it can reach StatusAsInteger. In
 * GetFromDevice such a status raises RunTimeError 6, which the catch turns into false. Each
 * routine that reaches the filter shows the progress window first and hides it before returning,
 * except GetFromDevice after a run-time error.
 */
#include "desktop/transfer/DeviceTransfer.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/data/SharedRoutines.h"
#include "desktop/transfer/ListItemKeys.h"
#include "desktop/transfer/ProgressWindow.h"
#include "desktop/transfer/RunTimeError.h"
#include "desktop/transfer/TransferContext.h"
#include "desktop/transfer/TransferFailure.h"
#include "desktop/transfer/TransferFilter.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/services/Services.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <limits>

namespace {

const QString kConfirmSound = QStringLiteral("syncconfirm.wav");
const QString kHandheldFile = QStringLiteral("\\WINDOWS\\SHOPLISTDATA.CDB");

// Shows the waiting label and hides the success label, since only one of the two shows at a time.
void showWaiting(ProgressWindow& progress) {
    progress.setOneMomentVisible(true);
    progress.setSuccessVisible(false);
}

// Swaps to the success label and paints at once rather than waiting for the event loop.
void showSuccess(ProgressWindow& progress) {
    progress.setOneMomentVisible(false);
    progress.setSuccessVisible(true);
    progress.repaintNow();
}

// The sound file is looked for in the application folder.
void playConfirmation(TransferContext& context) {
    PlayWave(context.services.sound,
             QDir(context.data.applicationFolder()).filePath(kConfirmSound));
}

void showCritical(TransferContext& context, const QString& text) {
    context.services.messageBox.show(text, QStringLiteral("Basketeer"),
                                     platform::MessageButtons::Ok, platform::MessageIcon::Critical);
}

// Shows the number, one blank, then the description, as in "6 Overflow".
void showCriticalError(TransferContext& context, const RunTimeError& error) {
    showCritical(context, QStringLiteral("%1 %2").arg(error.number()).arg(error.description()));
}

// A failure of the transfer itself: a status with the high bit set, too wide for the 16-bit
// number the routines judge. It is told in plain words, not as the overflow it would raise.
bool isTransferFailure(std::int32_t status) {
    return status < std::numeric_limits<std::int16_t>::min() ||
           status > std::numeric_limits<std::int16_t>::max();
}

// Reads the keys through a connection of its own, apart from the data environment's Connection1; a
// DbError from opening or reading propagates to the caller.
QSet<ListItemKeys::Key> itemKeys(const QString& path) {
    db::Connection connection;
    connection.open(path);
    return ListItemKeys::of(connection);
}

// The send replaces the handheld's list. When that list holds items the PC list does not,
// the user is asked first; true when the send may go on. A handheld file that holds no
// readable list has nothing to lose, and a PC list that cannot be read is reported by the
// send itself.
bool mayReplaceHandheldList(TransferContext& context) {
    // The handheld's list is found through the device folder's local path for devicePath; no file
    // there means nothing to lose.
    const QString handheldFile = context.device.localPath(context.devicePath);
    if (!QFileInfo(handheldFile).isFile())
        return true;
    QSet<ListItemKeys::Key> handheld;
    QSet<ListItemKeys::Key> pc;
    try {
        handheld = itemKeys(handheldFile);
        pc = itemKeys(context.data.currentDatabasePath());
    } catch (const db::DbError&) {
        return true;
    }
    // Counts the handheld items whose ID and case-folded name match no PC item: handheld
    // {(1,milk),(2,eggs),(3,tea)} against PC {(1,milk)} gives 2.
    const qsizetype lost = (handheld - pc).size();
    if (lost == 0)
        return true;
    const QString question =
        (lost == 1 ? QStringLiteral("The handheld holds 1 item that is not in this PC's list. ")
                   : QStringLiteral("The handheld holds %1 items that are not in this PC's list. ")
                         .arg(lost)) +
        (pc.size() == 1
             ? QStringLiteral("Sending replaces the handheld's list with this PC's 1 item. ")
             : QStringLiteral("Sending replaces the handheld's list with this PC's %1 items. ")
                   .arg(pc.size())) +
        QStringLiteral("Send anyway?");
    // Enter keeps the handheld's items: losing them takes a deliberate Yes.
    return context.services.messageBox.show(
               question, QStringLiteral("Basketeer"), platform::MessageButtons::YesNoDefaultNo,
               platform::MessageIcon::Warning) == platform::MessageAnswer::Yes;
}

} // namespace

std::int16_t StatusAsInteger(std::int32_t status) {
    // Example: 40000 and -40000 throw kOverflow, while -5 comes back unchanged.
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
    // The question comes before the progress window appears, so a No leaves nothing on screen.
    if (!mayReplaceHandheldList(context))
        return;
    showWaiting(context.progress);
    ShowProgress(context.progress, true);
    try {
        const std::int32_t filtered = context.filter.DESKTOPTODEVICE(
            context.data.currentDatabasePath(), QString(), false, true, context.devicePath);
        // Checked before StatusAsInteger, which would raise Overflow for the same status; instead
        // the user gets the TransferFailure sentence for the PC-to-handheld direction.
        if (isTransferFailure(filtered)) {
            ShowProgress(context.progress, false);
            showCritical(context, TransferFailure::describe(context, filtered, true));
            return;
        }
        const std::int16_t status = StatusAsInteger(filtered);
        if (status == 0) {
            playConfirmation(context);
            showSuccess(context.progress);
            ShowInfo(context.services.messageBox,
                     QStringLiteral("Data sent to your Mobile Device.  Use the 'Refresh' command "
                                    "on the tools menu to see the items."));
        } else {
            // A nonzero status that fits in 16 bits is reported only by its number; the window is
            // hidden below in both branches.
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
        const QString handheldFile = context.device.localPath(context.devicePath);
        // Builds a stamp from the modification time in UTC with milliseconds, followed by the
        // size, or an empty stamp when the file is absent. A stamp that differs after the filter
        // call tells describe that the handheld's list was replaced even though the status is a
        // failure.
        const auto stamp = [&handheldFile] {
            const QFileInfo file(handheldFile);
            return file.exists() ? file.lastModified().toUTC().toString(Qt::ISODateWithMs) +
                                       QString::number(file.size())
                                 : QString();
        };
        const QString before = stamp();
        // Same call as in SendToDevice except the third argument, the sync flag, which is true
        // here.
        const std::int32_t filtered = context.filter.DESKTOPTODEVICE(
            context.data.currentDatabasePath(), QString(), true, true, context.devicePath);
        if (isTransferFailure(filtered)) {
            ShowInfo(context.services.messageBox,
                     QStringLiteral("Action Canceled.  ") +
                         TransferFailure::describe(context, filtered, true, stamp() != before));
            ShowProgress(context.progress, false);
            return false;
        }
        const std::int16_t status = StatusAsInteger(filtered);
        if (status == 0) {
            playConfirmation(context);
            showSuccess(context.progress);
            sent = true;
            // Only a zero status records the current database path under the setting Sync.
            context.data.settings().setSync(context.data.currentDatabasePath());
        } else {
            // The routine's error state is clear here, so the description after the colon is
            // empty.
            ShowInfo(context.services.messageBox,
                     QStringLiteral("Error %1 Occurred: ").arg(status));
        }
        ShowProgress(context.progress, false);
    } catch (const RunTimeError& error) {
        ShowProgress(context.progress, false);
        showCriticalError(context, error);
        sent = false;
    }
    return sent;
}

bool GetFromDevice(TransferContext& context, const QString& fileName, std::int32_t* filterStatus) {
    showWaiting(context.progress);
    ShowProgress(context.progress, true);
    // The status text is set and painted before the filter call, so it is seen while the copy
    // runs.
    context.progress.setStatusText(QStringLiteral("Importing to desktop..."));
    context.progress.repaintNow();
    bool copied = false;
    try {
        // The copy lands in the application folder under fileName; the handheld side is the fixed
        // path kHandheldFile, not the context's devicePath.
        const std::int32_t filtered = context.filter.DEVICETODESKTOP(
            QDir(context.data.applicationFolder()).filePath(fileName), QString(), false, true,
            kHandheldFile);
        // Written before StatusAsInteger, so the caller gets the raw status even when it is beyond
        // 16 bits; such a status then throws Overflow and ends in the catch below.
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
    // Reached after both a zero and a nonzero status: the window is hidden and its status line
    // cleared.
    ShowProgress(context.progress, false);
    context.progress.setStatusText(QString());
    return copied;
}
