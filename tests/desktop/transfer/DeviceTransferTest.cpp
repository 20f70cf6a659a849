/*
 * Tests the desktop transfer routines (StatusAsInteger, SendToDevice, SendForSync, GetFromDevice
 * and RequestSyncNow) against TransferFixture. The fixture supplies a fake services object that
 * records messages, sounds and launches, a progress double that logs every label change, a device
 * folder and a swappable filter. Table-driven tests pair a filter kind and device presence with an
 * expected Outcome in a Row, reset the fakes through arrange, run the routine, and check the one
 * message with expectMessage. PcListTransferTest repeats the list-content tests once for each
 * database engine.
 */
#include "desktop/transfer/DeviceTransfer.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/transfer/RequestSyncNow.h"
#include "desktop/transfer/RunTimeError.h"
#include "platform/db/Connection.h"
#include "sync/partnership/Partnership.h"
#include "tests/desktop/transfer/TransferFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using platform::MessageIcon;

namespace {

const QString kSentMessage = QStringLiteral(
    "Data sent to your Mobile Device.  Use the 'Refresh' command on the tools menu to see the "
    "items.");
// Expected whenever FilterKind::MissingLibrary is in use, with or without a device, in both send
// routines.
const QString kMissingLibrary =
    QStringLiteral("53 File not found: libbasketeer-transfer-filter.so");

// What one routine call should show the user; sounds is the number of sounds played, and result is
// the routine's return value, which only the SendForSync and GetFromDevice rows check.
struct Outcome {
    QString message; // empty: no message at all
    MessageIcon icon = MessageIcon::Information;
    int sounds = 0;
    bool result = false;
};

struct Row {
    FilterKind filter;
    bool devicePresent;
    Outcome expected;
};

// Labels a row in failure output; kinds is indexed by the enum's integer value, so its order must
// follow the declaration order of FilterKind.
std::string describe(const Row& row) {
    const char* kinds[] = {"library", "missing library", "small status"};
    return std::string(kinds[int(row.filter)]) +
           (row.devicePresent ? ", device in its cradle" : ", no device");
}

class DeviceTransferTest : public TransferFixture {
  protected:
    explicit DeviceTransferTest(DbEngine engine = DbEngine::File) : TransferFixture(engine) {
        writeConfirmSound();
    }

    // Built from the device root so the expected text names the same folder the routine looked
    // for.
    QString notConnected() const {
        return QStringLiteral("The handheld is not connected: there is no device folder at "
                              "\"%1\". Place your Mobile Device in its cradle and try again.")
            .arg(device.device().root());
    }

    // Must run first for each row, or the fake's messages and the progress log would still hold
    // the previous row's entries; nothing here puts a removed device back, so each table lists its
    // device-present rows first.
    void arrange(const Row& row) {
        fake.clear();
        progress.log.clear();
        useFilter(row.filter);
        if (!row.devicePresent)
            removeDevice();
    }

    // With an empty expected message it only demands that no message appeared and does not check
    // sounds; an ASSERT failure here returns from this helper only, so the caller's loop goes on
    // to the next row.
    void expectMessage(const Row& row) {
        if (row.expected.message.isEmpty()) {
            EXPECT_TRUE(fake.messages().isEmpty()) << describe(row);
            return;
        }
        ASSERT_EQ(fake.messages().size(), 1) << describe(row);
        EXPECT_EQ(fake.messages()[0].text, row.expected.message) << describe(row);
        EXPECT_EQ(fake.messages()[0].caption, QStringLiteral("Basketeer")) << describe(row);
        EXPECT_EQ(fake.messages()[0].icon, row.expected.icon) << describe(row);
        EXPECT_EQ(fake.sounds().size(), row.expected.sounds) << describe(row);
    }
};

// The send and the copy back with the PC list in a file and on a server.
class PcListTransferTest : public DeviceTransferTest,
                           public ::testing::WithParamInterface<DbEngine> {
  protected:
    // GetParam gives the engine for this instance to the base fixture's constructor.
    PcListTransferTest() : DeviceTransferTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Engines, PcListTransferTest,
                         ::testing::Values(DbEngine::File, DbEngine::Server), DbEngineName());

} // namespace

// Signed 16-bit range is -32768..32767: values inside it come back unchanged, and 32768 and
// -32769, one past each end, throw RunTimeError 6 "Overflow", as do the two hex codes, which cast
// to int32 fall far below -32768.
TEST(StatusAsIntegerTest, StatusesThatDoNotFitSixteenBitsAreAnOverflow) {
    const std::int32_t fitting[] = {0, 3, -1, 32767, -32768};
    for (const std::int32_t status : fitting)
        EXPECT_EQ(StatusAsInteger(status), status);
    const std::int32_t overflowing[] = {32768, -32769, std::int32_t(0x80040001u),
                                        std::int32_t(0x80004005u)};
    for (const std::int32_t status : overflowing) {
        try {
            StatusAsInteger(status);
            // Reached only when no exception was thrown.
            FAIL() << status << " was taken as a 16-bit number";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number(), 6);
            EXPECT_EQ(error.description(), QStringLiteral("Overflow"));
        }
    }
}

TEST_F(DeviceTransferTest, SendToDeviceReportsEachOutcome) {
    // A filter error decides the message even without a device: SmallStatus always gives "Error 3
    // Occurred." and MissingLibrary the library text; only the working filter reports the missing
    // device, with the Critical icon.
    const Row rows[] = {
        {FilterKind::Library, true, {kSentMessage, MessageIcon::Information, 1}},
        {FilterKind::SmallStatus, true, {"Error 3 Occurred.", MessageIcon::Information, 0}},
        {FilterKind::MissingLibrary, true, {kMissingLibrary, MessageIcon::Critical, 0}},
        {FilterKind::Library, false, {notConnected(), MessageIcon::Critical, 0}},
        {FilterKind::SmallStatus, false, {"Error 3 Occurred.", MessageIcon::Information, 0}},
        {FilterKind::MissingLibrary, false, {kMissingLibrary, MessageIcon::Critical, 0}},
    };
    for (const Row& row : rows) {
        arrange(row);
        bool successShownDuringMessage = false;
        // Captures the progress state at the moment the message is shown; only the success row
        // should see the success label with "one moment" off.
        fake.onMessage([&](const FakeServices::Message&) {
            successShownDuringMessage = progress.shown && progress.success && !progress.oneMoment;
        });
        SendToDevice(context());
        expectMessage(row);
        EXPECT_EQ(successShownDuringMessage, row.expected.message == kSentMessage) << describe(row);
        // Whatever the outcome, SendToDevice hides the progress window before it returns.
        EXPECT_FALSE(progress.shown) << describe(row);
        // The first four log entries never depend on the outcome: the "one moment" label on,
        // success off before any sound, then show and repaint.
        EXPECT_EQ(progress.log.mid(0, 4),
                  (QStringList{"oneMoment=1", "success=0 after 0 sounds", "show", "repaint"}))
            << describe(row);
    }
}

TEST_P(PcListTransferTest, ASuccessfulSendPutsThePcTableOnTheHandheld) {
    SendToDevice(context());
    ASSERT_EQ(fake.messageTexts(), QStringList{kSentMessage});
    // The sound comes before the labels change.
    EXPECT_TRUE(progress.log.contains(QStringLiteral("success=1 after 1 sounds")));
    // The one sound is the file written by writeConfirmSound in the fixture's constructor.
    EXPECT_EQ(fake.sounds(),
              QStringList{QDir(folder.applicationFolder()).filePath("syncconfirm.wav")});
    const QString all = QStringLiteral("SELECT * FROM ShoppingLists ORDER BY rowid");
    // The handheld table must match the PC table row for row, every column included.
    EXPECT_EQ(device.query(QStringLiteral("\\Windows\\shoplistdata.cdb"), all),
              folder.query(database, all));
    // A plain send sets up nothing.
    EXPECT_FALSE(QFileInfo::exists(partnershipFile()));
    // SendToDevice leaves the sync setting empty, unlike SendForSync.
    EXPECT_EQ(settings.sync(), QString());
}

// A send replaces the handheld's list: when that list holds items the PC list lacks (by ID and
// name), the user is asked first, told how many; a send that loses nothing is not asked.
TEST_P(PcListTransferTest, ASendThatWouldLoseHandheldItemsAsksFirst) {
    const QString handheld = QStringLiteral("\\Windows\\shoplistdata.cdb");
    const QString all = QStringLiteral("SELECT ID, ItemName FROM ShoppingLists ORDER BY ID");
    // The handheld holds the PC's seven items and three of its own.
    SendToDevice(context());
    // IDs 20 to 22 are not in the PC list, so the handheld now holds 7 + 3 = 10 rows.
    for (int id : {20, 21, 22})
        device.query(handheld,
                     QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy) "
                                    "VALUES (?, ?, 1)"),
                     {id, QStringLiteral("Own %1").arg(id)});
    const QList<QStringList> handheldRows = device.query(handheld, all);
    ASSERT_EQ(handheldRows.size(), 10);

    // Reset so the log after a refused send can be checked as empty.
    fake.clear();
    progress.log.clear();
    // Answering No cancels: the handheld stays as it was and the progress window is never shown or
    // logged, so the question comes before any progress step.
    fake.answer(platform::MessageAnswer::No);
    SendToDevice(context());
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_EQ(fake.messages()[0].text,
              QStringLiteral("The handheld holds 3 items that are not in this PC's list. Sending "
                             "replaces the handheld's list with this PC's 7 items. Send anyway?"));
    EXPECT_EQ(fake.messages()[0].buttons, platform::MessageButtons::YesNoDefaultNo);
    EXPECT_EQ(device.query(handheld, all), handheldRows);
    EXPECT_FALSE(progress.shown);
    EXPECT_TRUE(progress.log.isEmpty());

    // An empty PC list, and one item renamed on the PC: the name counts too.
    folder.query(database, QStringLiteral("DELETE FROM ShoppingLists WHERE ID <> 1"));
    // Renaming the one remaining PC row means even handheld ID 1 no longer matches by name, so all
    // 10 handheld items count as missing, and the PC's single item is worded "1 item".
    folder.query(database, QStringLiteral("UPDATE ShoppingLists SET ItemName = 'Oat milk'"));
    fake.clear();
    fake.answer(platform::MessageAnswer::Yes);
    SendToDevice(context());
    // First the question, then, after Yes, the success message.
    ASSERT_EQ(fake.messages().size(), 2);
    EXPECT_EQ(fake.messages()[0].text,
              QStringLiteral("The handheld holds 10 items that are not in this PC's list. "
                             "Sending replaces the handheld's list with this PC's 1 item. Send "
                             "anyway?"));
    EXPECT_EQ(fake.messages()[1].text, kSentMessage);
    EXPECT_EQ(device.query(handheld, all), (QList<QStringList>{{"1", "Oat milk"}}));

    // Nothing to lose: the letter case of a name aside, every handheld item is on the PC.
    folder.query(database, QStringLiteral("UPDATE ShoppingLists SET ItemName = 'OAT MILK'"));
    // The handheld now holds only ID 1 "Oat milk": 'OAT MILK' still matches because letter case is
    // ignored, and the extra PC item Rice does not prompt, since only handheld-only items do.
    folder.query(database, QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName) VALUES (2, "
                                          "'Rice')"));
    fake.clear();
    SendToDevice(context());
    // No question at all, just the success message.
    EXPECT_EQ(fake.messageTexts(), QStringList{kSentMessage});
}

// Each failure of the transfer says what happened and names the file.
TEST_F(DeviceTransferTest, AFailedSendSaysWhatHappenedInPlainWords) {
    // A PC list that is no database.
    data.Connection1().close();
    // 4096 'x' bytes make a file that the database layer rejects as not a database.
    const QString notes = folder.path(QStringLiteral("notes.mdb"));
    folder.writeFile(notes, QByteArray(4096, 'x'));
    data.setDatabasePath(notes);
    SendToDevice(context());
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_EQ(
        fake.messages()[0].text,
        QStringLiteral("The PC list \"%1\" cannot be read: file is not a database.").arg(notes));
    EXPECT_EQ(fake.messages()[0].icon, MessageIcon::Critical);

    // A PC list that is not there.
    fake.clear();
    data.setDatabasePath(folder.path(QStringLiteral("gone.mdb")));
    SendToDevice(context());
    EXPECT_EQ(fake.messageTexts(), QStringList{QStringLiteral("The PC list \"%1\" is not there.")
                                                   .arg(folder.path(QStringLiteral("gone.mdb")))});
    // Neither failed send left a file on the device.
    EXPECT_FALSE(QFileInfo::exists(deviceFile()));
}

// The set-up's send: a partnership that cannot be recorded is told apart from a failed send.
TEST_F(DeviceTransferTest, ASyncSendThatCannotRecordThePartnershipSaysSo) {
    // A plain file at the sync folder's path keeps partnership.db from being created; SendForSync
    // returns false, names both paths in one message and leaves the setting and the progress
    // window as they were.
    const QString syncFolder = folder.path(QStringLiteral("sync"));
    folder.writeFile(syncFolder, QByteArray("a file where the sync folder should be"));
    EXPECT_FALSE(SendForSync(context()));
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_EQ(fake.messages()[0].text,
              QStringLiteral("Action Canceled.  Synchronization could not be recorded in "
                             "\"%1/partnership.db\" (\"%1\" is a file, not a folder), so "
                             "nothing was sent.")
                  .arg(syncFolder));
    EXPECT_EQ(settings.sync(), QString());
    EXPECT_FALSE(progress.shown);
}

TEST_F(DeviceTransferTest, SendForSyncReportsEachOutcomeAndStoresSyncOnlyOnSuccess) {
    // Unlike SendToDevice, success shows no message but still one sound, the filter error reads
    // "Error 3 Occurred: " with a colon, and the missing device is prefixed "Action Canceled.  "
    // with the Information icon.
    const Row rows[] = {
        {FilterKind::Library, true, {QString(), MessageIcon::Information, 1, true}},
        {FilterKind::SmallStatus, true, {"Error 3 Occurred: ", MessageIcon::Information, 0}},
        {FilterKind::MissingLibrary, true, {kMissingLibrary, MessageIcon::Critical, 0}},
        {FilterKind::Library,
         false,
         {QStringLiteral("Action Canceled.  ") + notConnected(), MessageIcon::Information, 0}},
        {FilterKind::SmallStatus, false, {"Error 3 Occurred: ", MessageIcon::Information, 0}},
        {FilterKind::MissingLibrary, false, {kMissingLibrary, MessageIcon::Critical, 0}},
    };
    for (const Row& row : rows) {
        // Removing the partnership file and setting a marker value lets each row show whether it
        // recorded the partnership and stored the database path, or left both untouched.
        QFile::remove(partnershipFile());
        settings.setSync(QStringLiteral("Cancelled"));
        arrange(row);
        EXPECT_EQ(SendForSync(context()), row.expected.result) << describe(row);
        expectMessage(row);
        EXPECT_FALSE(progress.shown) << describe(row);
        // Only a successful row replaces the marker with the current database path and leaves a
        // partnership file.
        EXPECT_EQ(settings.sync(),
                  row.expected.result ? data.currentDatabasePath() : QStringLiteral("Cancelled"))
            << describe(row);
        EXPECT_EQ(QFileInfo::exists(partnershipFile()), row.expected.result) << describe(row);
    }
}

TEST_F(DeviceTransferTest, ASyncSendRecordsThePartnershipForTheSyncManager) {
    ASSERT_TRUE(SendForSync(context()));
    EXPECT_TRUE(progress.log.contains(QStringLiteral("success=1 after 1 sounds")));
    const auto partnership = syncservice::Partnership::read(partnershipFile());
    ASSERT_TRUE(partnership.has_value());
    // The recorded PC path is absolute even when the current path is not.
    EXPECT_EQ(partnership->pcPath, QFileInfo(data.currentDatabasePath()).absoluteFilePath());
    EXPECT_EQ(partnership->devicePath, QStringLiteral("\\Windows\\shoplistdata.cdb"));
    // The partnership's snapshot holds one row for each item of the sample catalog the fixture's
    // PC list starts with.
    EXPECT_EQ(partnership->snapshot.rows.size(), std::size_t(PcFolder::sampleCatalog().size()));
}

TEST_F(DeviceTransferTest, GetFromDeviceReportsEachOutcome) {
    // Puts a list on the device by calling the fixture's working filter directly, before arrange
    // swaps filters, so the successful get has something to fetch; 0 is the status that counts as
    // success.
    ASSERT_EQ(filter->DESKTOPTODEVICE(database, QString(), false, true,
                                      QStringLiteral("\\Windows\\shoplistdata.cdb")),
              0);
    const QString copy = QDir(folder.applicationFolder()).filePath(QStringLiteral("slist_pda.mdb"));
    // staysShown says whether the call returns with the progress window still visible and the
    // importing status still set.
    struct GetRow {
        Row row;
        bool staysShown;
    };
    // A missing library or a missing device makes GetFromDevice fail without any message and leave
    // the window up with "Importing to desktop..."; the SmallStatus filter gives a generic message
    // and hides the window.
    const GetRow rows[] = {
        {{FilterKind::Library, true, {QString(), MessageIcon::Information, 1, true}}, false},
        {{FilterKind::SmallStatus,
          true,
          {"An error occurred transferring the data", MessageIcon::Information, 0}},
         false},
        {{FilterKind::MissingLibrary, true, {QString(), MessageIcon::Information, 0}}, true},
        {{FilterKind::Library, false, {QString(), MessageIcon::Information, 0}}, true},
        {{FilterKind::SmallStatus,
          false,
          {"An error occurred transferring the data", MessageIcon::Information, 0}},
         false},
        {{FilterKind::MissingLibrary, false, {QString(), MessageIcon::Information, 0}}, true},
    };
    for (const GetRow& get : rows) {
        const Row& row = get.row;
        QFile::remove(copy);
        arrange(row);
        progress.setStatusText(QString());
        EXPECT_EQ(GetFromDevice(context(), QStringLiteral("slist_pda.mdb")), row.expected.result)
            << describe(row);
        expectMessage(row);
        // The copy in the application folder exists exactly when the call returned true.
        EXPECT_EQ(QFileInfo::exists(copy), row.expected.result) << describe(row);
        EXPECT_EQ(progress.shown, get.staysShown) << describe(row);
        EXPECT_EQ(progress.status,
                  get.staysShown ? QStringLiteral("Importing to desktop...") : QString())
            << describe(row);
    }
}

TEST_P(PcListTransferTest, GetFromDeviceOverwritesAnOlderCopyAndChangesTheLabelsFirst) {
    SendToDevice(context());
    fake.clear();
    progress.log.clear();
    const QString copy = QDir(folder.applicationFolder()).filePath(QStringLiteral("slist_pda.mdb"));
    // A junk file at the copy's path shows that the get overwrites it.
    folder.writeFile(copy, QByteArray("an older copy"));

    ASSERT_TRUE(GetFromDevice(context(), QStringLiteral("slist_pda.mdb")));
    // In a get the success label is set before the sound plays ("after 0 sounds"), the reverse of
    // a send, and the window is hidden with the status cleared at the end.
    EXPECT_EQ(progress.log,
              (QStringList{"oneMoment=1", "success=0 after 0 sounds", "show", "repaint",
                           "status=Importing to desktop...", "repaint", "oneMoment=0",
                           "success=1 after 0 sounds", "repaint", "hide", "status="}));
    EXPECT_EQ(fake.sounds().size(), 1);
    const QString all = QStringLiteral("SELECT * FROM ShoppingLists ORDER BY rowid");
    // The overwritten copy now holds exactly the PC list sent at the start.
    EXPECT_EQ(folder.query(copy, all), folder.query(database, all));
}

TEST_F(DeviceTransferTest, TheRoutinesPassTheirArgumentsToTheFilter) {
    useFilter(FilterKind::SmallStatus);
    // Valid only because useFilter(FilterKind::SmallStatus) installs a ScriptedFilter; each call
    // is recorded as strings, with booleans as "0" or "1".
    auto& scripted = static_cast<ScriptedFilter&>(*filter);
    SendToDevice(context());
    SendForSync(context());
    GetFromDevice(context(), QStringLiteral("slist_pda.mdb"));
    const QString path = data.currentDatabasePath();
    // Both sends pass the same arguments except the fourth, 0 for SendToDevice and 1 for
    // SendForSync; the get passes the copy's path and the device path in upper case.
    EXPECT_EQ(scripted.calls,
              (QList<QStringList>{
                  {"DESKTOPTODEVICE", path, "", "0", "1", "\\Windows\\shoplistdata.cdb"},
                  {"DESKTOPTODEVICE", path, "", "1", "1", "\\Windows\\shoplistdata.cdb"},
                  {"DEVICETODESKTOP",
                   QDir(folder.applicationFolder()).filePath(QStringLiteral("slist_pda.mdb")), "",
                   "0", "1", "\\WINDOWS\\SHOPLISTDATA.CDB"},
              }));
}

TEST_F(DeviceTransferTest, EveryTableAndEveryNameArrivesIntact) {
    // A PC database in a folder with a non-ASCII name, with a second table.
    data.Connection1().close();
    // A folder name with a non-ASCII letter and an apostrophe, so paths as well as values are
    // checked.
    const QString pcFile = folder.path(QStringLiteral("Einkäufe d'Anne/slist40.mdb"));
    folder.createDatabase(pcFile, {PcItem::named(1, QStringLiteral("Baker's Crème brûlée"), 2),
                                   PcItem::named(2, QStringLiteral("Äpfel, Øl & 日本茶"), 1)});
    {
        // Scoped so that this connection ends before the send reads the file.
        db::Connection pc;
        pc.open(pcFile);
        pc.execute(QStringLiteral("CREATE TABLE Recipes (Name text, Serves integer)"));
        pc.execute(QStringLiteral("INSERT INTO Recipes VALUES (?, 4)"),
                   {QStringLiteral("Grand-mère's soupe")});
    }
    data.setDatabasePath(pcFile);

    SendToDevice(context());
    ASSERT_EQ(fake.messageTexts(), QStringList{kSentMessage});
    const QString handheld = QStringLiteral("\\Windows\\shoplistdata.cdb");
    EXPECT_EQ(device.query(handheld, QStringLiteral("SELECT ItemName FROM ShoppingLists")),
              (QList<QStringList>{{"Baker's Crème brûlée"}, {"Äpfel, Øl & 日本茶"}}));
    // The extra Recipes table arrives as well, so the send carries every table, not only
    // ShoppingLists.
    EXPECT_EQ(device.query(handheld, QStringLiteral("SELECT * FROM Recipes")),
              (QList<QStringList>{{"Grand-mère's soupe", "4"}}));
}

TEST_F(DeviceTransferTest, RequestSyncNowStartsTheSyncManagerWithoutWaiting) {
    // The fake records each launch; exactly one must be the sync manager with "/syncnow".
    RequestSyncNow(fake.services().launcher);
    ASSERT_EQ(fake.launches().size(), 1);
    EXPECT_EQ(fake.launches()[0].program, QStringLiteral("wcesmgr.exe"));
    EXPECT_EQ(fake.launches()[0].commandLine, QStringLiteral("/syncnow"));
}
