/*
 * Tests ReplaceFromDeviceCopy, which replaces the PC database's ShoppingLists table with the rows
 * of a handheld copy file, once for each database engine. Each test builds a copy file with
 * db::Connection::createDatabase, runs the replacement, and reads the PC table back in a fixed
 * column order through kPcRows. A result set from rsAllFields opened beforehand shows whether the
 * PC side sees the new row count without being reopened. Copies that cannot be read must throw
 * db::DbError and leave the PC table exactly as it was.
 */
#include "desktop/transfer/ReplaceFromDeviceCopy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "tests/desktop/data/DesktopDataFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A handheld copy with all fourteen columns, in an order of its own.
const QString kFullCopyTable = QStringLiteral(
    "CREATE TABLE ShoppingLists (ItemName varchar(30) COLLATE NOCASE, ID integer, "
    "QtyToBuy smallint, UnitOfPurchase varchar(30), ItemNameDetail varchar(50), Dept "
    "varchar(30), Store varchar(30), GiftFor varchar(15), checked bit, DeptOrder integer, "
    "Coupon int, Price float, ID1 integer, ID2 integer)");
// A table made on the handheld: no ID1 and ID2.
const QString kHandheldMadeTable = QStringLiteral(
    "CREATE TABLE ShoppingLists (ID integer, ItemName varchar(30), QtyToBuy smallint, "
    "UnitOfPurchase varchar(30), ItemNameDetail varchar(50), Dept varchar(30), Store "
    "varchar(30), GiftFor varchar(15), checked bit, DeptOrder integer, Price float, Coupon int)");

// Lists columns in the PC order, which differs from both copy tables, so matching values prove
// columns are mapped by name and not by position.
const QString kPcRows = QStringLiteral(
    "SELECT ID, ItemName, QtyToBuy, UnitOfPurchase, ItemNameDetail, Dept, Store, GiftFor, "
    "Checked, DeptOrder, ID1, ID2, Price, Coupon FROM ShoppingLists ORDER BY rowid");

class ReplaceFromDeviceCopyTest : public DesktopDataOnBothEngines {
  protected:
    // The copy path the replacement reads in the first three tests.
    QString copy() const { return folder.path(QStringLiteral("app/slist_pda.mdb")); }
};

} // namespace

TEST_P(ReplaceFromDeviceCopyTest, ThePcTableHoldsExactlyTheHandheldsRows) {
    db::Connection::createDatabase(
        copy(), {kFullCopyTable,
                 QStringLiteral("INSERT INTO ShoppingLists VALUES ('Eggs', 40, 12, 'doz', "
                                "'brown', 'Dairy', 'Kroger', 'Ann', 1, 3, -1, 2.75, 7, 8)"),
                 QStringLiteral("INSERT INTO ShoppingLists VALUES ('Crème fraîche', 12, 0, NULL, "
                                "'', 'Dairy', '', NULL, NULL, -1, 0, 0.0, NULL, NULL)"),
                 QStringLiteral("INSERT INTO ShoppingLists VALUES ('Eggs', 41, 1, 'pkg', NULL, "
                                "'Dairy', 'Aldi', NULL, 0, 3, 1, NULL, NULL, NULL)")});
    // The PC list starts with 7 rows.
    ResultSet& all = data.rsAllFields();
    all.open();
    ASSERT_EQ(all.recordCount(), 7);

    ReplaceFromDeviceCopy(data, copy());

    // Rows keep the copy's order, duplicate names such as the two Eggs rows stay separate, and
    // Coupon -1 and Price 2.75 land in their own columns although the copy orders them the other
    // way; a NULL reads back as "".
    EXPECT_EQ(folder.query(database, kPcRows),
              (QList<QStringList>{
                  {"40", "Eggs", "12", "doz", "brown", "Dairy", "Kroger", "Ann", "1", "3", "7", "8",
                   "2.75", "-1"},
                  {"12", "Crème fraîche", "0", "", "", "Dairy", "", "", "", "-1", "", "", "0", "0"},
                  {"41", "Eggs", "1", "pkg", "", "Dairy", "Aldi", "", "0", "3", "", "", "", "1"},
              }));
    // Empty texts stay empty texts, nulls stay null.
    EXPECT_EQ(folder.query(database, QStringLiteral("SELECT ItemNameDetail IS NULL, "
                                                    "GiftFor IS NULL FROM ShoppingLists WHERE "
                                                    "ID = 12")),
              (QList<QStringList>{{"0", "1"}}));
    // The result set opened before the replacement now reports the copy's 3 rows.
    EXPECT_EQ(all.recordCount(), 3);
}

TEST_P(ReplaceFromDeviceCopyTest, ATableMadeOnTheHandheldLeavesId1AndId2Empty) {
    db::Connection::createDatabase(
        copy(), {kHandheldMadeTable,
                 QStringLiteral("INSERT INTO ShoppingLists VALUES (5, 'Tea', 2, 'box', NULL, "
                                "'Drinks', 'Kroger', NULL, 1, 0, 3.5, 1)")});
    ReplaceFromDeviceCopy(data, copy());
    // ID1 and ID2, absent from the handheld table, come out empty, and Price 3.5 and Coupon 1 are
    // still matched by name.
    EXPECT_EQ(folder.query(database, kPcRows),
              (QList<QStringList>{{"5", "Tea", "2", "box", "", "Drinks", "Kroger", "", "1", "0", "",
                                   "", "3.5", "1"}}));
}

TEST_P(ReplaceFromDeviceCopyTest, ACopyWithoutRowsEmptiesThePcTable) {
    db::Connection::createDatabase(copy(), {kHandheldMadeTable});
    // A copy with the table but no rows is not an error: the PC table ends up empty.
    ReplaceFromDeviceCopy(data, copy());
    EXPECT_TRUE(folder.query(database, kPcRows).isEmpty());
}

TEST_P(ReplaceFromDeviceCopyTest, ACopyThatCannotBeReadToTheEndLeavesThePcTableAsItWas) {
    const QList<QStringList> before = folder.query(database, kPcRows);
    ResultSet& all = data.rsAllFields();
    all.open();

    // A large copy whose last pages are damaged.
    const QString damaged = folder.path(QStringLiteral("damaged.mdb"));
    // 3000 rows with long names, inserted in one transaction, make the file large enough that
    // damaging its tail hits row data.
    db::Connection::createDatabase(damaged, {kHandheldMadeTable});
    {
        db::Connection connection;
        connection.open(damaged);
        db::Transaction transaction(connection);
        for (int id = 1; id <= 3000; ++id)
            connection.execute(QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName) "
                                              "VALUES (?, ?)"),
                               {id, QStringLiteral("Item number %1 with a long name").arg(id)});
        transaction.commit();
    }
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    // Overwrites two 4096-byte pages starting three pages from the end; the start of the file
    // stays as it was, so the damage is met only part way through reading.
    file.seek(size - 3 * 4096);
    file.write(QByteArray(2 * 4096, '\xA5'));
    file.close();

    const QString notADatabase = folder.path(QStringLiteral("notes.mdb"));
    folder.writeFile(notADatabase, QByteArray(5000, 'x'));
    const QString withoutTable = folder.path(QStringLiteral("other.mdb"));
    db::Connection::createDatabase(withoutTable, {QStringLiteral("CREATE TABLE Other (x)")});

    // Damaged, not a database, lacking ShoppingLists, and missing: each must throw db::DbError and
    // leave every PC row as it was.
    for (const QString& path :
         {damaged, notADatabase, withoutTable, folder.path(QStringLiteral("missing.mdb"))}) {
        EXPECT_THROW(ReplaceFromDeviceCopy(data, path), db::DbError) << path.toStdString();
        EXPECT_EQ(folder.query(database, kPcRows), before) << path.toStdString();
    }
    // After all four failures the open result set still reports the original row count.
    EXPECT_EQ(all.recordCount(), before.size());
}

INSTANTIATE_TEST_SUITE_P(Engines, ReplaceFromDeviceCopyTest,
                         ::testing::Values(DbEngine::File, DbEngine::Server), DbEngineName());
