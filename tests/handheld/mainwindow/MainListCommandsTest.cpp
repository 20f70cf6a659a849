/*
 * Drives the main list window's Tools menu, toolbar buttons and item pop-up menu over a stored
 * shopping list, and checks what each command leaves in the table, the shown rows, the clipboard,
 * the messages and the list font. The fixture's store() writes rows and open() shows the window
 * over them, while the fake services answer message boxes and record clipboard text, launches and
 * the wait cursor. setQuantity changes the table through its own connection, so a test can tell
 * whether a command reloaded. Commands that open a modal dialog go through chooseWithDialog, whose
 * callback acts on the dialog while the command waits for it. StoreWalkTest adds two stores with
 * their own department order, plus a tick log, to check how arranging departments writes DeptOrder
 * per store.
 */
#include "tests/handheld/mainwindow/MainWindowFixture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/UserTyping.h"

#include "handheld/data/CAdoConnection.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/data/TickLog.h"
#include "handheld/dialogs/CAboutDlg.h"
#include "handheld/dialogs/CArrangeDeptsDlg.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/dialogs/CRenameDlg.h"
#include "handheld/dialogs/CSettingsDlg.h"
#include "handheld/mainwindow/CommandBar.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "handheld/mainwindow/ListCommands.h"
#include "handheld/mainwindow/MainListCommands.h"
#include "platform/db/Connection.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

using platform::MessageAnswer;

// Adds Tools-menu helpers and a three-row store to the main window fixture; each test stores its
// rows before opening the window.
class MainListCommandsTest : public MainWindowFixture {
  protected:
    // The user chooses the entry of the Tools menu.
    void choose(int command) {
        // Actions are found by object name, which is the command number as text. The next
        // assertion also requires the action to sit in the Tools menu, so an action that exists
        // only elsewhere fails the test instead of being triggered.
        auto* action = window_->findChild<QAction*>(QString::number(command));
        ASSERT_NE(action, nullptr) << command;
        ASSERT_TRUE(window_->Commands().ToolsMenu()->actions().contains(action)) << command;
        action->trigger();
    }

    // Chooses the command, during which a modal dialog of type Dialog opens; user acts on it
    // and closes it.
    template <typename Dialog>
    void chooseWithDialog(int command, const std::function<void(Dialog&)>& user) {
        // actOnModalDialog gives false when no Dialog opened while the command ran; the
        // expectation then fails with the command number, and the test goes on.
        EXPECT_TRUE(actOnModalDialog<Dialog>([&] { choose(command); }, user))
            << "no dialog opened for " << command;
    }

    // Changes the table behind the window's back, so that only a reload shows it.
    void setQuantity(int id, int quantity) {
        // A separate connection to the same file, so only the table changes; the window keeps its
        // loaded rows until something rereads them.
        db::Connection connection;
        connection.open(localDatabase());
        connection.execute(QStringLiteral("UPDATE ShoppingLists SET QtyToBuy = ? WHERE ID = ?"),
                           {quantity, id});
    }

    // Rows come back as text in ID order, so the expected lists compare numbers by their text:
    // Bread, stored without a price, reads back as "0".
    QList<QStringList> storedRows() const {
        return device_.query(ShoppingListTable::kDatabasePath,
                             QStringLiteral("SELECT ItemName, QtyToBuy, Checked, Price, Coupon, "
                                            "DeptOrder FROM ShoppingLists ORDER BY ID"));
    }

    // IDs 1 to 3 in this order: Milk is needed and has a coupon, Eggs is not needed but ticked,
    // and Bread is needed, ticked and has a coupon at the other store. Fields left out take
    // StoredItem's defaults (the Dairy department and the "pkg" unit, as the clipboard text
    // shows). Bread's empty unit is why its clipboard line has two spaces after the 1.
    void storeThree() {
        store({{.name = "Milk", .quantity = 2, .price = 3.5, .coupon = 1, .deptOrder = 2},
               {.name = "Eggs",
                .quantity = 0,
                .dept = "Produce",
                .price = 2.25,
                .checked = 1,
                .deptOrder = 1},
               {.name = "Bread",
                .quantity = 1,
                .dept = "Bakery",
                .store = "Costco",
                .checked = 1,
                .coupon = 1,
                .deptOrder = 0,
                .unit = ""}});
    }
};

TEST_F(MainListCommandsTest, WindowCarriesTheCommandBarAtTheBottom) {
    storeThree();
    CMainListDlg& window = open();
    // The bar starts at y 268 and is 26 high, so 268 + 26 = 294 puts it flush with the window's
    // bottom edge.
    EXPECT_EQ(window.size(), QSize(240, 294));
    EXPECT_EQ(window.Commands().geometry(), QRect(0, 268, 240, 26));
    EXPECT_EQ(window.QuantityFilterAction(), window.Commands().Action(32801));
    EXPECT_FALSE(window.QuantityFilterAction()->isEnabled());
}

TEST_F(MainListCommandsTest, FilterButtonIsShownPressedWhileTheFilterIsOn) {
    storeThree();
    CMainListDlg& window = open();
    // The filter button is enabled only on a store tab, so the test leaves the first tab before
    // clicking.
    clickTab(1);
    auto* button = window.findChild<QToolButton*>(QStringLiteral("Button32801"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // Each click toggles the flag and the action's checked state together; only turning it on is
    // checked for its message.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(window.QuantityFilterFlag());
    EXPECT_TRUE(window.QuantityFilterAction()->isChecked());
    EXPECT_EQ(fake_.messageTexts().last(), "Filter: Qty > 0");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(window.QuantityFilterFlag());
    EXPECT_FALSE(window.QuantityFilterAction()->isChecked());
    clickTab(0);
    // Returning to the first tab disables the filter action again.
    EXPECT_FALSE(window.QuantityFilterAction()->isEnabled());
}

TEST_F(MainListCommandsTest, ClearListAnsweredYesZeroesQuantitiesAndTicksOnly) {
    storeThree();
    CMainListDlg& window = open();
    // Store headings are rows of their own: each store's name comes just before its needed items,
    // and Eggs is missing because its quantity is 0.
    ASSERT_EQ(shownNames(), (QStringList{"Costco", "Bread", "Safeway", "Milk"}));
    fake_.answer(MessageAnswer::Yes);
    // The Yes answer is queued before the command runs, because the question is asked while the
    // command runs.
    choose(32771);
    ASSERT_FALSE(fake_.messages().isEmpty());
    EXPECT_EQ(fake_.messages().first().text, ListCommands::kClearListQuestion);
    EXPECT_EQ(fake_.messages().first().buttons, platform::MessageButtons::YesNo);
    // Eggs had quantity 0 but was ticked: it is unticked too.
    EXPECT_EQ(storedRows(), (QList<QStringList>{{"Milk", "0", "0", "3.5", "1", "2"},
                                                {"Eggs", "0", "0", "2.25", "0", "1"},
                                                {"Bread", "0", "0", "0", "1", "0"}}));
    // The list is reread after clearing, and with every quantity at 0 nothing is needed, so both
    // items vanish and the total falls to 0.
    EXPECT_FALSE(shownNames().contains("Milk"));
    EXPECT_FALSE(shownNames().contains("Bread"));
    EXPECT_EQ(window.RunningTotal(), 0.0);
}

TEST_F(MainListCommandsTest, ClearListAnsweredNoChangesNothing) {
    storeThree();
    CMainListDlg& window = open();
    // Captured before Eggs is raised, so its row differs afterwards; only rows 0 and 2 are
    // compared.
    const QList<QStringList> before = storedRows();
    setQuantity(2, 5);
    fake_.answer(MessageAnswer::No);
    choose(32771);
    EXPECT_EQ(fake_.messageTexts(), QStringList{ListCommands::kClearListQuestion});
    EXPECT_EQ(storedRows().at(0), before.at(0));
    EXPECT_EQ(storedRows().at(2), before.at(2));
    // Not reloaded: Eggs, raised behind the window's back, is not shown yet.
    EXPECT_EQ(shownNames(), (QStringList{"Costco", "Bread", "Safeway", "Milk"}));
    // 7.0 is Milk's 2 × 3.5; Bread has no price and adds nothing.
    EXPECT_EQ(window.RunningTotal(), 7.0);
}

TEST_F(MainListCommandsTest, ClearCouponsZeroesEveryCouponAndReloads) {
    storeThree();
    open();
    setQuantity(2, 5);
    fake_.answer(MessageAnswer::Yes);
    choose(32802);
    EXPECT_EQ(fake_.messageTexts().first(), ListCommands::kClearCouponsQuestion);
    // Column 4 is Coupon in storedRows' SELECT.
    for (const QStringList& row : storedRows())
        EXPECT_EQ(row.at(4), "0") << qPrintable(row.at(0));
    // Quantities are kept: Milk still needs 2.
    EXPECT_EQ(storedRows().at(0).at(1), "2");
    // Eggs shows up only because the command reread the table after setQuantity raised it.
    EXPECT_EQ(shownNames(), (QStringList{"Costco", "Bread", "Safeway", "Eggs", "Milk"}));
}

TEST_F(MainListCommandsTest, RefreshReloadsTheList) {
    storeThree();
    open();
    setQuantity(2, 5);
    choose(32804);
    EXPECT_EQ(shownNames(), (QStringList{"Costco", "Bread", "Safeway", "Eggs", "Milk"}));
}

TEST_F(MainListCommandsTest, CopyListPutsTheShownNeededRowsOnTheClipboard) {
    storeThree();
    open();
    // Raised behind the window's back: the copy takes the list as shown, without Eggs.
    setQuantity(2, 5);
    choose(32789);
    // Each shown needed row becomes "quantity unit name (department)" ending in CR LF, in shown
    // order; headings are left out.
    EXPECT_EQ(fake_.clipboardText(), QString("1  Bread (Bakery)\r\n2 pkg Milk (Dairy)\r\n"));
    // Copying does not reread the table, and it asks nothing.
    EXPECT_EQ(shownNames(), (QStringList{"Costco", "Bread", "Safeway", "Milk"}));
    EXPECT_TRUE(fake_.messages().isEmpty());
}

TEST_F(MainListCommandsTest, CopyFromTheListsPopUpMenuCopiesToo) {
    storeThree();
    CMainListDlg& window = open();
    // Held on a row (Bread, below Costco's heading), the list opens its menu; the user taps
    // "Copy list to clipboard".
    CItemListCtrl& list = window.List();
    const QPoint point =
        list.visualRect(window.Items().index(1, ItemListModel::UnitColumn)).center();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, point);
    QMenu* menu = nullptr;
    // The press is held until the menu is visible, as a long tap would be. The release comes only
    // after the menu shows, and the entry is then clicked at its own place in the menu.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            menu = list.findChild<QMenu*>(QStringLiteral("ItemMenu"));
            return menu && menu->isVisible();
        },
        2000));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, point);
    QAction* copy = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "C&opy list to clipboard")
            copy = action;
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
    EXPECT_EQ(fake_.clipboardText(), QString("1  Bread (Bakery)\r\n2 pkg Milk (Dairy)\r\n"));
}

TEST_F(MainListCommandsTest, OptionsClosedWithCancelStillMakesTheFontAndReloads) {
    storeThree();
    CMainListDlg& window = open();
    setQuantity(2, 5);
    // A size set in memory only: the font is made again from it after the dialog.
    app_.SetFontSize(16);
    // The size must differ from 16 first, so the checks below prove that the font was made again
    // and not merely left as it was.
    const int before = app_.ListFont().pixelSize();
    ASSERT_NE(before, 16);
    chooseWithDialog<CSettingsDlg>(32795, [this](CSettingsDlg& dialog) {
        app_.SetFontSize(16);
        dialog.reject();
    });
    EXPECT_EQ(app_.ListFont().pixelSize(), 16);
    // The new font reaches both the list and the tab bar.
    EXPECT_EQ(window.List().font().pixelSize(), 16);
    EXPECT_EQ(window.findChild<QTabBar*>(QStringLiteral("1060"))->font().pixelSize(), 16);
    // Eggs appearing shows the list was reread even though the dialog was cancelled.
    EXPECT_EQ(shownNames(), (QStringList{"Costco", "Bread", "Safeway", "Eggs", "Milk"}));
    // A depth of 0 means each wait cursor shown during the command was ended again.
    EXPECT_EQ(fake_.waitCursorDepth(), 0);
}

TEST_F(MainListCommandsTest, OptionsOkEndsItsWaitCursorAfterTheReload) {
    storeThree();
    open();
    chooseWithDialog<CSettingsDlg>(
        32795, [](CSettingsDlg& dialog) { dialog.findChild<QPushButton*>("1")->click(); });
    EXPECT_EQ(fake_.waitCursorDepth(), 0);
    // After OK, the list font is built from the stored font size.
    EXPECT_EQ(app_.ListFont().pixelSize(), app_.FontSize());
}

TEST_F(MainListCommandsTest, RenameOfTheShownStoreRebuildsTabsAndKeepsTheStoreFilter) {
    storeThree();
    CMainListDlg& window = open();
    clickTab(1);
    // Tab 1 is the store named in Bread's row, so the filter holds that name.
    ASSERT_EQ(window.StoreFilter(), "Costco");
    chooseWithDialog<CRenameDlg>(32798, [](CRenameDlg& dialog) {
        dialog.findChild<QRadioButton*>("1068")->click();
        auto* oldName = dialog.findChild<QComboBox*>("1065");
        oldName->setCurrentIndex(oldName->findText("Costco"));
        user_typing::replace(dialog.findChild<QLineEdit*>("1066"), "Kroger");
        dialog.findChild<QPushButton*>("1")->click();
        dialog.findChild<QPushButton*>("2")->click();
    });
    // Row 3 is Bread, the only row of the renamed store.
    EXPECT_EQ(device_.query(ShoppingListTable::kDatabasePath,
                            "SELECT Store FROM ShoppingLists WHERE ID = 3"),
              QList<QStringList>{{"Kroger"}});
    // The tabs are rebuilt from the new store names, in name order.
    EXPECT_EQ(tabTexts(), (QStringList{"Need", "Kroger", "Safeway"}));
    EXPECT_FALSE(window.MyListFlag());
    // The filter keeps the old name, which no row holds any more.
    EXPECT_EQ(window.StoreFilter(), "Costco");
    // The old name matches no row any more.
    EXPECT_FALSE(shownNames().contains("Bread"));
}

TEST_F(MainListCommandsTest, ArrangeMovesADepartmentAndTheListFollowsTheWalk) {
    storeThree();
    setQuantity(2, 5); // Safeway needs Eggs (Produce) and Milk (Dairy)
    open();
    // The default store's items follow its walk: Eggs in Produce (1) before Milk in Dairy (2).
    ASSERT_EQ(shownNames(), (QStringList{"Costco", "Bread", "Safeway", "Eggs", "Milk"}));
    // Bakery, Produce, Dairy: Dairy goes first.
    chooseWithDialog<CArrangeDeptsDlg>(32776, [](CArrangeDeptsDlg& dialog) {
        // Row 2 of the department list is Dairy; two presses of the button named 1028 move it to
        // row 0.
        dialog.findChild<QListWidget*>("1026")->setCurrentRow(2);
        dialog.findChild<QPushButton*>("1028")->click();
        dialog.findChild<QPushButton*>("1028")->click();
        dialog.findChild<QPushButton*>("1")->click();
    });
    // With Dairy now first, Milk comes before Eggs under their store's heading.
    EXPECT_EQ(shownNames(), (QStringList{"Costco", "Bread", "Safeway", "Milk", "Eggs"}));
}

TEST_F(MainListCommandsTest, AboutOpensAndClosesWithOk) {
    storeThree();
    open();
    // The title is checked while the dialog is open; closing it with the button named 1 lets the
    // command return.
    chooseWithDialog<CAboutDlg>(32790, [](CAboutDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "About Basketeer");
        dialog.findChild<QPushButton*>("1")->click();
    });
}

TEST_F(MainListCommandsTest, HelpFromTheToolbarOpensTheHelpPage) {
    storeThree();
    CMainListDlg& window = open();
    auto* button = window.findChild<QToolButton*>(QStringLiteral("Button57670"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // Exactly one launch shows that the toolbar button ran the help command once.
    EXPECT_EQ(fake_.launches().size(), 1);
}

// Two stores, each with its own walk: Safeway Dairy, Produce, Bakery; Costco Produce, Dairy.
class StoreWalkTest : public MainListCommandsTest {
  protected:
    // The default store's items get DeptOrder 0 to 2 and the second store's 0 to 1, so each store
    // has its own walk.
    void SetUp() override {
        store({{.name = "Milk", .dept = "Dairy", .deptOrder = 0},
               {.name = "Apples", .dept = "Produce", .deptOrder = 1},
               {.name = "Bread", .dept = "Bakery", .deptOrder = 2},
               {.name = "Pears", .dept = "Produce", .store = "Costco", .deptOrder = 0},
               {.name = "Cheese", .dept = "Dairy", .store = "Costco", .deptOrder = 1}});
    }
    // Store, item and DeptOrder as text, in ID order, matching the two expected lists below.
    QList<QStringList> walk() const {
        return device_.query(ShoppingListTable::kDatabasePath,
                             "SELECT Store, ItemName, DeptOrder FROM ShoppingLists ORDER BY ID");
    }
    // The dialog's department texts, in the order it shows them.
    static QStringList entries(CArrangeDeptsDlg& dialog) {
        auto* list = dialog.findChild<QListWidget*>("1026");
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }
    // The user taps the department in the list, then Up as often as given.
    static void moveUp(CArrangeDeptsDlg& dialog, const QString& dept, int times) {
        auto* list = dialog.findChild<QListWidget*>("1026");
        const QList<QListWidgetItem*> found = list->findItems(dept, Qt::MatchExactly);
        // A department must be listed exactly once. The click at its centre selects it as a tap
        // would, before Up is pressed.
        ASSERT_EQ(found.size(), 1) << dept.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(dialog.findChild<QPushButton*>("1028"), Qt::LeftButton);
    }
    // Writes a tick through its own connection, so the log exists before the window opens; Open
    // reports success with 0.
    void tick(const QString& storeName, const QString& dept, const QString& at) {
        CAdoConnection connection(device_.device());
        ASSERT_EQ(connection.Open(ShoppingListTable::kDatabasePath), 0);
        ASSERT_TRUE(
            TickLog::record(connection, storeName, dept, QDateTime::fromString(at, Qt::ISODate)));
    }
    // Safeway's walk with Bakery first, Costco's untouched.
    const QList<QStringList> safewayBakeryFirst{{"Safeway", "Milk", "1"},
                                                {"Safeway", "Apples", "2"},
                                                {"Safeway", "Bread", "0"},
                                                {"Costco", "Pears", "0"},
                                                {"Costco", "Cheese", "1"}};
    // SetUp's order unchanged, used to show that nothing was written.
    const QList<QStringList> storedWalk{{"Safeway", "Milk", "0"},
                                        {"Safeway", "Apples", "1"},
                                        {"Safeway", "Bread", "2"},
                                        {"Costco", "Pears", "0"},
                                        {"Costco", "Cheese", "1"}};
};

TEST_F(StoreWalkTest, ArrangingOnAStoreTabArrangesThatStoreOnly) {
    open();
    // Tab 2 is the store whose items were stored without a store name.
    ASSERT_EQ(tabTexts(), (QStringList{"Need", "Costco", "Safeway"}));
    clickTab(2);
    chooseWithDialog<CArrangeDeptsDlg>(32776, [](CArrangeDeptsDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Arrange: Safeway");
        EXPECT_EQ(entries(dialog), (QStringList{"Dairy", "Produce", "Bakery"}));
        moveUp(dialog, "Bakery", 2);
        QTest::mouseClick(dialog.findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    // Dairy, Produce, Bakery with Bakery raised twice becomes Bakery, Dairy, Produce, which writes
    // Bread 0, Milk 1 and Apples 2. The other store's rows keep their numbers.
    EXPECT_EQ(walk(), safewayBakeryFirst);
}

TEST_F(StoreWalkTest, OnTheNeedTabEveryStoreIsArrangedAsOne) {
    open();
    // On the Need tab, no trip-based proposal is offered.
    chooseWithDialog<CArrangeDeptsDlg>(32776, [](CArrangeDeptsDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Arrange Departments");
        EXPECT_EQ(dialog.findChild<QPushButton*>("LastTrip"), nullptr);
        // The stores walk differently; each department is listed once, at its first place.
        EXPECT_EQ(entries(dialog), (QStringList{"Dairy", "Produce", "Bakery"}));
        // Dairy, Produce, Bakery with Bakery raised once becomes Dairy, Bakery, Produce. That one
        // order is written to both stores, so Produce becomes 2 for both Apples and Pears, and
        // Dairy becomes 0 for both Milk and Cheese.
        moveUp(dialog, "Bakery", 1);
        QTest::mouseClick(dialog.findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    EXPECT_EQ(walk(), (QList<QStringList>{{"Safeway", "Milk", "0"},
                                          {"Safeway", "Apples", "2"},
                                          {"Safeway", "Bread", "1"},
                                          {"Costco", "Pears", "2"},
                                          {"Costco", "Cheese", "0"}}));
}

TEST_F(StoreWalkTest, TheLastTripsOrderIsProposedAndStoredOnlyWithOk) {
    // An earlier trip, then the latest: a pause of more than two hours parts them. Costco's
    // ticks in between belong to another store's walk.
    tick("Safeway", "Produce", "2026-12-01T10:00:00Z");
    tick("Safeway", "Dairy", "2026-12-01T10:05:00Z");
    tick("Costco", "Dairy", "2026-12-08T08:00:00Z");
    // The last three ticks for this store are 20 minutes and then just under two hours apart, so
    // they form one trip. Their first-ticked order is Bakery, then Produce; the lower-case
    // department still counts as Produce.
    tick("Safeway", "Bakery", "2026-12-08T09:00:00Z");
    tick("Safeway", "Bakery", "2026-12-08T09:20:00Z");
    tick("Safeway", "produce", "2026-12-08T11:15:00Z");
    open();
    clickTab(2);
    const auto proposeLastTrip = [](CArrangeDeptsDlg& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>("LastTrip"), Qt::LeftButton);
        // Dairy was not ticked on that trip: it keeps its place after the others.
        EXPECT_EQ(entries(dialog), (QStringList{"Bakery", "Produce", "Dairy"}));
    };
    chooseWithDialog<CArrangeDeptsDlg>(32776, [&](CArrangeDeptsDlg& dialog) {
        proposeLastTrip(dialog);
        // Cancelling drops the proposal, so the stored walk stays as SetUp left it.
        dialog.reject();
    });
    EXPECT_EQ(walk(), storedWalk);
    chooseWithDialog<CArrangeDeptsDlg>(32776, [&](CArrangeDeptsDlg& dialog) {
        proposeLastTrip(dialog);
        // The proposal can still be changed before it is stored.
        moveUp(dialog, "Dairy", 1);
        QTest::mouseClick(dialog.findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    // Bakery, Produce, Dairy with Dairy raised once gives Bakery, Dairy, Produce, the same rows as
    // arranging the store by hand.
    EXPECT_EQ(walk(), safewayBakeryFirst);
}

TEST_F(StoreWalkTest, WithoutANotedTripTheStoreKeepsItsOrderAndTheUserIsTold) {
    // The only noted trip belongs to the other store.
    tick("Costco", "Dairy", "2026-12-08T08:00:00Z");
    open();
    clickTab(2);
    chooseWithDialog<CArrangeDeptsDlg>(32776, [](CArrangeDeptsDlg& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>("LastTrip"), Qt::LeftButton);
        EXPECT_EQ(entries(dialog), (QStringList{"Dairy", "Produce", "Bakery"}));
        // The proposal changed nothing, so OK writes no new order.
        EXPECT_FALSE(dialog.Changed());
        QTest::mouseClick(dialog.findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    ASSERT_EQ(fake_.messages().size(), 1);
    EXPECT_EQ(fake_.messages().first().text,
              "No trip to Safeway has been noted yet. Tick the items as you shop there, and the "
              "order of your walk is noted for next time.");
    EXPECT_EQ(walk(), storedWalk);
}

} // namespace
