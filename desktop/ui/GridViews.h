#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>

// The statements the grid editor shows, with a store or department bound as a value where
// it stands in the statement.
struct GridView {
    QString sql;
    QList<db::Value> params;
};

namespace GridViews {

// The shopping list: the "price" column holds price times quantity.
GridView list();
GridView storeCatalog(const QString& store);
GridView deptInStore(const QString& dept, const QString& store);
GridView deptInList(const QString& dept);
GridView allItemsOfList();
GridView wholeCatalog();

inline const QString kSubtotal =
    QStringLiteral("Select Sum(price*qtytobuy) as subtotal from ShoppingLists where qtytobuy > 0");
inline const QString kStores = QStringLiteral("Select store from shoppinglists group by store");

} // namespace GridViews
