// A list kept before each store had its own walk: one department order for every store (as
// Arrange Departments wrote it then) and no table of tick moments beside the list. It is sent
// to the handheld, read there, arranged for one store, ticked and synchronized as any list is.

#include "desktop/transfer/DeviceTransfer.h"
#include "handheld/app/CShopApp.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/data/TickLog.h"
#include "handheld/dialogs/CArrangeDeptsDlg.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/mainwindow/CMainListDlg.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/desktop/transfer/TransferFixture.h"
#include "tests/support/ModalDialog.h"

#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using AFileFromBeforeTheStoreWalks = TransferFixture;

// Opens a fresh connection for each call and reads every row, each field as text, so a whole table
// compares directly with a list of string lists; a query with no rows gives an empty list.
QList<QStringList> query(const QString& path, const QString& sql) {
    db::Connection connection;
    connection.open(path);
    db::Recordset rows;
    rows.open(connection, sql);
    QList<QStringList> values;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext()) {
        QStringList row;
        for (int i = 0; i < rows.fieldCount(); ++i)
            row.append(rows.value(i).toText());
        values.append(row);
    }
    return values;
}

// True when sqlite_master holds a table named TickLog, so the check says whether the table exists
// at all, not whether it has rows.
bool hasTickLog(const QString& path) {
    return !query(path, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'TickLog'")
                .isEmpty();
}

// Reads the ItemColumn of every model row, so store headings such as "Kroger" appear among the
// names in the order shown.
QStringList shownNames(CMainListDlg& window) {
    const QAbstractItemModel& model = *window.List().model();
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, ItemListModel::ItemColumn).data().toString());
    return names;
}

// Clicks the tab whose text matches and asserts that it became current; since the helper returns
// void, a failed ASSERT or FAIL here ends only the helper and marks the test failed.
void clickTab(CMainListDlg& window, const QString& text) {
    auto* tabs = window.findChild<QTabBar*>(QStringLiteral("1060"));
    for (int tab = 0; tab < tabs->count(); ++tab)
        if (tabs->tabText(tab) == text) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            ASSERT_EQ(tabs->currentIndex(), tab);
            return;
        }
    FAIL() << "no tab " << qPrintable(text);
}

// Ordered by ID so the rows always come back as Milk, Apples, Bread, Cheese, Pears, Rolls and
// compare line by line with the expected walk.
const char* const kWalk = "SELECT Store, ItemName, DeptOrder FROM ShoppingLists ORDER BY ID";

} // namespace

TEST_F(AFileFromBeforeTheStoreWalks, OpensArrangesTicksAndSyncsAsBefore) {
    // One walk for both stores: Produce 0, Dairy 1, Bakery 2.
    {
        db::Connection pc;
        pc.open(database);
        pc.execute(QStringLiteral("DELETE FROM ShoppingLists"));
        // Each row fills ID, ItemName, QtyToBuy, Dept, Store and DeptOrder; unit, price and coupon
        // are fixed in the INSERT. Both stores share Produce 0, Dairy 1, Bakery 2.
        const QList<QList<db::Value>> rows = {
            {1, "Milk", 1, "Dairy", "Kroger", 1},     {2, "Apples", 2, "Produce", "Kroger", 0},
            {3, "Bread", 1, "Bakery", "Kroger", 2},   {4, "Cheese", 1, "Dairy", "Safeway", 1},
            {5, "Pears", 3, "Produce", "Safeway", 0}, {6, "Rolls", 1, "Bakery", "Safeway", 2},
        };
        for (const QList<db::Value>& row : rows)
            pc.execute(QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Dept, "
                                      "Store, DeptOrder, UnitOfPurchase, Price, Coupon) "
                                      "VALUES (?, ?, ?, ?, ?, ?, 'pkg', 1.0, 0)"),
                       row);
    }
    ASSERT_TRUE(SendForSync(context()));
    ASSERT_TRUE(QFileInfo::exists(partnershipFile()));
    // The send alone must not create the tick table on the device.
    ASSERT_FALSE(hasTickLog(deviceFile()));

    FakeServices handheldServices;
    CShopApp app(handheldServices.services(), device.device(), {});
    auto window = std::make_unique<CMainListDlg>(app);
    window->OnInitDialog();
    window->show();

    // Each store walks the one order, under its heading.
    EXPECT_EQ(shownNames(*window), (QStringList{"Kroger", "Apples", "Milk", "Bread", "Safeway",
                                                "Pears", "Cheese", "Rolls"}));
    // All six rows have a quantity above zero, so all six count as needed.
    EXPECT_EQ(window->ItemCountLine(), "6 items needed (All Items)  ");
    EXPECT_TRUE(handheldServices.messageTexts().isEmpty());
    EXPECT_FALSE(hasTickLog(deviceFile())); // reading the list writes nothing beside it

    // Arranging Safeway's walk (Bakery first) leaves Kroger's as it was.
    clickTab(*window, "Safeway");
    // Action 32776 opens the arrange dialog for the store on the current tab, which is why the
    // title names Safeway.
    EXPECT_TRUE(actOnModalDialog<CArrangeDeptsDlg>(
        [&] { window->findChild<QAction*>(QStringLiteral("32776"))->trigger(); },
        [](CArrangeDeptsDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Arrange: Safeway");
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("1026"));
            ASSERT_EQ(list->count(), 3);
            EXPECT_EQ(list->item(0)->text(), "Produce");
            EXPECT_EQ(list->item(2)->text(), "Bakery");
            // Selecting Bakery at index 2 and pressing Up twice moves it 2 to 1 to 0, giving
            // Bakery, Produce, Dairy before OK (button 1) stores it.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(2)).center());
            auto* up = dialog.findChild<QPushButton*>(QStringLiteral("1028"));
            QTest::mouseClick(up, Qt::LeftButton);
            QTest::mouseClick(up, Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
        }));
    // Safeway's orders become Rolls 0, Pears 1, Cheese 2 after the arrangement, while Kroger's
    // rows keep 1, 0, 2.
    const QList<QStringList> arranged{{"Kroger", "Milk", "1"},   {"Kroger", "Apples", "0"},
                                      {"Kroger", "Bread", "2"},  {"Safeway", "Cheese", "2"},
                                      {"Safeway", "Pears", "1"}, {"Safeway", "Rolls", "0"}};
    EXPECT_EQ(query(deviceFile(), kWalk), arranged);

    // The Need tab follows; a tap on Milk's box ticks it and notes the moment beside the list.
    clickTab(*window, "Need");
    // Safeway now lists Rolls, Pears, Cheese in its new walk, and Kroger's part is unchanged.
    EXPECT_EQ(shownNames(*window), (QStringList{"Kroger", "Apples", "Milk", "Bread", "Safeway",
                                                "Rolls", "Pears", "Cheese"}));
    CItemListCtrl& list = window->List();
    // The index counts heading rows, matching the model rows that visualRect is asked about.
    const int milk = int(shownNames(*window).indexOf("Milk"));
    const QRect milkRect = list.visualRect(window->Items().index(milk, 0));
    // The first click at the row's centre only selects Milk; the second, at x 8 near the left edge
    // of the same row, is the one that ticks it.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, milkRect.center());
    ASSERT_EQ(list.SelectionMark(), milk);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, {8, milkRect.center().y()});
    EXPECT_EQ(window->Items().RowAt(milk).ticked, 1);
    // The first tick is what creates the TickLog table beside the list.
    ASSERT_TRUE(hasTickLog(deviceFile()));
    {
        CAdoConnection connection(device.device());
        // Open returns 0 on success; the ticks are read through the handheld's own connection on
        // the device path.
        ASSERT_EQ(connection.Open(ShoppingListTable::kDatabasePath), 0);
        const std::vector<TickLog::Tick> ticks = TickLog::ticksOf(connection, "Kroger");
        ASSERT_EQ(ticks.size(), 1u);
        // The tick records Milk's department, Dairy, under Kroger.
        EXPECT_EQ(ticks.front().dept, "Dairy");
    }
    // The main window is released before the sync process starts.
    window.reset();

    // basketeer-sync carries the tick and Safeway's walk to the PC, and nothing else.
    QProcess sync;
    QSignalSpy finished(&sync, &QProcess::finished);
    sync.start(QStringLiteral(SYNC_MANAGER_PATH), {QStringLiteral("--now")});
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(sync.exitCode(), 0) << sync.readAllStandardError().toStdString();
    // The PC receives Safeway's new orders and Kroger's unchanged ones, exactly as arranged on the
    // device.
    EXPECT_EQ(query(database, kWalk), arranged);
    EXPECT_EQ(query(database, "SELECT ItemName FROM ShoppingLists WHERE checked = 1"),
              QList<QStringList>{{"Milk"}});
    // The tick reaches the PC only as the checked flag; no TickLog table is created there, while
    // the device keeps its own.
    EXPECT_FALSE(hasTickLog(database));
    EXPECT_TRUE(hasTickLog(deviceFile()));
    EXPECT_EQ(query(deviceFile(), kWalk), arranged);
}
