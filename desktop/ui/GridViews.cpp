/*
 * Builds the statements for each grid view, with the store or department bound as parameters
 * rather than pasted into the SQL. The four list and catalog views return seven columns in the
 * same order, ID, quantity, unit, item, price, store and department, so one grid layout fits them
 * all. The two All Items views return eleven columns in a different order.
 */
#include "desktop/ui/GridViews.h"

namespace GridViews {

// The list walks store by store (in the order of the tabs), each store in its own order of
// departments.
GridView list() {
    // The computed line total takes the name price, so the grid reads it from the same column as
    // the unit price in the other views.
    return {QStringLiteral("Select ID,qtytobuy,unitofpurchase,itemname,(price*qtytobuy) as "
                           "price,store, dept from ShoppingLists where qtytobuy > 0 order by "
                           "store,deptorder,itemname"),
            {}};
}

// Every item of the store, whatever its quantity, by name.
GridView storeCatalog(const QString& store) {
    return {QStringLiteral("select id,qtytobuy,unitofpurchase,itemname,price,store, dept from "
                           "shoppinglists where store = ? order by itemname"),
            {store}};
}

// The bound values follow the placeholders' order: department first, then store.
GridView deptInStore(const QString& dept, const QString& store) {
    return {QStringLiteral("select ID, QtyToBuy, UnitOfPurchase, Itemname, price, Store, Dept "
                           "from ShoppingLists where dept = ? and store = ? Order by Store, "
                           "ItemName"),
            {dept, store}};
}

// Only items on the list (quantity above 0), across every store.
GridView deptInList(const QString& dept) {
    return {QStringLiteral("select ID, QtyToBuy, UnitOfPurchase, Itemname, price, Store, Dept "
                           "from ShoppingLists where qtytobuy > 0 and dept = ? Order by Store, "
                           "ItemName"),
            {dept}};
}

GridView allItemsOfList() {
    return {QStringLiteral("select ID,DeptOrder,ItemName,Dept,QtyToBuy,Store,Price,"
                           "UnitOfPurchase,ItemNameDetail,checked,GiftFor from ShoppingLists "
                           "where qtytobuy > 0 Order by Store, ItemName"),
            {}};
}

// The same columns as allItemsOfList, but without the quantity filter: every item of every store.
GridView wholeCatalog() {
    return {QStringLiteral("select ID,DeptOrder,ItemName,Dept,QtyToBuy,Store,Price,"
                           "UnitOfPurchase,ItemNameDetail,checked,GiftFor from ShoppingLists "
                           "Order by Store, ItemName"),
            {}};
}

} // namespace GridViews
