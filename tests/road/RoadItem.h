#pragma once

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/ResultSet.h"

#include <QString>

// The item both roads follow: added to the PC table through rsAllFields, as the add form
// stores a new item, with the given ID.
inline void addBayLeavesOnThePc(DataEnvironment1& data, int id) {
    ResultSet& rows = data.rsAllFields();
    rows.open();
    rows.addNew();
    rows.setValue(QStringLiteral("ID"), id);
    rows.setValue(QStringLiteral("ItemName"), QStringLiteral("Bay leaves"));
    rows.setValue(QStringLiteral("QtyToBuy"), 2);
    rows.setValue(QStringLiteral("UnitOfPurchase"), QStringLiteral("jar"));
    rows.setValue(QStringLiteral("Dept"), QStringLiteral("Produce"));
    rows.setValue(QStringLiteral("Store"), QStringLiteral("Kroger"));
    rows.setValue(QStringLiteral("DeptOrder"), 1);
    rows.setValue(QStringLiteral("Price"), 1.5);
    rows.setValue(QStringLiteral("Coupon"), 0);
    rows.update();
}
