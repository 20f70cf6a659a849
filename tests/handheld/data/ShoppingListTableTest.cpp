/*
 * Tests how ShoppingListTable upgrades and prepares the ShoppingLists table. checkStructure adds
 * Price and then Coupon when they are missing, reporting each step through the callback it is
 * given. checkAndCollectMessages gathers those reports from a fresh connection for each check. The
 * failure cases show that a file that cannot be read, or that lacks the table, still yields both
 * messages but is left as it was. createIndexes and newDatabaseStatements are checked by querying
 * the resulting schema.
 */
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/ShoppingListTable.h"
#include "tests/support/TempDevice.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Open's result is not checked, so missing or unreadable files still reach checkStructure.
QStringList checkAndCollectMessages(const TempDevice& device) {
    CAdoConnection connection(device.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    QStringList messages;
    ShoppingListTable::checkStructure(connection,
                                      [&](const QString& message) { messages.append(message); });
    return messages;
}

// Compared in this order: the Price message comes first whenever both are reported.
const QString kPriceMessage = QStringLiteral("Updating database structure, adding PRICE field...");
const QString kCouponMessage =
    QStringLiteral("Updating database structure, adding COUPON field...");

// The existing row keeps its name and reads empty in both new columns. A second check finds both
// columns present and reports nothing.
TEST(ShoppingListTableTest, AnOldTableIsUpgradedOnce) {
    TempDevice device;
    device.createDatabase(ShoppingListTable::kDatabasePath,
                          {ShoppingListTable::kBaseDefinition,
                           QStringLiteral("ALTER TABLE ShoppingLists ADD DeptOrder integer"),
                           QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName) VALUES (1, 'Tea')")});
    EXPECT_EQ(checkAndCollectMessages(device), (QStringList{kPriceMessage, kCouponMessage}));
    EXPECT_EQ(device.query(ShoppingListTable::kDatabasePath,
                           QStringLiteral("SELECT ItemName, Price, Coupon FROM ShoppingLists")),
              (QList<QStringList>{{"Tea", "", ""}}));
    EXPECT_TRUE(checkAndCollectMessages(device).isEmpty());
}

// A table that already has Price only gets Coupon added.
TEST(ShoppingListTableTest, OnlyTheMissingColumnIsAdded) {
    TempDevice device;
    device.createDatabase(ShoppingListTable::kDatabasePath,
                          {ShoppingListTable::kBaseDefinition, ShoppingListTable::kAddPrice});
    EXPECT_EQ(checkAndCollectMessages(device), QStringList{kCouponMessage});
}

// A missing file, a text file and an empty file each still produce both messages. The missing file
// is not created, and the bytes of the other two are unchanged.
TEST(ShoppingListTableTest, AnUnreadableFileShowsBothMessagesAndIsNotTouched) {
    const struct {
        const char* what;
        QByteArray content;
        bool create;
    } cases[] = {
        {"missing file", {}, false},
        {"text file", QByteArray("not a database\n").repeated(100), true},
        {"empty file", {}, true},
    };
    for (const auto& c : cases) {
        TempDevice device;
        // The missing and empty cases differ only by this flag, since both have no content.
        if (c.create)
            device.writeFile(ShoppingListTable::kDatabasePath, c.content);
        EXPECT_EQ(checkAndCollectMessages(device), (QStringList{kPriceMessage, kCouponMessage}))
            << c.what;
        QFile file(device.path(ShoppingListTable::kDatabasePath));
        EXPECT_EQ(file.exists(), c.create) << c.what;
        if (c.create) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.content) << c.what;
        }
    }
}

// No ShoppingLists table is created in a database that lacks it; only the original table remains.
TEST(ShoppingListTableTest, ADatabaseWithoutTheTableIsLeftAlone) {
    TempDevice device;
    device.createDatabase(ShoppingListTable::kDatabasePath,
                          {QStringLiteral("CREATE TABLE Other (a)")});
    EXPECT_EQ(checkAndCollectMessages(device), (QStringList{kPriceMessage, kCouponMessage}));
    EXPECT_EQ(device.query(ShoppingListTable::kDatabasePath,
                           QStringLiteral("SELECT name FROM sqlite_master")),
              (QList<QStringList>{{"Other"}}));
}

// The second call meets indexes that already exist and must not throw; exactly four indexes remain
// afterwards.
TEST(ShoppingListTableTest, IndexesAreCreatedOnceAndFailQuietlyAfterwards) {
    TempDevice device;
    device.createDatabase(ShoppingListTable::kDatabasePath,
                          ShoppingListTable::newDatabaseStatements());
    CAdoConnection connection(device.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    ShoppingListTable::createIndexes(connection);
    ShoppingListTable::createIndexes(connection);
    EXPECT_EQ(device.query(ShoppingListTable::kDatabasePath,
                           QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                          "ORDER BY name")),
              (QList<QStringList>{{"DeptOrder"}, {"IDIdx"}, {"ItemNameIdx"}, {"StoreIdx"}}));
}

TEST(ShoppingListTableTest, ANewDatabaseHasEveryColumnAndAnIntegerDeptOrder) {
    TempDevice device;
    device.createDatabase(ShoppingListTable::kDatabasePath,
                          ShoppingListTable::newDatabaseStatements());
    EXPECT_EQ(device.query(ShoppingListTable::kDatabasePath,
                           QStringLiteral("SELECT name, lower(type) FROM pragma_table_info('ShoppingLists') "
                                          "WHERE name IN ('DeptOrder', 'Price', 'Coupon', 'ID2')")),
              (QList<QStringList>{{"DeptOrder", "integer"}, {"Price", "float"}, {"Coupon", "int"},
                                  {"ID2", "integer"}}));
    EXPECT_TRUE(checkAndCollectMessages(device).isEmpty());
}

} // namespace
