#include "platform/db/DbError.h"
#include "tests/desktop/data/DesktopDataFixture.h"

namespace {

using NamedCommandsTest = DesktopDataOnBothEngines;
INSTANTIATE_TEST_SUITE_P(Engines, NamedCommandsTest, ::testing::Values(DbEngine::File, DbEngine::Server),
                         DbEngineName());

TEST_P(NamedCommandsTest, CommandsKeepTheirStoredTexts) {
    QStringList texts;
    for (const NamedCommand& command : DataEnvironment1::commands())
        texts.append(command.name + QLatin1Char('|') + command.resultSetName + QLatin1Char('|') +
                     command.text);
    EXPECT_EQ(texts,
              (QStringList{
                  QStringLiteral("AllFields|rsAllFields|select * from shoppinglists"),
                  QStringLiteral("ItemNamesAndIDs|rsItemNamesAndIDs|select id, itemname, qtytobuy, "
                                 "unitofpurchase from shoppinglists order by itemname"),
                  QStringLiteral("MaxID|rsMaxID|select max(ID) as maxid from shoppinglists"),
                  QStringLiteral("GetDeptOrder|rsGetDeptOrder|select deptorder, dept, store from "
                                 "shoppinglists order by dept"),
                  QStringLiteral("ClearList||Update ShoppingLists set qtytobuy=0, checked=0"),
                  QStringLiteral("ClearCoupons||update shoppinglists set coupon = 0"),
                  QStringLiteral("MasterCatalog_Grouping|rsMasterCatalog_Grouping| SHAPE {Select * "
                                 "from ShoppingLists order by store, itemname}  AS MasterCatalog "
                                 "COMPUTE MasterCatalog BY 'Store'"),
                  QStringLiteral(
                      "Command2ShoppingList_Grouping|rsCommand2ShoppingList_Grouping| SHAPE "
                      "{Select id, itemname, itemnamedetail, price, qtytobuy, checked, coupon, "
                      "dept, deptorder, unitofpurchase, store, (price * qtytobuy) as subtotal from "
                      "ShoppingLists Where (QtyToBuy > 0) Order by DeptOrder, ItemName}  AS "
                      "Command2ShoppingList COMPUTE Command2ShoppingList BY 'Store'"),
                  QStringLiteral("AllDepartments_Grouping|rsAllDepartments_Grouping| SHAPE {select "
                                 "dept, DeptOrder from ShoppingLists order by Dept}  AS "
                                 "AllDepartments COMPUTE AllDepartments BY 'dept'"),
                  QStringLiteral("AllStoresGroupedByStores_Grouping|"
                                 "rsAllStoresGroupedByStores_Grouping| SHAPE {select store from "
                                 "shoppinglists}  AS Stores COMPUTE Stores BY 'store'"),
                  QStringLiteral("UnitsofPurchase_Grouping|rsUnitsofPurchase_Grouping| SHAPE "
                                 "{select unitofpurchase from shoppinglists}  AS UnitsofPurchase "
                                 "COMPUTE UnitsofPurchase BY 'unitofpurchase'"),
              }));
    for (const NamedCommand& command : DataEnvironment1::commands()) {
        if (!command.resultSetName.isEmpty()) {
            EXPECT_EQ(data.resultSet(command.resultSetName).commandText(), command.text);
        }
    }
}

TEST_P(NamedCommandsTest, PlainCommandsGiveTheirRows) {
    ResultSet& all = data.rsAllFields();
    all.open();
    EXPECT_EQ(all.recordCount(), 7);
    QStringList fields;
    for (int i = 0; i < all.fieldCount(); ++i)
        fields.append(all.fieldName(i));
    EXPECT_EQ(fields.join(u','), QStringLiteral("ID,ItemName,QtyToBuy,UnitOfPurchase,"
                                                "ItemNameDetail,Dept,Store,GiftFor,checked,"
                                                "DeptOrder,ID1,ID2,Price,Coupon"));

    // Names sort without regard to letter case on the PC.
    ResultSet& names = data.rsItemNamesAndIDs();
    names.open();
    EXPECT_EQ(column(names, QStringLiteral("ITEMNAME")),
              (QStringList{"apples", "Apricots", "Bread", "Milk", "Peas_50%", "Soap", "Tea"}));
    EXPECT_EQ(column(names, QStringLiteral("id")),
              (QStringList{"2", "4", "3", "1", "7", "6", "5"}));

    ResultSet& maxId = data.rsMaxID();
    maxId.open();
    EXPECT_EQ(maxId.value(QStringLiteral("maxid")).toInteger(), 7);

    ResultSet& deptOrder = data.rsGetDeptOrder();
    deptOrder.open();
    EXPECT_EQ(column(deptOrder, QStringLiteral("dept")).mid(0, 5),
              (QStringList{"50% off_*", "Bakery", "Dairy", "Drinks #1", "Household"}));
    EXPECT_EQ(column(deptOrder, QStringLiteral("deptorder")).mid(0, 5),
              (QStringList{"4", "2", "3", "-1", "5"}));
}

// Each group as "value: child column values" in the result set's order.
QStringList groups(ResultSet& rows, const QString& childColumn) {
    QStringList result;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext()) {
        const ChildRows child = rows.child(rows.childName());
        QStringList values;
        for (int i = 0; i < child.recordCount(); ++i)
            values.append(child.value(i, childColumn).toText());
        result.append(rows.value(0).toText() + QStringLiteral(": ") + values.join(u','));
    }
    return result;
}

TEST_P(NamedCommandsTest, GroupedCommandsGiveOneRowPerValueWithItsItemsInQueryOrder) {
    ResultSet& catalog = data.rsMasterCatalog_Grouping();
    catalog.open();
    ASSERT_TRUE(catalog.isGrouped());
    EXPECT_EQ(catalog.childName(), QStringLiteral("MasterCatalog"));
    EXPECT_EQ(catalog.fieldCount(), 1);
    EXPECT_EQ(catalog.fieldName(0), QStringLiteral("Store"));
    // Items without a store (null or empty) share one group, shown first; "kroger" and
    // "Kroger" are one store.
    EXPECT_EQ(groups(catalog, QStringLiteral("itemname")),
              (QStringList{": Tea,Soap", "Kroger: apples,Apricots,Milk",
                           "Trader Joe's: Bread,Peas_50%"}));
    catalog.moveTo(1);
    const ChildRows kroger = catalog.child(QStringLiteral("mastercatalog"));
    EXPECT_EQ(kroger.fieldCount(), 14);
    EXPECT_EQ(kroger.value(2, QStringLiteral("ItemNameDetail")).toText(), QStringLiteral("2% fat"));

    ResultSet& list = data.rsCommand2ShoppingList_Grouping();
    list.open();
    EXPECT_EQ(list.childName(), QStringLiteral("Command2ShoppingList"));
    EXPECT_EQ(groups(list, QStringLiteral("itemname")),
              (QStringList{": Tea,Soap", "kroger: Apricots,Milk", "Trader Joe's: Bread"}));
    // Price times quantity; an item without a price has no subtotal.
    EXPECT_EQ(groups(list, QStringLiteral("subtotal")),
              (QStringList{": 4,2", "kroger: ,7", "Trader Joe's: 2"}));

    ResultSet& departments = data.rsAllDepartments_Grouping();
    departments.open();
    QStringList names = column(departments, QStringLiteral("dept"));
    EXPECT_EQ(names.size(), 6);
    EXPECT_EQ(names.mid(0, 5),
              (QStringList{"50% off_*", "Bakery", "Dairy", "Drinks #1", "Household"}));
    EXPECT_EQ(names[5].compare(QStringLiteral("produce"), Qt::CaseInsensitive), 0);
    departments.moveLast();
    EXPECT_EQ(departments.child(QStringLiteral("AllDepartments")).recordCount(), 2);

    ResultSet& stores = data.rsAllStoresGroupedByStores_Grouping();
    stores.open();
    EXPECT_EQ(groups(stores, QStringLiteral("store")),
              (QStringList{": ,", "Kroger: Kroger,Kroger,kroger",
                           "Trader Joe's: Trader Joe's,"
                           "Trader Joe's"}));

    ResultSet& units = data.rsUnitsofPurchase_Grouping();
    units.open();
    EXPECT_EQ(column(units, QStringLiteral("UnitOfPurchase")),
              (QStringList{"bar", "box", "can", "gal", "lb", "loaf"}));
}

TEST_P(NamedCommandsTest, GroupedRowsAreReadOnlyAndAskedForByTheirChildName) {
    ResultSet& stores = data.rsAllStoresGroupedByStores_Grouping();
    stores.open();
    EXPECT_FALSE(stores.isUpdatable());
    EXPECT_THROW(stores.setValue(0, QStringLiteral("Aldi")), db::DbError);
    EXPECT_THROW(stores.addNew(), db::DbError);
    EXPECT_THROW(stores.deleteCurrent(), db::DbError);
    EXPECT_THROW(stores.child(QStringLiteral("MasterCatalog")), db::DbError);
    stores.moveLast();
    stores.moveNext();
    EXPECT_THROW(stores.child(QStringLiteral("Stores")), db::DbError);
}

TEST_P(NamedCommandsTest, AResultSetReopensWithOtherTextAndBackWithItsOwn) {
    ResultSet& stores = data.rsAllStoresGroupedByStores_Grouping();
    stores.open(QStringLiteral("Select store from shoppinglists group by store"));
    EXPECT_FALSE(stores.isGrouped());
    // Null and empty are two rows here, as the engine groups them.
    EXPECT_EQ(column(stores, QStringLiteral("store")).join(u',').toLower(),
              QStringLiteral(",,kroger,trader joe's"));
    stores.open();
    EXPECT_TRUE(stores.isGrouped());
    EXPECT_EQ(stores.recordCount(), 3);
    EXPECT_EQ(stores.source(), stores.commandText());
}

TEST_P(NamedCommandsTest, AnyShapeTextGroupsByItsColumns) {
    ResultSet rows(data.Connection1(), QString());
    rows.open(QStringLiteral("SHAPE {select deptorder, itemname from shoppinglists}  AS Walk "
                             "COMPUTE Walk BY 'deptorder'"));
    // Numbers in the order of their size, not of their text.
    EXPECT_EQ(groups(rows, QStringLiteral("itemname")),
              (QStringList{"-1: Tea", "1: apples,Apricots", "2: Bread", "3: Milk", "4: Peas_50%",
                           "5: Soap"}));

    rows.open(QStringLiteral("SHAPE {select store, dept, itemname from shoppinglists order by "
                             "itemname} AS Items COMPUTE Items BY store, [dept]"));
    QStringList pairs;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext())
        pairs.append(rows.value(QStringLiteral("store")).toText() + QLatin1Char('/') +
                     rows.value(QStringLiteral("DEPT")).toText().toLower() + QLatin1Char(' ') +
                     QString::number(rows.child(QStringLiteral("items")).recordCount()));
    EXPECT_EQ(pairs,
              (QStringList{"/drinks #1 1", "/household 1", "Kroger/dairy 1", "Kroger/produce 2",
                           "Trader Joe's/50% off_* 1", "Trader Joe's/bakery 1"}));
    EXPECT_THROW(rows.open(QStringLiteral("SHAPE {select store from shoppinglists} AS S COMPUTE "
                                          "S BY dept")),
                 db::DbError);
    EXPECT_FALSE(rows.isOpen());
}

TEST_P(NamedCommandsTest, ActionCommandsAndDeleteStarKeepTheTable) {
    EXPECT_EQ(data.ClearCoupons(), 7);
    EXPECT_EQ(folder.query(database, QStringLiteral("select count(*) from shoppinglists where "
                                                    "coupon <> 0")),
              QList<QStringList>{{"0"}});
    EXPECT_EQ(data.ClearList(), 7);
    EXPECT_EQ(folder.query(database, QStringLiteral("select sum(qtytobuy), sum(checked), "
                                                    "count(*) from shoppinglists")),
              (QList<QStringList>{{"0", "0", "7"}}));

    EXPECT_EQ(data.ClearShoppingLists(), 7);
    EXPECT_EQ(folder.query(database, QStringLiteral("select count(*) from shoppinglists")),
              QList<QStringList>{{"0"}});
    ResultSet& all = data.rsAllFields();
    all.open();
    all.addNew();
    all.setValue(QStringLiteral("ID"), 1);
    all.update();
    EXPECT_EQ(folder.query(database, QStringLiteral("select id from shoppinglists")),
              QList<QStringList>{{"1"}});
}

TEST_P(NamedCommandsTest, ClosingTheConnectionClosesItsResultSets) {
    data.rsAllFields().open();
    data.rsMasterCatalog_Grouping().open();
    data.Connection1().close();
    EXPECT_FALSE(data.rsAllFields().isOpen());
    EXPECT_FALSE(data.rsMasterCatalog_Grouping().isOpen());
    EXPECT_THROW(data.rsAllFields().requery(), db::DbError);
    // Whoever needs it next opens it again.
    data.rsMasterCatalog_Grouping().open();
    EXPECT_TRUE(data.Connection1().isOpen());
    EXPECT_EQ(data.rsMasterCatalog_Grouping().recordCount(), 3);
}

// The statements the grid editor, the forms and the add box run, each with `?` where a store,
// department, name or ID stood, and the IDs of the rows they give.
TEST_P(NamedCommandsTest, TheWindowsStatementsRunAsWritten) {
    struct Case {
        QString sql;
        QList<db::Value> params;
        QStringList ids;
    };
    const QString trader = QStringLiteral("Trader Joe's");
    const QList<Case> cases = {
        {"Select ID,qtytobuy,unitofpurchase,itemname,(price*qtytobuy) as price,store, dept from "
         "ShoppingLists where qtytobuy > 0 order by store,deptorder,itemname",
         {},
         {"5", "6", "4", "1", "3"}},
        {"select id,qtytobuy,unitofpurchase,itemname,price,store, dept from shoppinglists where "
         "store = ? order by itemname",
         {QStringLiteral("KROGER")},
         {"2", "4", "1"}},
        {"select id,qtytobuy,unitofpurchase,itemname,price,store, dept from shoppinglists where "
         "store = ? order by itemname",
         {trader},
         {"3", "7"}},
        {"select ID, QtyToBuy, UnitOfPurchase, Itemname, price, Store, Dept from ShoppingLists "
         "where dept = ? and store = ? Order by Store, ItemName",
         {QStringLiteral("50% off_*"), trader},
         {"7"}},
        {"select ID, QtyToBuy, UnitOfPurchase, Itemname, price, Store, Dept from ShoppingLists "
         "where dept = ? and store = ? Order by Store, ItemName",
         {QStringLiteral("50%"), trader},
         {}},
        {"select ID, QtyToBuy, UnitOfPurchase, Itemname, price, Store, Dept from ShoppingLists "
         "where qtytobuy > 0 and dept = ? Order by Store, ItemName",
         {QStringLiteral("Drinks #1")},
         {"5"}},
        {"select ID,DeptOrder,ItemName,Dept,QtyToBuy,Store,Price,UnitOfPurchase,ItemNameDetail,"
         "checked,GiftFor from ShoppingLists where qtytobuy > 0 Order by Store, ItemName",
         {},
         {"5", "6", "4", "1", "3"}},
        {"select ID,DeptOrder,ItemName,Dept,QtyToBuy,Store,Price,UnitOfPurchase,ItemNameDetail,"
         "checked,GiftFor from ShoppingLists Order by Store, ItemName",
         {},
         {"5", "6", "2", "4", "1", "3", "7"}},
        {"Select * from ShoppingLists where ItemName = ? and ID <> ?",
         {QStringLiteral("MILK"), 2},
         {"1"}},
        {"Select * from ShoppingLists where ItemName = ? and ID <> ?",
         {QStringLiteral("Milk"), 1},
         {}},
        {"select * from shoppinglists", {}, {"1", "2", "3", "4", "5", "6", "7"}},
        {"Select * from ShoppingLists", {}, {"1", "2", "3", "4", "5", "6", "7"}},
        {"select id, itemname, unitofpurchase,qtytobuy from shoppinglists",
         {},
         {"1", "2", "3", "4", "5", "6", "7"}},
    };
    ResultSet rows(data.Connection1(), QString());
    for (const Case& c : cases) {
        rows.open(c.sql, c.params, db::CursorType::Keyset, db::LockType::Optimistic);
        EXPECT_EQ(column(rows, QStringLiteral("id")), c.ids) << c.sql.toStdString();
    }

    rows.open(QStringLiteral("Select store from shoppinglists group by store"));
    EXPECT_EQ(rows.recordCount(), 4);
    rows.open(QStringLiteral("Select Sum(price*qtytobuy) as subtotal from ShoppingLists where "
                             "qtytobuy > 0"));
    EXPECT_DOUBLE_EQ(rows.value(QStringLiteral("subtotal")).toReal().value_or(0), 15.0);
    // The Need view's price is the line total, which cannot be written back.
    rows.open(cases[0].sql);
    EXPECT_THROW(rows.setValue(QStringLiteral("price"), 1.0), db::DbError);
    rows.setValue(QStringLiteral("qtytobuy"), 9);
    rows.update();
    EXPECT_EQ(
        folder.query(database, QStringLiteral("select qtytobuy from shoppinglists where id = 5")),
        QList<QStringList>{{"9"}});
}

} // namespace
