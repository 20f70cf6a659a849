#pragma once

#include "handheld/app/CShopApp.h"
#include "platform/db/Value.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDevice.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

// One stored item of a list fixture.
struct ListRow {
    QString name;
    db::Value quantity = 1;
    QString unit = QStringLiteral("pkg");
    QString dept = QStringLiteral("Dairy");
    QString store = QStringLiteral("Safeway");
    db::Value price = 0.0;
    db::Value checked = 0;
    db::Value coupon = 0;
    int deptOrder = 0;
};

// A device with the shopping list database, the recording services and the application
// object, for the commands that act on the whole list.
class ListFixture : public ::testing::Test {
  protected:
    ListFixture();

    // Creates the database with the given items (IDs 1, 2, ... in order).
    void store(const QList<ListRow>& rows);
    // Makes the database refuse to write the row with this ID, as a failing medium would.
    void refuseWritesTo(int id);
    // Every row as "ID|ItemName|QtyToBuy|Checked|Coupon|Price|DeptOrder", by ID.
    QStringList table() const;

    TempDevice device_;
    FakeServices fake_;
    CShopApp app_;
};
