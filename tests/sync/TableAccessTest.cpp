// Writing a merge's changes to a table, the changes of one kind and columns together or each by
// a statement of its own: the result is that of carrying them out one by one, in order.

#include "sync/run/TableAccess.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using syncservice::Change;
using Kind = syncservice::Change::Kind;

using Writer = void (*)(db::Connection&, const QString&, const QString&,
                        const syncservice::TableChanges&);

class TableAccessTest : public ::testing::TestWithParam<Writer> {};

TEST_P(TableAccessTest, InterleavedChangesEndAsIfWrittenOneByOne) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.db"));
    db::Connection::createDatabase(file, {QStringLiteral("CREATE TABLE ShoppingLists (ID "
                                                         "integer, ItemName text, QtyToBuy "
                                                         "integer)")});
    db::Connection connection;
    connection.open(file);
    for (int id = 1; id <= 4; ++id)
        connection.execute(QStringLiteral("INSERT INTO ShoppingLists VALUES (?, ?, 1)"),
                           {id, QStringLiteral("Item %1").arg(id)});

    // Updates of two sets of columns in turn, one row changed twice, and new rows of two sets
    // of columns in turn.
    const syncservice::TableChanges changes{
        {QStringLiteral("ID"), QStringLiteral("ItemName"), QStringLiteral("QtyToBuy")},
        {{Kind::Delete, 4, {}},
         {Kind::Update, 1, {{1, QStringLiteral("Milk")}}},
         {Kind::Update, 2, {{2, 5}}},
         {Kind::Update, 3, {{1, QStringLiteral("Tea")}}},
         {Kind::Update, 1, {{1, QStringLiteral("Oat milk")}}},
         {Kind::Insert, 0, {{0, 5}, {1, QStringLiteral("Figs")}, {2, 2}}},
         {Kind::Insert, 0, {{0, 6}, {1, QStringLiteral("Pears")}}},
         {Kind::Insert, 0, {{0, 7}, {1, QStringLiteral("Kiwis")}, {2, 3}}}}};
    db::Transaction transaction(connection);
    GetParam()(connection, QStringLiteral("main"), QStringLiteral("ShoppingLists"), changes);
    transaction.commit();

    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT rowid, ID, ItemName, QtyToBuy FROM "
                                         "ShoppingLists ORDER BY rowid"));
    QStringList found;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext())
        found.append(QStringList({rows.value(0).toText(), rows.value(1).toText(),
                                  rows.value(2).toText(), rows.value(3).toText()})
                         .join(u','));
    // The new rows take the keys after the last row left, in the changes' order.
    EXPECT_EQ(found, QStringList({"1,1,Oat milk,1", "2,2,Item 2,5", "3,3,Tea,1", "4,5,Figs,2",
                                  "5,6,Pears,", "6,7,Kiwis,3"}));
}

INSTANTIATE_TEST_SUITE_P(Together, TableAccessTest,
                         ::testing::Values(&syncservice::TableAccess::writeChanges));
INSTANTIATE_TEST_SUITE_P(OneByOne, TableAccessTest,
                         ::testing::Values(&syncservice::TableAccess::writeChangesOneByOne));

} // namespace
