/*
 * Tests that a Partnership record survives a write and read round trip, that a second write
 * replaces the first whole with no stray files beside it, and that read tells a missing file
 * (empty optional) from a damaged or foreign database (db::DbError). recordFromFile is checked to
 * copy the ShoppingLists table out of a sent handheld database with its declared types and rows,
 * dropping any other table, and to give an empty snapshot when that table is absent. The last test
 * checks how syncFolder and defaultFile follow BASKETEER_SYNC_DIR and XDG_DATA_HOME.
 */
#include "sync/partnership/Partnership.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "sync/partnership/SyncFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using syncservice::Partnership;

namespace {

// The handheld's list table, used both to build a sent file and as a database that is not a
// partnership record.
const QString kHandheldTable = QStringLiteral(
    "CREATE TABLE ShoppingLists (ID integer, ItemName varchar(30), QtyToBuy smallint, "
    "Price float, checked bit)");

// Fills every field with non-ASCII text, quotes, a backslash path and nulls in the second row's
// Price and checked, so the round trip covers each kind of value a snapshot row can hold.
Partnership sampleRecord() {
    Partnership record;
    record.pcPath = QStringLiteral("/home/ann/Einkäufe/slist40.mdb");
    record.devicePath = QStringLiteral("\\Windows\\shoplistdata.cdb");
    record.deviceRoot = QStringLiteral("/home/ann/.local/share/basketeer/device");
    record.established = QDateTime(QDate(2026, 12, 13), QTime(17, 45, 0), Qt::UTC);
    record.snapshot.columns = {QStringLiteral("ID"), QStringLiteral("ItemName"),
                               QStringLiteral("QtyToBuy"), QStringLiteral("Price"),
                               QStringLiteral("checked")};
    record.snapshot.declaredTypes = {QStringLiteral("integer"), QStringLiteral("varchar(30)"),
                                     QStringLiteral("smallint"), QStringLiteral("float"),
                                     QStringLiteral("bit")};
    record.snapshot.rows = {
        {1, QStringLiteral("Baker's bread"), 2, 2.49, 0},
        {2, QStringLiteral("Crème fraîche"), 0, db::Value(), db::Value()},
        {3, QStringLiteral("Äpfel \"Boskop\""), 12, 0.3, 1},
    };
    return record;
}

// Declared types as the engine reports them: letter case is not kept for every name.
QStringList upper(const QStringList& types) {
    QStringList result;
    // Comparing upper-cased copies lets varchar(30) as written match VARCHAR(30) as read back.
    for (const QString& type : types)
        result.append(type.toUpper());
    return result;
}

// Turns the snapshot's std::vector of rows into a QList so EXPECT_EQ can compare it with a QList
// literal.
QList<QList<db::Value>> asList(const std::vector<QList<db::Value>>& rows) {
    return QList<QList<db::Value>>(rows.begin(), rows.end());
}

} // namespace

TEST(PartnershipTest, WrittenRecordReadsBackWithEveryValueAndTheRowOrder) {
    QTemporaryDir dir;
    // None of the folders in this path exist yet, so write must create them before making the
    // file.
    const QString file = dir.filePath(QStringLiteral("not/yet/made/partnership.db"));
    const Partnership written = sampleRecord();
    written.write(file);

    const std::optional<Partnership> read = Partnership::read(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->pcPath, written.pcPath);
    EXPECT_EQ(read->devicePath, written.devicePath);
    EXPECT_EQ(read->deviceRoot, written.deviceRoot);
    // Exact equality shows the stored time comes back as the same UTC instant.
    EXPECT_EQ(read->established, written.established);
    EXPECT_EQ(read->snapshot.columns, written.snapshot.columns);
    EXPECT_EQ(upper(read->snapshot.declaredTypes), upper(written.snapshot.declaredTypes));
    EXPECT_EQ(asList(read->snapshot.rows), asList(written.snapshot.rows));
    // columnIndex matches names without regard to case: itemname finds ItemName at position 1, and
    // an unknown name gives -1.
    EXPECT_EQ(read->snapshot.columnIndex(QStringLiteral("itemname")), 1);
    EXPECT_EQ(read->snapshot.columnIndex(QStringLiteral("Coupon")), -1);
}

TEST(PartnershipTest, ANewRecordReplacesTheOldOneWhole) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("partnership.db"));
    sampleRecord().write(file);
    Partnership second = sampleRecord();
    second.pcPath = QStringLiteral("/other/slist40.mdb");
    // Cutting the rows to one shows the old three rows are dropped, not merged with the new ones.
    second.snapshot.rows.resize(1);
    second.write(file);

    const std::optional<Partnership> read = Partnership::read(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->pcPath, QStringLiteral("/other/slist40.mdb"));
    EXPECT_EQ(read->snapshot.rows.size(), 1u);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("partnership.db")});
}

TEST(PartnershipTest, NoFileIsNoPartnershipAndADamagedFileIsAnError) {
    QTemporaryDir dir;
    // A path with no file gives an empty optional rather than an exception.
    EXPECT_FALSE(Partnership::read(dir.filePath(QStringLiteral("partnership.db"))).has_value());

    const QString garbage = dir.filePath(QStringLiteral("garbage.db"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' cannot be opened as a database, so read throws.
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_THROW(Partnership::read(garbage), db::DbError);

    const QString otherDatabase = dir.filePath(QStringLiteral("other.db"));
    // A real database that lacks the partnership record is rejected the same way.
    db::Connection::createDatabase(otherDatabase, {kHandheldTable});
    EXPECT_THROW(Partnership::read(otherDatabase), db::DbError);
}

TEST(PartnershipTest, RecordFromFileTakesTheSentTableAsItStandsThere) {
    QTemporaryDir dir;
    const QString sent = dir.filePath(QStringLiteral("shoplistdata.cdb"));
    // The sent file holds two rows, one with a doubled-quote escape and a NULL price, plus an
    // unrelated table Other.
    db::Connection::createDatabase(
        sent,
        {kHandheldTable, QStringLiteral("INSERT INTO ShoppingLists VALUES (7, 'Milk', 1, 0.99, 1)"),
         QStringLiteral("INSERT INTO ShoppingLists VALUES (3, 'Olive oil ''extra''', 0, "
                        "NULL, 0)"),
         QStringLiteral("CREATE TABLE Other (x)")});
    const QString file = dir.filePath(QStringLiteral("sync/partnership.db"));
    // Arguments are the record file, PC path, handheld path, device root and sent file; the sync
    // subfolder does not exist yet.
    Partnership::recordFromFile(file, QStringLiteral("/pc/slist40.mdb"),
                                QStringLiteral("\\Windows\\shoplistdata.cdb"),
                                QStringLiteral("/dev/root"), sent);

    const std::optional<Partnership> read = Partnership::read(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->pcPath, QStringLiteral("/pc/slist40.mdb"));
    EXPECT_EQ(read->devicePath, QStringLiteral("\\Windows\\shoplistdata.cdb"));
    EXPECT_EQ(read->deviceRoot, QStringLiteral("/dev/root"));
    // established is taken from the current UTC clock, so it must be no more than a minute old
    // here.
    EXPECT_LE(read->established.secsTo(QDateTime::currentDateTimeUtc()), 60);
    EXPECT_EQ(upper(read->snapshot.declaredTypes),
              (QStringList{"INTEGER", "VARCHAR(30)", "SMALLINT", "FLOAT", "BIT"}));
    const QList<QList<db::Value>> expected = {
        {7, QStringLiteral("Milk"), 1, 0.99, 1},
        {3, QStringLiteral("Olive oil 'extra'"), 0, db::Value(), 0},
    };
    // Rows keep the file's order (7 before 3), not sorted by ID, and the NULL price stays a null
    // Value.
    EXPECT_EQ(asList(read->snapshot.rows), expected);

    // Only the shopping list is kept, and it compares exactly, as on the handheld.
    db::Connection connection;
    // The record file is itself a database with a ShoppingLists table that can be queried
    // directly.
    connection.open(file);
    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT count(*) FROM ShoppingLists WHERE ItemName = ?"),
              {QStringLiteral("milk")});
    EXPECT_EQ(rows.value(0).toInteger(), 0);
    rows.open(connection,
              QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Other'"));
    EXPECT_EQ(rows.value(0).toInteger(), 0);
}

TEST(PartnershipTest, ASentFileWithoutTheTableGivesAnEmptySnapshot) {
    QTemporaryDir dir;
    const QString sent = dir.filePath(QStringLiteral("other.cdb"));
    // Only the unrelated table exists, so there is no ShoppingLists to copy.
    db::Connection::createDatabase(sent, {QStringLiteral("CREATE TABLE Other (x)")});
    const QString file = dir.filePath(QStringLiteral("partnership.db"));
    Partnership::recordFromFile(file, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                sent);
    const std::optional<Partnership> read = Partnership::read(file);
    ASSERT_TRUE(read.has_value());
    // recordFromFile still writes a readable record; the missing table is not an error.
    EXPECT_TRUE(read->snapshot.columns.isEmpty());
    EXPECT_TRUE(read->snapshot.rows.empty());
}

TEST(PartnershipTest, TheFolderComesFromTheEnvironment) {
    // The current values are saved so the test can put the environment back at the end.
    const QByteArray savedSync = qgetenv("BASKETEER_SYNC_DIR");
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("BASKETEER_SYNC_DIR", "/tmp/own-sync");
    // When BASKETEER_SYNC_DIR is set it is the folder as given, and defaultFile appends
    // partnership.db to it.
    EXPECT_EQ(syncservice::syncFolder(), QStringLiteral("/tmp/own-sync"));
    EXPECT_EQ(Partnership::defaultFile(), QStringLiteral("/tmp/own-sync/partnership.db"));
    qunsetenv("BASKETEER_SYNC_DIR");
    qputenv("XDG_DATA_HOME", "/tmp/data-home");
    // With it unset, the folder is basketeer/sync under XDG_DATA_HOME.
    EXPECT_EQ(syncservice::syncFolder(), QStringLiteral("/tmp/data-home/basketeer/sync"));
    qputenv("BASKETEER_SYNC_DIR", savedSync);
    qputenv("XDG_DATA_HOME", savedData);
    // qgetenv gives an empty array for an unset variable, so an empty saved value is restored by
    // unsetting it.
    if (savedSync.isEmpty())
        qunsetenv("BASKETEER_SYNC_DIR");
    if (savedData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
}
