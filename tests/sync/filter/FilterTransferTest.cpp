/*
 * Exercises FilterTransfer, which copies a shopping-list database from a PC file or a server
 * database to a handheld folder and back, and checks the copy's rows, storage types, collations,
 * constraints, partnership record and failure codes. The fixture builds a fresh PC database from
 * kPcStatements in a temporary folder whose name holds a space and accented letters, plus a
 * TempDevice and a partnership file path whose folder is not made in advance. Each test sends with
 * desktopToDevice or copies back with deviceToDesktop, then reads the results through rows(),
 * which opens its own connection per call so each check sees what is committed on disk. The server
 * test at the end builds its source through EngineDatabase instead of the fixture.
 */
#include "sync/filter/FilterTransfer.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/filter/TransferFilterApi.h"
#include "sync/partnership/FileMarker.h"
#include "sync/partnership/Partnership.h"
#include "tests/support/EngineDatabase.h"
#include "tests/support/TempDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using syncservice::FilterTransfer;
using syncservice::TransferRequest;
namespace status = transfer_filter;

namespace {

// Handheld path in the backslash form the requests carry; device.path turns it into the local file
// the tests open to play the handheld program.
const QString kDevicePath = QStringLiteral("\\Windows\\shoplistdata.cdb");

// A PC database: the shopping list with text columns that ignore letter case, and two more
// tables that must travel with it.
const QStringList kPcStatements = {
    QStringLiteral("CREATE TABLE ShoppingLists (ID integer, ItemName varchar(30) COLLATE NOCASE, "
                   "QtyToBuy smallint, Store varchar(30) COLLATE NOCASE, checked bit, "
                   "DeptOrder integer, ID1 integer, ID2 integer, Price float, Coupon int)"),
    QStringLiteral("CREATE INDEX StoreIdx ON ShoppingLists (Store)"),
    QStringLiteral("INSERT INTO ShoppingLists VALUES (9, 'Trader Joe''s salsa', 2, 'Trader "
                   "Joe''s', 1, 3, NULL, NULL, 2.5, 0)"),
    QStringLiteral("INSERT INTO ShoppingLists VALUES (2, 'Crème brûlée 🍮', 0, 'Épicerie', NULL, "
                   "-1, 5, 6, 0.1, 1)"),
    QStringLiteral("INSERT INTO ShoppingLists VALUES (5, 'milk', 1, '', 0, 0, NULL, NULL, NULL, "
                   "NULL)"),
    QStringLiteral(
        "CREATE TABLE Stores (Name text NOT NULL DEFAULT 'none', Opens integer DEFAULT (6+1), "
        "PRIMARY KEY (Name))"),
    QStringLiteral("INSERT INTO Stores VALUES ('Kroger', 7)"),
    QStringLiteral("CREATE TABLE \"Odd \"\"name\"\"\" (x)"),
    QStringLiteral("INSERT INTO \"Odd \"\"name\"\"\" VALUES (x'00ff')"),
};

// Runs sql with params on a new connection to file and returns each row as a list of texts in
// cursor order; a NULL cell compares as an empty string, as the server test's expected rows show.
QList<QStringList> rows(const QString& file, const QString& sql,
                        const QList<db::Value>& params = {}) {
    db::Connection connection;
    connection.open(file);
    db::Recordset recordset;
    recordset.open(connection, sql, params);
    QList<QStringList> result;
    // An empty result ends the loop at once and returns an empty list, which the tests compare
    // against QList<QStringList>{} to prove a table, index or row is absent.
    for (recordset.moveFirst(); !recordset.isEof(); recordset.moveNext()) {
        QStringList row;
        for (int i = 0; i < recordset.fieldCount(); ++i)
            row.append(recordset.value(i).toText());
        result.append(row);
    }
    return result;
}

// Gives each test a new PC database, an empty TempDevice and a FilterTransfer bound to that device
// and partnership path.
class FilterTransferTest : public ::testing::Test {
  protected:
    // The PC file's parent folder must exist before createDatabase runs; the partnership folder is
    // not made here, so tests can check that a failed or plain send leaves no partnership file.
    FilterTransferTest()
        : pcFile(pcDir.filePath(QStringLiteral("Mes données/slist40.mdb"))),
          partnershipFile(pcDir.filePath(QStringLiteral("sync/partnership.db"))),
          filter(device.device(), partnershipFile, 300) {
        QDir().mkpath(QFileInfo(pcFile).absolutePath());
        db::Connection::createDatabase(pcFile, kPcStatements);
    }

    // Request fields in order are source, table list, sync flag, overwrite and device path: an
    // empty table list copies every table, and overwrite on lets an existing handheld file be
    // replaced.
    TransferRequest send(bool sync = false) const {
        return {pcFile, QString(), sync, true, kDevicePath};
    }
    // For deviceToDesktop the first field is the PC file to write; the handheld path is given in
    // upper case, so finding the handheld file must not depend on letter case.
    TransferRequest get(const QString& file) const {
        return {file, QString(), false, true, QStringLiteral("\\WINDOWS\\SHOPLISTDATA.CDB")};
    }
    QString deviceFile() const { return device.path(kDevicePath); }

    // Members are built in declaration order, so pcDir and device exist before pcFile,
    // partnershipFile and filter use them; moving filter above device would hand it an unbuilt
    // device.
    QTemporaryDir pcDir;
    TempDevice device;
    QString pcFile;
    QString partnershipFile;
    FilterTransfer filter;
};

} // namespace

// The PC database has three tables, one of them named with embedded double quotes and holding a
// blob, so a plain send must copy every one of them.
TEST_F(FilterTransferTest, EveryTableTravelsWithItsRowsInOrderAndTheirValues) {
    ASSERT_EQ(filter.desktopToDevice(send()), status::kOk);

    const QString all = QStringLiteral("SELECT * FROM ShoppingLists ORDER BY rowid");
    EXPECT_EQ(rows(deviceFile(), all), rows(pcFile, all));
    // Row 1 by rowid is the second insert; its accented and emoji text must come back byte for
    // byte.
    EXPECT_EQ(rows(deviceFile(), all)[1][1], QStringLiteral("Crème brûlée 🍮"));
    // Column 3 is Store, whose apostrophe was doubled in the SQL literal and must arrive as a
    // single one.
    EXPECT_EQ(rows(deviceFile(), all)[0][3], QStringLiteral("Trader Joe's"));
    EXPECT_EQ(rows(deviceFile(), QStringLiteral("SELECT * FROM Stores")),
              (QList<QStringList>{{"Kroger", "7"}}));
    // hex() shows the blob's own bytes; the doubled quotes in the table name mean the copy has to
    // quote identifiers when it recreates the table.
    EXPECT_EQ(rows(deviceFile(), QStringLiteral("SELECT hex(x) FROM \"Odd \"\"name\"\"\"")),
              (QList<QStringList>{{"00FF"}}));
    // The values keep their types: a real stays real, a null stays null.
    EXPECT_EQ(rows(deviceFile(), QStringLiteral("SELECT typeof(Price), typeof(checked) FROM "
                                                "ShoppingLists ORDER BY rowid")),
              (QList<QStringList>{{"real", "integer"}, {"real", "null"}, {"null", "integer"}}));
    // Constraints come along; the handheld program makes its own indexes.
    EXPECT_EQ(rows(deviceFile(), QStringLiteral("SELECT \"notnull\", dflt_value, pk FROM "
                                                "pragma_table_info('Stores') WHERE name = 'Name'")),
              (QList<QStringList>{{"1", "'none'", "1"}}));
    // The default reads back as the expression 6+1, not as its value 7, so the column declaration
    // is copied as written rather than evaluated.
    EXPECT_EQ(
        rows(deviceFile(), QStringLiteral("SELECT dflt_value FROM pragma_table_info('Stores') "
                                          "WHERE name = 'Opens'")),
        (QList<QStringList>{{"6+1"}}));
    // StoreIdx existed on the PC; an empty result shows the copy does not recreate it.
    EXPECT_EQ(rows(deviceFile(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                "'index' AND name = 'StoreIdx'")),
              QList<QStringList>{});
}

// The handheld program adds a table of its own after the first send; a later sync send must keep
// it.
TEST_F(FilterTransferTest, ASendKeepsTheMomentsOfTheHandheldsTicks) {
    ASSERT_EQ(filter.desktopToDevice(send()), status::kOk);
    {
        // The braces end this connection before the next send, so it holds no lock on the handheld
        // file.
        db::Connection handheld;
        handheld.open(deviceFile());
        handheld.execute(QStringLiteral("CREATE TABLE TickLog (Store text, Dept text, TickedAt "
                                        "text)"));
        handheld.execute(QStringLiteral("INSERT INTO TickLog VALUES ('Kroger', 'Dairy', "
                                        "'2026-12-08T09:00:00.000Z')"));
    }
    // This send carries the sync flag; the checks below expect TickLog and its row kept exactly
    // while ShoppingLists is taken from the PC.
    ASSERT_EQ(filter.desktopToDevice(send(true)), status::kOk);
    EXPECT_EQ(rows(deviceFile(), QStringLiteral("SELECT * FROM TickLog")),
              (QList<QStringList>{{"Kroger", "Dairy", "2026-12-08T09:00:00.000Z"}}));
    // The list came from the PC all the same, and the ticks never went there.
    const QString all = QStringLiteral("SELECT * FROM ShoppingLists ORDER BY rowid");
    EXPECT_EQ(rows(deviceFile(), all), rows(pcFile, all));
    EXPECT_EQ(rows(pcFile, QStringLiteral("SELECT name FROM sqlite_master WHERE name = "
                                          "'TickLog'")),
              QList<QStringList>{});
    // A handheld file that is not a database gives nothing to keep, and is replaced.
    QFile damaged(deviceFile());
    // Text written over the handheld file leaves nothing readable to carry over; the send must
    // still succeed and put a full copy in place.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a database");
    damaged.close();
    ASSERT_EQ(filter.desktopToDevice(send()), status::kOk);
    EXPECT_EQ(rows(deviceFile(), all), rows(pcFile, all));
}

// Text columns declared NOCASE on the PC lose that collation on the handheld and get it back on
// the copy home.
TEST_F(FilterTransferTest, TextComparesExactlyOnTheHandheldAndWithoutCaseOnThePc) {
    ASSERT_EQ(filter.desktopToDevice(send()), status::kOk);
    const QString find = QStringLiteral("SELECT ID FROM ShoppingLists WHERE ItemName = 'MILK'");
    // On the PC, NOCASE makes 'MILK' match the stored 'milk'.
    EXPECT_EQ(rows(pcFile, find).size(), 1);
    // The handheld copy compares exactly, so the same query finds nothing.
    EXPECT_EQ(rows(deviceFile(), find).size(), 0);

    const QString copy = pcDir.filePath(QStringLiteral("slist_pda.mdb"));
    // The copy back restores NOCASE, so the query matches again in the new PC file.
    ASSERT_EQ(filter.deviceToDesktop(get(copy)), status::kOk);
    EXPECT_EQ(rows(copy, find).size(), 1);
    // Back on the PC the declarations read as they did before the journey.
    const QString declarations = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = "
                                                "'ShoppingLists'");
    // The declaration is checked in a rebuilt form with the column name in double quotes, so the
    // copy back writes its own CREATE statement rather than keeping the handheld's text.
    EXPECT_TRUE(rows(copy, declarations)[0][0].contains(
        QStringLiteral("\"ItemName\" varchar(30) COLLATE NOCASE"), Qt::CaseInsensitive))
        << rows(copy, declarations)[0][0].toStdString();
    EXPECT_FALSE(rows(deviceFile(), declarations)[0][0].contains(QStringLiteral("NOCASE")));
    // ID had no collation on the PC, so a COLLATE clause added to every column would fail here.
    EXPECT_FALSE(rows(copy, declarations)[0][0].contains(QStringLiteral("\"ID\" integer COLLATE"),
                                                         Qt::CaseInsensitive));
    EXPECT_EQ(rows(copy, QStringLiteral("SELECT * FROM ShoppingLists ORDER BY rowid")),
              rows(pcFile, QStringLiteral("SELECT * FROM ShoppingLists ORDER BY rowid")));
}

TEST_F(FilterTransferTest, ATableListCopiesOnlyThoseTables) {
    TransferRequest request = send();
    // Names are trimmed and matched without letter case: ' stores ' and ' shoppinglists' pick
    // Stores and ShoppingLists, and the quoted-name table stays behind.
    request.tableList = QStringLiteral(" stores , shoppinglists");
    ASSERT_EQ(filter.desktopToDevice(request), status::kOk);
    EXPECT_EQ(rows(deviceFile(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                "'table' ORDER BY name")),
              (QList<QStringList>{{"ShoppingLists"}, {"Stores"}}));

    request.tableList = QStringLiteral("ShoppingLists, Nowhere");
    // One unknown name fails the whole send with kNoSuchTable, even though the other name exists.
    EXPECT_EQ(filter.desktopToDevice(request), status::kNoSuchTable);
}

TEST_F(FilterTransferTest, FailuresCarryTheHighBitAndLeaveTheTargetAsItWas) {
    ASSERT_EQ(filter.desktopToDevice(send()), status::kOk);
    // Raw bytes of the handheld file after a good send; every failure below must leave them
    // identical.
    const QByteArray before = [this] {
        QFile file(deviceFile());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    const QString notADatabase = pcDir.filePath(QStringLiteral("notes.mdb"));
    QFile garbage(notADatabase);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 3000 bytes of one letter: the file exists but carries no database header, so it gives
    // kSourceUnreadable rather than kSourceMissing.
    garbage.write(QByteArray(3000, 'n'));
    garbage.close();

    struct Case {
        const char* what;
        TransferRequest request;
        std::uint32_t expected;
    };
    // Each case fails before the handheld file changes: no source, an unreadable source, or an
    // existing target with overwrite off.
    const Case cases[] = {
        {"missing PC file",
         {pcDir.filePath("none.mdb"), {}, false, true, kDevicePath},
         status::kSourceMissing},
        {"PC file that is no database",
         {notADatabase, {}, false, true, kDevicePath},
         status::kSourceUnreadable},
        {"target there, no overwrite",
         {pcFile, {}, false, false, kDevicePath},
         status::kTargetExists},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filter.desktopToDevice(c.request), c.expected) << c.what;
        // The expected code itself is checked for bit 31, so a failure code added without that bit
        // fails this loop.
        EXPECT_NE(c.expected & 0x80000000u, 0u) << c.what;
    }
    // The handheld program is in the middle of a write for longer than the filter waits.
    {
        db::Connection handheld;
        handheld.open(deviceFile());
        // BEGIN IMMEDIATE with a pending UPDATE holds the handheld file's reserved lock throughout
        // the send; ROLLBACK afterwards leaves its committed bytes as before.
        handheld.execute(QStringLiteral("BEGIN IMMEDIATE"));
        handheld.execute(QStringLiteral("UPDATE ShoppingLists SET QtyToBuy = 7"));
        EXPECT_EQ(filter.desktopToDevice(send()), status::kTargetBusy);
        handheld.execute(QStringLiteral("ROLLBACK"));
    }
    QFile after(deviceFile());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    // Only the target remains in the folder: no temporary, part or journal file from any failed
    // attempt.
    EXPECT_EQ(QDir(QFileInfo(deviceFile()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("shoplistdata.cdb")});

    // Copying back: a missing handheld file, and a PC folder that cannot hold the copy.
    QFile::remove(deviceFile());
    // In this direction the handheld file is the source, so its absence reports kSourceMissing.
    EXPECT_EQ(filter.deviceToDesktop(get(pcDir.filePath("slist_pda.mdb"))), status::kSourceMissing);
    // Recreates the handheld file so the next failure can only come from the PC side.
    ASSERT_EQ(filter.desktopToDevice(send()), status::kOk);
    // pcFile is a regular file, so no folder can be made below it and the copy reports
    // kTargetUnwritable.
    EXPECT_EQ(filter.deviceToDesktop(get(pcFile + QStringLiteral("/below/a/file.mdb"))),
              status::kTargetUnwritable);
}

TEST_F(FilterTransferTest, WithoutTheDeviceRootNeitherWayRuns) {
    // A device root folder that does not exist makes both directions report kDeviceNotConnected.
    const FilterTransfer absent(platform::DeviceFolder(pcDir.filePath(QStringLiteral("no-device"))),
                                partnershipFile, 300);
    const QString copy = pcDir.filePath(QStringLiteral("slist_pda.mdb"));
    EXPECT_EQ(absent.desktopToDevice(send(true)), status::kDeviceNotConnected);
    EXPECT_EQ(absent.deviceToDesktop(get(copy)), status::kDeviceNotConnected);
    // Neither call creates the missing root, the copy or the partnership file: the check comes
    // before anything is written.
    EXPECT_FALSE(QFileInfo::exists(pcDir.filePath(QStringLiteral("no-device"))));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(partnershipFile));
}

TEST_F(FilterTransferTest, TheSyncFlagRecordsThePartnershipWithTheTableAsSent) {
    ASSERT_EQ(filter.desktopToDevice(send(false)), status::kOk);
    // Without the sync flag no partnership file is made, although the send succeeded.
    EXPECT_FALSE(QFileInfo::exists(partnershipFile));

    ASSERT_EQ(filter.desktopToDevice(send(true)), status::kOk);
    // The record holds the PC path made absolute, the handheld path as given, the device root and
    // a snapshot of ShoppingLists: 3 rows and the 10 columns kPcStatements declares.
    const auto partnership = syncservice::Partnership::read(partnershipFile);
    ASSERT_TRUE(partnership.has_value());
    EXPECT_EQ(partnership->pcPath, QFileInfo(pcFile).absoluteFilePath());
    EXPECT_EQ(partnership->devicePath, kDevicePath);
    EXPECT_EQ(partnership->deviceRoot, device.device().root());
    ASSERT_EQ(partnership->snapshot.rows.size(), 3u);
    // Row 1, column 1 is the second row's ItemName, so the snapshot keeps rowid order and the text
    // intact.
    EXPECT_EQ(partnership->snapshot.rows[1][1].toText(), QStringLiteral("Crème brûlée 🍮"));
    EXPECT_EQ(partnership->snapshot.columns.size(), 10);

    // A send that fails records nothing new.
    db::Connection pc;
    pc.open(pcFile);
    // With the PC table emptied, any snapshot recorded later would hold 0 rows, so the count of 3
    // below proves the failed send recorded nothing.
    pc.execute(QStringLiteral("DELETE FROM ShoppingLists"));
    pc.close();
    // Same partnership file with a missing device root: the send fails before touching the record.
    const FilterTransfer absent(platform::DeviceFolder(pcDir.filePath(QStringLiteral("gone"))),
                                partnershipFile, 300);
    EXPECT_EQ(absent.desktopToDevice(send(true)), status::kDeviceNotConnected);
    EXPECT_EQ(syncservice::Partnership::read(partnershipFile)->snapshot.rows.size(), 3u);
}

// A plain send to the partnered handheld leaves it holding the PC's rows: the record follows
// the new file (its mark and its table), or the next run would take it for a file made anew.
// A send of another PC file leaves the record alone.
TEST_F(FilterTransferTest, APlainSendToThePartneredHandheldBringsThePartnershipUpToTheNewFile) {
    // Handheld mark as stored in the partnership file's SyncState table.
    const auto recordedMark = [this] {
        return rows(partnershipFile,
                    QStringLiteral("SELECT Value FROM SyncState WHERE Name = 'HandheldMarker'"));
    };
    // The mark held in the handheld file's SyncMarker table, joined as Token:Generation; the first
    // assertion shows it equals the stored value.
    const auto handheldMark = [this] {
        return rows(deviceFile(),
                    QStringLiteral("SELECT Token || ':' || Generation FROM SyncMarker"));
    };
    ASSERT_EQ(filter.desktopToDevice(send(true)), status::kOk);
    const QList<QStringList> partnered = recordedMark();
    ASSERT_EQ(partnered, handheldMark());

    db::Connection pc;
    pc.open(pcFile);
    // One more PC row, so the next send gives the handheld different contents.
    pc.execute(QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName) VALUES (?, ?)"),
               {12, QStringLiteral("Saffron")});
    pc.close();
    // A plain send without the sync flag still updates the record because its target is the
    // partnered handheld: a new mark, and a snapshot of 4 rows.
    ASSERT_EQ(filter.desktopToDevice(send(false)), status::kOk);
    EXPECT_NE(recordedMark(), partnered);
    EXPECT_EQ(recordedMark(), handheldMark());
    EXPECT_EQ(syncservice::Partnership::read(partnershipFile)->snapshot.rows.size(), 4u);

    // A copy of the PC file under another name is not the partnered source, so sending it to the
    // same handheld path leaves the recorded mark unchanged.
    const QString otherPc = pcDir.filePath(QStringLiteral("other.mdb"));
    ASSERT_TRUE(QFile::copy(pcFile, otherPc));
    const QList<QStringList> before = recordedMark();
    ASSERT_EQ(filter.desktopToDevice({otherPc, QString(), false, true, kDevicePath}), status::kOk);
    EXPECT_EQ(recordedMark(), before);
}

TEST_F(FilterTransferTest, BothCopiesPassTheIntegrityCheckWithKeysFollowingTheNewComparison) {
    ASSERT_EQ(filter.desktopToDevice(send()), status::kOk);
    const QString copy = pcDir.filePath(QStringLiteral("slist_pda.mdb"));
    ASSERT_EQ(filter.deviceToDesktop(get(copy)), status::kOk);
    // Each file holds the key index of Stores built under its own declarations; integrity_check
    // reports an index whose order follows the other side's comparison.
    for (const QString& file : {deviceFile(), copy})
        EXPECT_EQ(rows(file, QStringLiteral("PRAGMA integrity_check")),
                  (QList<QStringList>{{"ok"}}))
            << file.toStdString();
    // Back on the PC the store's key compares without letter case.
    EXPECT_EQ(rows(copy, QStringLiteral("SELECT Opens FROM Stores WHERE Name = 'KROGER'")),
              (QList<QStringList>{{"7"}}));
    // The handheld compares exactly, so the upper-case key finds no row there.
    EXPECT_EQ(rows(deviceFile(), QStringLiteral("SELECT Opens FROM Stores WHERE Name = 'KROGER'")),
              QList<QStringList>{});
}

TEST_F(FilterTransferTest, TheCopyIsTheSourceAsLastCommittedWhileAnotherProgramWrites) {
    // A program in the middle of a write: its rows are not yet the database's.
    {
        db::Connection writer;
        writer.open(pcFile);
        writer.execute(QStringLiteral("BEGIN IMMEDIATE"));
        writer.execute(QStringLiteral("DELETE FROM ShoppingLists"));
        // The send runs while the writer holds its reserved lock and an uncommitted DELETE; it
        // succeeds and copies the three committed rows.
        ASSERT_EQ(filter.desktopToDevice(send()), status::kOk);
        writer.execute(QStringLiteral("ROLLBACK"));
    }
    EXPECT_EQ(rows(deviceFile(), QStringLiteral("SELECT count(*) FROM ShoppingLists")),
              (QList<QStringList>{{"3"}}));
    // The same for the handheld's file, which is copied whole.
    const QString copy = pcDir.filePath(QStringLiteral("slist_pda.mdb"));
    {
        db::Connection handheld;
        handheld.open(deviceFile());
        handheld.execute(QStringLiteral("BEGIN IMMEDIATE"));
        handheld.execute(QStringLiteral("UPDATE ShoppingLists SET QtyToBuy = 99"));
        // The copy back succeeds while the handheld writer holds a reserved lock, which still lets
        // readers in.
        ASSERT_EQ(filter.deviceToDesktop(get(copy)), status::kOk);
        handheld.execute(QStringLiteral("COMMIT"));
    }
    // The UPDATE to 99 was committed only after the copy, so the copy keeps the quantities 2, 0
    // and 1 in rowid order.
    EXPECT_EQ(rows(copy, QStringLiteral("SELECT QtyToBuy FROM ShoppingLists ORDER BY rowid")),
              (QList<QStringList>{{"2"}, {"0"}, {"1"}}));

    // A source kept in write-ahead mode, whose latest rows are still in its log.
    db::Connection wal;
    wal.open(pcFile);
    // WAL mode with automatic checkpoints off leaves the inserted row only in the -wal file, so
    // copying the main file's bytes alone would miss ID 77.
    wal.execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    wal.execute(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    wal.execute(QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName) VALUES (77, 'Logged')"));
    ASSERT_EQ(filter.desktopToDevice(send()), status::kOk);
    EXPECT_EQ(
        rows(deviceFile(), QStringLiteral("SELECT ItemName FROM ShoppingLists WHERE ID = 77")),
        (QList<QStringList>{{"Logged"}}));
    EXPECT_EQ(rows(deviceFile(), QStringLiteral("PRAGMA integrity_check")),
              (QList<QStringList>{{"ok"}}));
    // The handheld copy is in rollback-journal ('delete') mode even though its source was left in
    // WAL mode.
    EXPECT_EQ(rows(deviceFile(), QStringLiteral("PRAGMA journal_mode")),
              (QList<QStringList>{{"delete"}}));
}

namespace {

// The PC list on a server: the send reads it there, in one transaction, and partners it by
// its address.
TEST(FilterTransferFromServer, ASendCopiesTheServersTablesAndPartnersTheListByItsAddress) {
    // A source on a server engine; location() is the address the filter receives as the PC path.
    const EngineDatabase server(DbEngine::Server);
    server.create(
        {QStringLiteral("CREATE TABLE ShoppingLists (ID integer, ItemName varchar(30) COLLATE "
                        "NOCASE, QtyToBuy smallint, checked bit, Price float)"),
         QStringLiteral("INSERT INTO ShoppingLists VALUES (9, 'Trader Joe''s salsa', 2, 1, 2.5)"),
         QStringLiteral("INSERT INTO ShoppingLists VALUES (2, 'Crème brûlée 🍮', 0, NULL, 0.1)"),
         QStringLiteral("INSERT INTO ShoppingLists VALUES (5, 'milk', 1, 0, NULL)"),
         QStringLiteral("CREATE TABLE Stores (Name text NOT NULL, Opens integer)"),
         QStringLiteral("INSERT INTO Stores VALUES ('Kroger', 7)"),
         // The synchronization's own tables stay on the server.
         QStringLiteral("CREATE TABLE SyncChangedIds (ID bigint, Kind integer)")});
    QTemporaryDir folder;
    const QString partnershipFile = folder.filePath(QStringLiteral("sync/partnership.db"));
    TempDevice device;
    const FilterTransfer filter(device.device(), partnershipFile, 300);

    // Sync flag and overwrite both on: a server list is partnered the same way a PC file is.
    ASSERT_EQ(filter.desktopToDevice({server.location(), QString(), true, true, kDevicePath}),
              status::kOk);
    const QString handheld = device.path(kDevicePath);
    EXPECT_EQ(rows(handheld, QStringLiteral("SELECT * FROM ShoppingLists")),
              (QList<QStringList>{{"9", "Trader Joe's salsa", "2", "1", "2.5"},
                                  {"2", "Crème brûlée 🍮", "0", "", "0.1"},
                                  {"5", "milk", "1", "0", ""}}));
    // On the handheld text compares exactly.
    EXPECT_EQ(rows(handheld, QStringLiteral("SELECT count(*) FROM ShoppingLists WHERE ItemName "
                                            "= 'MILK'")),
              QList<QStringList>{{"0"}});
    // SyncChangedIds is absent while SyncMarker was added by the sync send, so the handheld holds
    // the two list tables plus the mark.
    EXPECT_EQ(rows(handheld, QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                            "'table' ORDER BY name")),
              (QList<QStringList>{{"ShoppingLists"}, {"Stores"}, {"SyncMarker"}}));

    const auto partnership = syncservice::Partnership::read(partnershipFile);
    ASSERT_TRUE(partnership.has_value());
    // The server address is recorded as given, with no absolute-path step as for a PC file.
    EXPECT_EQ(partnership->pcPath, server.location());
    EXPECT_EQ(partnership->snapshot.rows.size(), 3u);
    // The server list carries the mark the record expects of it.
    db::Connection pc;
    pc.open(server.location());
    // The sync send left a FileMarker in the server database; its text form is what the
    // partnership stores as PcMarker.
    const std::optional<syncservice::FileMarker> mark = syncservice::FileMarker::read(pc);
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(rows(partnershipFile,
                   QStringLiteral("SELECT Value FROM SyncState WHERE Name = 'PcMarker'")),
              QList<QStringList>{{mark->toText()}});

    // A server database that is not there: nothing is sent.
    const QString gone = QString(server.location()).replace(QStringLiteral("basketeer_test_"),
                                                            QStringLiteral("gone_"));
    // The changed location names a database that does not exist; the send reports
    // kSourceUnreadable, not kSourceMissing, and the handheld rows stay as they were.
    const QList<QStringList> before = rows(handheld, QStringLiteral("SELECT * FROM ShoppingLists"));
    EXPECT_EQ(filter.desktopToDevice({gone, QString(), true, true, kDevicePath}),
              status::kSourceUnreadable);
    EXPECT_EQ(rows(handheld, QStringLiteral("SELECT * FROM ShoppingLists")), before);
}

} // namespace
