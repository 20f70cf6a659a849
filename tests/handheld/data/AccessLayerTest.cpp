/*
 * Tests the data-access classes over the shopping-list database of a temporary device. The fixture
 * adds three rows picked for conversions: Milk with a price and a negative coupon, Bread with NULL
 * price and checked, and Big, whose quantity does not fit in 32 bits. It then opens the
 * connection. errorOf runs an action and returns the code of the CAdoException it throws, or 0 if
 * none, so tests can assert on codes; it also checks that every such exception names a source file
 * and a positive line. Conversions, cursor ends, the shared field object, updates and bound
 * parameters are each covered.
 */
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoException.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/ShoppingListTable.h"
#include "tests/support/TempDevice.h"

#include <gtest/gtest.h>

namespace {

class AccessLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStringList statements = ShoppingListTable::newDatabaseStatements();
        statements << QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Dept, "
                                     "Price, checked, Coupon, DeptOrder) VALUES "
                                     "(1, 'Milk', 2, 'Dairy', 1.25, 1, -1, 0), "
                                     "(2, 'Bread', 0, 'Bakery', NULL, NULL, 0, 1), "
                                     "(3, 'Big', 3000000000, 'X', 0.1, 0, 0, 2)");
        device.createDatabase(ShoppingListTable::kDatabasePath, statements);
        // Open returns 0 on success; every test needs the open connection, so a failure stops the
        // test here.
        ASSERT_EQ(connection.Open(QStringLiteral("\\WINDOWS\\ShopListData.cdb")), 0);
    }

    // Only CAdoException is caught; any other exception escapes the test. A return of 0 means
    // nothing was thrown, so a missing expected error fails visibly.
    long errorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const CAdoException& e) {
            EXPECT_FALSE(e.GetSourceFile().isEmpty());
            EXPECT_GT(e.GetSourceLine(), 0);
            return e.GetErrorCode();
        }
        return 0;
    }

    TempDevice device;
    CAdoConnection connection{device.device()};
};

// A file that does not exist gives -13 from Open. The recordset, field count, record count, EOF
// and Execute then all report failure without throwing, and the file is not created.
TEST_F(AccessLayerTest, AMissingFileFailsQuietly) {
    CAdoConnection missing(device.device());
    EXPECT_EQ(missing.Open(QStringLiteral("\\Windows\\nothere.cdb")), -13);
    CAdoRecordset rows;
    EXPECT_FALSE(rows.Open(QStringLiteral("SELECT * FROM ShoppingLists"), &missing, 0, 1, 8));
    EXPECT_LE(rows.GetFieldCount(), 0);
    EXPECT_EQ(rows.GetRecordCount(), -1);
    EXPECT_TRUE(rows.IsEOF());
    EXPECT_FALSE(missing.Execute(QStringLiteral("DELETE FROM ShoppingLists WHERE ID = 1")));
    EXPECT_FALSE(QFileInfo::exists(device.path(QStringLiteral("\\Windows\\nothere.cdb"))));
}

// Prices read as text in their shortest form, so 1.25 gives "1.25". GetValueAsLong throws -11 for
// NULL, for text, and for 3,000,000,000, which exceeds 2,147,483,647, the largest signed 32-bit
// value; that same value still reads as text. Past the last row, reading any field throws -16.
TEST_F(AccessLayerTest, ValuesReadAsTextAndNumbers) {
    CAdoRecordset rows;
    ASSERT_TRUE(rows.Open(QStringLiteral("SELECT ID, ItemName, Price, checked, Coupon, QtyToBuy "
                                         "FROM ShoppingLists ORDER BY ID"),
                          &connection, CAdoRecordset::adOpenForwardOnly,
                          CAdoRecordset::adLockReadOnly, CAdoRecordset::adCmdUnknown));
    // The count of 3 is known right after Open, before any row is walked.
    EXPECT_EQ(rows.GetRecordCount(), 3);
    EXPECT_EQ(rows.Field(1).GetName(), QStringLiteral("ItemName"));
    EXPECT_EQ(rows.Field(1).GetValueAsText(), QStringLiteral("Milk"));
    EXPECT_EQ(rows.Field(2).GetValueAsText(), QStringLiteral("1.25"));
    EXPECT_EQ(rows.Field(3).GetValueAsLong(), 1);
    EXPECT_EQ(rows.Field(4).GetValueAsText(), QStringLiteral("-1"));
    EXPECT_EQ(rows.Field(0).GetValueAsLong(), 1);
    ASSERT_TRUE(rows.MoveNext());
    EXPECT_EQ(rows.Field(2).GetValueAsText(), QString()) << "NULL reads as empty text";
    EXPECT_EQ(errorOf([&] { rows.Field(3).GetValueAsLong(); }), -11) << "NULL is no number";
    EXPECT_EQ(errorOf([&] { rows.Field(1).GetValueAsLong(); }), -11) << "text is no number";
    rows.MoveNext();
    EXPECT_EQ(errorOf([&] { rows.Field(5).GetValueAsLong(); }), -11) << "beyond 32 bits";
    EXPECT_EQ(rows.Field(5).GetValueAsText(), QStringLiteral("3000000000"));
    EXPECT_FALSE(rows.MoveNext());
    EXPECT_TRUE(rows.IsEOF());
    EXPECT_EQ(errorOf([&] { rows.Field(0).GetValueAsText(); }), -16) << "no current row";
}

// The bound 99 matches no row, so the recordset starts at EOF with a count of 0. MoveLast fails,
// and reading throws just as it does past the end.
TEST_F(AccessLayerTest, AnEmptyResultHasNoRowToRead) {
    CAdoRecordset rows;
    ASSERT_TRUE(rows.Open(QStringLiteral("SELECT * FROM ShoppingLists WHERE ID = ?"), &connection,
                          0, 1, 8, {99}));
    EXPECT_TRUE(rows.IsEOF());
    EXPECT_EQ(rows.GetRecordCount(), 0);
    EXPECT_FALSE(rows.MoveLast());
    EXPECT_EQ(errorOf([&] { rows.Field(0).GetValueAsText(); }), -16);
}

// Field hands back one shared object and points it at the column asked for. A reference kept from
// an earlier call therefore reads the last column asked for, so "first" here reads ItemName. Read
// a value before asking for another column.
TEST_F(AccessLayerTest, FieldIsTheColumnLastAskedFor) {
    CAdoRecordset rows;
    ASSERT_TRUE(rows.Open(QStringLiteral("SELECT ID, ItemName FROM ShoppingLists ORDER BY ID"),
                          &connection, 0, 1, 8));
    CAdoField& first = rows.Field(0);
    CAdoField& second = rows.Field(1);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.GetValueAsText(), QStringLiteral("Milk"));
}

// Update writes the current row and leaves the cursor there, so MoveNext is still needed to
// advance. A row deleted behind an open recordset makes Update throw -18. A read-only recordset
// throws -15 already at SetValue.
TEST_F(AccessLayerTest, UpdateWritesTheRowAndStaysOnIt) {
    CAdoRecordset rows;
    ASSERT_TRUE(rows.Open(QStringLiteral("SELECT QtyToBuy, checked, ItemName FROM ShoppingLists "
                                         "ORDER BY ID"),
                          &connection, CAdoRecordset::adOpenKeyset,
                          CAdoRecordset::adLockOptimistic, 8));
    while (!rows.IsEOF()) {
        // The L suffix selects the long overload of SetValue.
        rows.Field(0).SetValue(0L);
        rows.Field(1).SetValue(0L);
        rows.Update();
        rows.MoveNext();
    }
    // device.query reads the file through its own connection, so matching values prove the writes
    // reached the database.
    EXPECT_EQ(device.query(ShoppingListTable::kDatabasePath,
                           QStringLiteral("SELECT QtyToBuy, checked FROM ShoppingLists")),
              (QList<QStringList>{{"0", "0"}, {"0", "0"}, {"0", "0"}}));

    CAdoRecordset one;
    ASSERT_TRUE(one.Open(QStringLiteral("SELECT QtyToBuy FROM ShoppingLists WHERE ID = 1"),
                         &connection, 1, 3, 8));
    // Deletes the row the recordset is standing on before it writes.
    connection.Execute(QStringLiteral("DELETE FROM ShoppingLists WHERE ID = 1"), 8);
    one.Field(0).SetValue(5L);
    EXPECT_EQ(errorOf([&] { one.Update(); }), -18);

    CAdoRecordset readOnly;
    ASSERT_TRUE(readOnly.Open(QStringLiteral("SELECT QtyToBuy FROM ShoppingLists"), &connection,
                              0, 1, 8));
    EXPECT_EQ(errorOf([&] { readOnly.Field(0).SetValue(1L); }), -15);
}

// Values passed to ? placeholders are bound, so the apostrophe and double quotes need no escaping,
// and the same text finds the row again.
TEST_F(AccessLayerTest, ApostrophesAreBoundValues) {
    const QString name = QStringLiteral("Ben's \"Jam\"");
    EXPECT_TRUE(connection.Execute(QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName) "
                                                  "VALUES (?, ?)"),
                                   8, {4, name}));
    CAdoRecordset rows;
    ASSERT_TRUE(rows.Open(QStringLiteral("SELECT ID FROM ShoppingLists WHERE ItemName = ?"),
                          &connection, 0, 1, 8, {name}));
    EXPECT_EQ(rows.Field(0).GetValueAsLong(), 4);
}

} // namespace
