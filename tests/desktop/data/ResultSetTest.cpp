/*
 * Checks the result set used by the desktop data layer once against each database engine: every
 * test runs with File and then with Server. Each test opens one of the fixture's named result sets
 * on its seven-row shopping list and moves the cursor with find, moveNext and moveLast. It reads
 * values by field name and writes through addNew or setValue followed by update. Those writes are
 * then checked against the stored table with folder.query, which reads the database apart from the
 * result set.
 */
#include "desktop/data/ItemId.h"
#include "platform/db/DbError.h"
#include "tests/desktop/data/DesktopDataFixture.h"

namespace {

using ResultSetTest = DesktopDataOnBothEngines;
// DbEngineName names each instance after its engine, so a failure shows which engine it came from.
INSTANTIATE_TEST_SUITE_P(Engines, ResultSetTest, ::testing::Values(DbEngine::File, DbEngine::Server),
                         DbEngineName());

// Builds a begins-with condition on ItemName; the tests below pass upper and lower case alike and
// both reach apples and Apricots, so matching ignores case.
FindCondition nameBegins(const char* text) {
    return FindCondition::beginsWith(QStringLiteral("ItemName"), QString::fromUtf8(text));
}

TEST_P(ResultSetTest, FindTakesTheFirstMatchInNaturalOrderFromTheFirstOrCurrentRow) {
    ResultSet& names = data.rsItemNamesAndIDs();
    names.open(QStringLiteral("select id, itemname, unitofpurchase,qtytobuy from shoppinglists"));
    // Apricots sorts after apples but the first row stored wins: apples (2) before Apricots (4).
    ASSERT_TRUE(names.find(nameBegins("AP"), FindStart::FirstRow));
    EXPECT_EQ(names.value(QStringLiteral("id")).toText(), QStringLiteral("2"));
    // From the current row, that row itself counts.
    ASSERT_TRUE(names.find(nameBegins("ap")));
    // Positions count from zero: apples, ID 2, is the second row, and a find from the current row
    // stays on it rather than moving on.
    EXPECT_EQ(names.position(), 1);
    names.moveNext();
    // Once the cursor has moved past apples, the same search from the current row goes forward to
    // Apricots.
    ASSERT_TRUE(names.find(nameBegins("ap")));
    EXPECT_EQ(names.value(QStringLiteral("itemname")).toText(), QStringLiteral("Apricots"));
    names.moveNext();
    // With no match left, find returns false and leaves the cursor past the last row.
    EXPECT_FALSE(names.find(nameBegins("ap")));
    EXPECT_TRUE(names.isEof());
    // FirstRow searches from the top even when the cursor stands at the end.
    EXPECT_TRUE(names.find(nameBegins("apr"), FindStart::FirstRow));

    // Wildcard signs are plain letters in the text looked for.
    EXPECT_TRUE(names.find(nameBegins("peas_50%"), FindStart::FirstRow));
    EXPECT_EQ(names.value(QStringLiteral("id")).toText(), QStringLiteral("7"));
    // The percent sign matches only itself, so Peas% finds nothing; the underscore in M_lk
    // likewise stands for no other letter.
    EXPECT_FALSE(names.find(nameBegins("Peas%"), FindStart::FirstRow));
    EXPECT_FALSE(names.find(nameBegins("M_lk"), FindStart::FirstRow));

    // Field names match whatever their case, here ID against the selected id, and an equals
    // condition can compare with a number.
    EXPECT_TRUE(names.find(FindCondition::equals(QStringLiteral("ID"), 6), FindStart::FirstRow));
    EXPECT_EQ(names.value(QStringLiteral("itemname")).toText(), QStringLiteral("Soap"));
    EXPECT_FALSE(names.find(FindCondition::equals(QStringLiteral("ID"), 60), FindStart::FirstRow));
    // Price is not among the four columns this query selects, so the condition names an unknown
    // field and find throws instead of returning false.
    EXPECT_THROW(names.find(FindCondition::equals(QStringLiteral("Price"), 1)), db::DbError);
}

TEST_P(ResultSetTest, FindInAGroupedResultSetLooksAtTheGroups) {
    ResultSet& departments = data.rsAllDepartments_Grouping();
    departments.open();
    ASSERT_TRUE(
        departments.find(FindCondition::equals(QStringLiteral("dept"), QStringLiteral("drinks #1")),
                         FindStart::FirstRow));
    // The grouped set exposes only its grouping columns; the rows of a group, DeptOrder among
    // them, are read through its AllDepartments child, here its first row.
    EXPECT_EQ(departments.fieldIndex(QStringLiteral("DeptOrder")), -1);
    EXPECT_EQ(departments.child(QStringLiteral("AllDepartments"))
                  .value(0, QStringLiteral("DeptOrder"))
                  .toText(),
              QStringLiteral("-1"));
}

TEST_P(ResultSetTest, AddSetWriteDeleteAndRequery) {
    ResultSet& all = data.rsAllFields();
    all.open();
    // newItemId gives one more than the highest stored ID, 7 + 1 = 8, and leaves rsMaxID closed
    // afterwards.
    const std::optional<int> id = data.newItemId();
    ASSERT_EQ(id, 8);
    EXPECT_FALSE(data.rsMaxID().isOpen());
    all.addNew();
    all.setValue(QStringLiteral("ID"), *id);
    all.setValue(QStringLiteral("Itemname"), QStringLiteral("Oat milk"));
    // Quotes, percent, underscore and asterisk must all be stored as written; the check below
    // finds the row by this text passed as a parameter.
    all.setValue(QStringLiteral("Store"), QStringLiteral("O'Brien's \"#1\" 100%_*"));
    all.setValue(QStringLiteral("QtyToBuy"), QStringLiteral("2"));
    all.setValue(QStringLiteral("Price"), 0.0);
    all.setValue(QStringLiteral("ID1"), 41);
    all.update();
    // The new row counts at once: the seven rows plus the one added.
    EXPECT_EQ(all.recordCount(), 8);
    // The stored form comes back: the quantity text became a number.
    EXPECT_EQ(all.value(QStringLiteral("qtytobuy")).type(), db::Value::Type::Integer);
    EXPECT_EQ(folder.query(database,
                           QStringLiteral("select id, itemname, qtytobuy, id1 from shoppinglists "
                                          "where store = ?"),
                           {QStringLiteral("o'brien's \"#1\" 100%_*")}),
              (QList<QStringList>{{"8", "Oat milk", "2", "41"}}));

    ASSERT_TRUE(all.find(FindCondition::equals(QStringLiteral("ID"), 3), FindStart::FirstRow));
    all.setValue(QStringLiteral("QtyToBuy"), 5);
    all.update();
    // Deleting moves the cursor on to the following row, here the one with ID 4.
    all.deleteCurrent();
    EXPECT_EQ(all.value(QStringLiteral("ID")).toText(), QStringLiteral("4"));
    EXPECT_EQ(folder.query(database, QStringLiteral("select count(*) from shoppinglists where "
                                                    "id = 3")),
              QList<QStringList>{{"0"}});

    // Another program's change shows after a re-query, with the cursor back on the first row.
    folder.query(database, QStringLiteral("update shoppinglists set qtytobuy = 4 where id = 1"));
    // The count still reflects the result set's own delete, 8 - 1 = 7; the change made outside it
    // shows only after requery.
    EXPECT_EQ(all.recordCount(), 7);
    all.moveLast();
    all.requery();
    EXPECT_EQ(all.position(), 0);
    EXPECT_EQ(all.value(QStringLiteral("qtytobuy")).toText(), QStringLiteral("4"));
}

TEST_P(ResultSetTest, WritingARowAnotherUserDeletedFails) {
    ResultSet& all = data.rsAllFields();
    all.open();
    // The row deleted outside is the one the freshly opened set stands on, so the update below has
    // no row to write to.
    folder.query(database, QStringLiteral("delete from shoppinglists where id = 1"));
    all.setValue(QStringLiteral("QtyToBuy"), 3);
    EXPECT_THROW(all.update(), db::DbError);
    // The failed update writes nothing: six rows remain, the seven less the one deleted outside.
    EXPECT_EQ(folder.query(database, QStringLiteral("select count(*) from shoppinglists")),
              QList<QStringList>{{"6"}});
}

TEST_P(ResultSetTest, NewItemIdsStopAtTheSixteenBitLimit) {
    // Raising the highest ID to 32766 leaves room for one more, 32767; once an ID holds 32767,
    // newItemId returns no value rather than going past it.
    folder.query(database, QStringLiteral("update shoppinglists set id = 32766 where id = 7"));
    EXPECT_EQ(data.newItemId(), 32767);
    folder.query(database, QStringLiteral("update shoppinglists set id = 32767 where id = 32766"));
    EXPECT_EQ(data.newItemId(), std::nullopt);
    EXPECT_TRUE(ItemId::kLimitMessage.contains(QStringLiteral("32767")));
    // With the table empty, numbering starts again from 1.
    data.ClearShoppingLists();
    EXPECT_EQ(data.newItemId(), 1);
}

} // namespace
