/*
 * Turns a failing 32-bit filter status into a sentence naming the files involved. describe picks
 * the source and the target from the direction, which is PC to handheld when sentToDevice. For an
 * unreadable PC list it asks whyPcListUnreadable, which reopens the database and queries it to
 * capture the error message. A partnership failure is explained from the state of the sync log
 * folder, and handheldReplaced tells whether the handheld's list had already been sent.
 */
#include "desktop/transfer/TransferFailure.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/transfer/TransferContext.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/filter/TransferFilterApi.h"
#include "platform/syncstatus/SyncLog.h"

#include <QDir>
#include <QFileInfo>

namespace TransferFailure {

namespace {

// Wraps a path in double quotes, with the platform's native separators.
QString quoted(const QString& path) {
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path));
}

} // namespace

QString whyPcListUnreadable(const QString& path) {
    try {
        db::Connection connection;
        connection.open(path);
        db::Recordset rows;
        // The count query reads the table; any DbError from opening or querying becomes the
        // returned reason, and an empty string means both succeeded.
        rows.open(connection, QStringLiteral("SELECT count(*) FROM ShoppingLists"));
        return {};
    } catch (const db::DbError& error) {
        return error.message();
    }
}

QString describe(const TransferContext& context, std::int32_t status, bool sentToDevice,
                 bool handheldReplaced) {
    const QString pcList = context.data.currentDatabasePath();
    const QString handheldList = context.device.localPath(context.devicePath);
    const QString source = sentToDevice ? pcList : handheldList;
    const QString target = sentToDevice ? handheldList : pcList;
    // The status is cast to unsigned 32 bits to be compared with the filter's constants.
    switch (std::uint32_t(status)) {
    case transfer_filter::kDeviceNotConnected:
        return QStringLiteral("The handheld is not connected: there is no device folder at %1. "
                              "Place your Mobile Device in its cradle and try again.")
            .arg(quoted(context.device.root()));
    case transfer_filter::kSourceMissing:
        return sentToDevice
                   ? QStringLiteral("The PC list %1 is not there.").arg(quoted(source))
                   : QStringLiteral("The handheld holds no list at %1.").arg(quoted(source));
    case transfer_filter::kSourceUnreadable: {
        // Only the PC list gets a reason; the handheld's list is not reopened here.
        const QString why = sentToDevice ? whyPcListUnreadable(source) : QString();
        return QStringLiteral("The %1 list %2 cannot be read%3.")
            .arg(sentToDevice ? QStringLiteral("PC") : QStringLiteral("handheld's"), quoted(source),
                 why.isEmpty() ? QString() : QStringLiteral(": ") + why);
    }
    case transfer_filter::kTargetUnwritable:
        return QStringLiteral("The list could not be written to %1: the folder or the file cannot "
                              "be written.")
            .arg(quoted(target));
    case transfer_filter::kTargetBusy:
        return QStringLiteral("The list %1 is kept busy by another program, so it was not "
                              "replaced. Try again in a moment.")
            .arg(quoted(target));
    case transfer_filter::kPartnershipFailed: {
        const QString folder = synclog::defaultFolder();
        const QString record = QDir(folder).filePath(synclog::kPartnershipFileName);
        const QFileInfo place(folder);
        // Checked in order: a file standing where the folder should be, then an existing folder
        // that cannot be written. Any other case, including a folder that does not exist, blames
        // the file itself.
        const QString why = place.exists() && !place.isDir()
                                ? QStringLiteral("%1 is a file, not a folder").arg(quoted(folder))
                            : place.exists() && !place.isWritable()
                                ? QStringLiteral("its folder cannot be written")
                                : QStringLiteral("the file could not be written");
        // SendForSync passes true here when the handheld file's stamp changed during the filter
        // call.
        return handheldReplaced
                   ? QStringLiteral("The handheld's list was sent, but synchronization could "
                                    "not be recorded in %1 (%2).")
                         .arg(quoted(record), why)
                   : QStringLiteral("Synchronization could not be recorded in %1 (%2), so "
                                    "nothing was sent.")
                         .arg(quoted(record), why);
    }
    case transfer_filter::kTargetExists:
        return QStringLiteral("The list %1 is already there and was not replaced.")
            .arg(quoted(target));
    default:
        // Any other status is shown as eight lowercase hex digits, zero-padded: a status of 0x1F
        // reads "0x0000001f".
        return QStringLiteral("The transfer failed (status 0x%1).")
            .arg(std::uint32_t(status), 8, 16, QLatin1Char('0'));
    }
}

} // namespace TransferFailure
