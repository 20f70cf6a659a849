/*
 * Checks how the main window builds one tab per distinct store, what each tab lists, and how the
 * letter buttons, the quantity filter, the department box and the menu sound respond to the tab.
 * Each test stores its own rows with store() before open(), then drives the window through the
 * fixture's clickTab, pickDept and clickButton and reads back shownNames, tabTexts and the
 * window's filter accessors. Tab 0 is Need, whose list is grouped under store headings; the other
 * tabs each filter by one store, and the "*" tab lists items by name without headings.
 */
#include "tests/handheld/mainwindow/MainWindowFixture.h"

#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/mainwindow/ItemListModel.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>

namespace {

using StoreTabsTest = MainWindowFixture;

// Compared with endsWith and no regard to letter case, so neither the device root in front of it
// nor the case of the recorded path matters.
const QString kMenuSound = QStringLiteral("/Windows/MENUPOP.WAV");

// Labels sort by character code, so "Safeway" and "Whole Food" come before "safeway". "A&P" is
// shown as "A&&P" so that Qt shows the ampersand rather than treating it as a shortcut marker.
// "Whole Foods 14" is cut to 10 characters. Item g's store "*" adds no second "*" tab; TabStores
// starts with "*" for the Need tab and again for the "*" tab.
TEST_F(StoreTabsTest, OneTabPerDistinctStoreInSortedOrder) {
    store({
        {.name = "a", .store = "Safeway"},
        {.name = "b", .store = "safeway"},
        {.name = "c", .store = "Whole Foods 14"},
        {.name = "d", .store = "Safeway"},
        {.name = "e", .store = ""},
        {.name = "f", .store = "A&P"},
        {.name = "g", .store = "*"},
    });
    CMainListDlg& window = open();
    EXPECT_EQ(tabTexts(), (QStringList{"Need", "*", "A&&P", "Safeway", "Whole Food", "safeway"}));
    EXPECT_EQ(window.TabStores(),
              (QStringList{"*", "*", "A&P", "Safeway", "Whole Foods 14", "safeway"}));
    // The Need tab goes through the stores in the order of the tabs, letter case and all; the
    // items without a store stand first.
    EXPECT_EQ(shownNames(), (QStringList{"No store", "e", "*", "g", "A&P", "f", "Safeway", "a", "d",
                                         "Whole Foods 14", "c", "safeway", "b"}));

    // A cut label still filters by the full name.
    clickTab(4);
    EXPECT_EQ(window.StoreFilter(), "Whole Foods 14");
    EXPECT_EQ(shownNames(), QStringList{"c"});
    // The count line reads "<n> item in <store> (<department>)" followed by two spaces.
    EXPECT_EQ(window.ItemCountLine(), "1 item in Whole Foods 14 (All Items)  ");
    // Letter case counts: each spelling is its own store.
    clickTab(5);
    EXPECT_EQ(shownNames(), QStringList{"b"});
    clickTab(3);
    EXPECT_EQ(shownNames(), (QStringList{"a", "d"}));
    // The "*" tab shows the catalog of every store.
    clickTab(1);
    EXPECT_FALSE(window.MyListFlag());
    EXPECT_EQ(shownNames(),
              (QStringList{"a", "b", "c", "d", "e", "f", "g"})); // by name, no heading
}

// The rows are added from Store 60 down to Store 01, so tab order comes from sorting, not
// insertion. The two-digit padding makes text order match numeric order. Need plus 49 stores makes
// 50 tabs, and Store 50 to Store 60 get none.
TEST_F(StoreTabsTest, SixtyStoresGiveTheFirstFortyNineTabs) {
    QList<StoredItem> items;
    for (int i = 60; i >= 1; --i)
        items.append({.name = QStringLiteral("Item %1").arg(i),
                      .store = QStringLiteral("Store %1").arg(i, 2, 10, QLatin1Char('0'))});
    store(items);
    CMainListDlg& window = open();
    ASSERT_EQ(tabTexts().size(), 50);
    EXPECT_EQ(window.TabStores().at(1), "Store 01");
    EXPECT_EQ(window.TabStores().at(49), "Store 49");
    clickTab(49);
    EXPECT_EQ(shownNames(), QStringList{"Item 49"});
}

TEST_F(StoreTabsTest, SwitchingViewsPlaysTheMenuSoundAndSetsTheControls) {
    store({{.name = "Milk", .store = "Safeway"}, {.name = "Tea", .store = "Costco"}});
    CMainListDlg& window = open();
    fake_.clear();
    // Each tab switch plays the sound once; switching back to Need below makes it 2.
    clickTab(2);
    ASSERT_EQ(fake_.sounds().size(), 1);
    EXPECT_TRUE(fake_.sounds().first().endsWith(kMenuSound, Qt::CaseInsensitive))
        << qPrintable(fake_.sounds().first());
    // The four letter buttons are shown and enabled only away from the Need tab, as is the
    // quantity filter.
    for (const char* id : {"1083", "1084", "1085", "1086"}) {
        const auto* button = window.findChild<QPushButton*>(id);
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << id;
    }
    EXPECT_TRUE(window.QuantityFilterAction()->isEnabled());

    clickTab(0);
    EXPECT_EQ(fake_.sounds().size(), 2);
    EXPECT_TRUE(window.MyListFlag());
    EXPECT_EQ(window.StoreFilter(), "*");
    for (const char* id : {"1083", "1084", "1085", "1086"}) {
        const auto* button = window.findChild<QPushButton*>(id);
        EXPECT_FALSE(button->isVisible() || button->isEnabled()) << id;
    }
    EXPECT_FALSE(window.QuantityFilterAction()->isEnabled());
    // On Need the Costco heading and its item come before Safeway's.
    EXPECT_EQ(shownNames(), (QStringList{"Costco", "Tea", "Safeway", "Milk"}));
}

TEST_F(StoreTabsTest, QuantityFilterIsAnnouncedBeforeTheReloadAndKeptAcrossTabs) {
    store({{.name = "Milk", .store = "Safeway"},
           {.name = "Jam", .quantity = 0, .store = "Safeway"},
           {.name = "Tea", .store = "Costco"},
           {.name = "Rice", .quantity = 0, .store = "Costco"}});
    CMainListDlg& window = open();
    clickTab(2);
    ASSERT_EQ(shownNames(), (QStringList{"Jam", "Milk"}));

    QStringList shownWhenAnnounced;
    // Records the list as it stands when the message is raised, so the test can tell that the
    // message comes before the reload.
    fake_.onMessage([&](const FakeServices::Message&) { shownWhenAnnounced = shownNames(); });
    window.QuantityFilterAction()->trigger();
    EXPECT_EQ(fake_.messageTexts(), QStringList{"Filter: Qty > 0"});
    EXPECT_EQ(shownWhenAnnounced, (QStringList{"Jam", "Milk"}));
    EXPECT_EQ(shownNames(), QStringList{"Milk"});

    // The filter flag survives a trip through Need, so the Costco tab opens already hiding Rice at
    // quantity 0.
    clickTab(0);
    clickTab(1);
    EXPECT_TRUE(window.QuantityFilterFlag());
    EXPECT_EQ(shownNames(), QStringList{"Tea"});

    window.QuantityFilterAction()->trigger();
    EXPECT_EQ(fake_.messageTexts().last(), "Filter: None");
    EXPECT_EQ(shownNames(), (QStringList{"Rice", "Tea"}));

    // On the first tab the button is disabled and does nothing.
    clickTab(0);
    window.QuantityFilterAction()->trigger();
    // The count stays at the two earlier announcements, so the trigger on Need raised nothing.
    EXPECT_EQ(fake_.messageTexts().size(), 2);
}

// The entries are "All Items" followed by the distinct non-empty departments in an order that
// ignores letter case, so "dairy" and "Dairy" give one entry, and "all items" does not add a
// second "All Items". After switching to Safeway the box offers only Safeway's departments.
TEST_F(StoreTabsTest, DepartmentBoxOffersTheStoresDepartmentsOnEachDropDown) {
    store({
        {.name = "a", .dept = "dairy", .store = "Safeway"},
        {.name = "b", .dept = "Dairy", .store = "Safeway"},
        {.name = "c", .dept = "Bakery", .store = "Safeway"},
        {.name = "d", .dept = "Aisle 1", .store = "Costco"},
        {.name = "e", .dept = "all items", .store = "Costco"},
        {.name = "f", .dept = "", .store = "Costco"},
        {.name = "g", .dept = "produce", .store = "Safeway"},
    });
    CMainListDlg& window = open();
    EXPECT_EQ(deptEntries(), (QStringList{"All Items", "Aisle 1", "Bakery", "dairy", "produce"}));

    clickTab(2); // Safeway
    pickDept("dairy");
    EXPECT_EQ(deptEntries(), (QStringList{"All Items", "Bakery", "dairy", "produce"}));
    // Departments are compared exactly in the statement: "Dairy" is not "dairy".
    EXPECT_EQ(shownNames(), QStringList{"a"});
    EXPECT_EQ(window.RememberedDeptFilter(), "dairy");
    EXPECT_EQ(window.ItemCountLine(), "1 item in Safeway (dairy)  ");
}

// Closing the drop-down without a pick resets the box, the remembered filter and the list, and
// puts the selection mark on row 0.
TEST_F(StoreTabsTest, ClosingTheBoxWithoutPickingReturnsToAllItems) {
    store({{.name = "Milk"}, {.name = "Bread", .dept = "Bakery"}});
    CMainListDlg& window = open();
    pickDept("Bakery");
    ASSERT_EQ(shownNames(), QStringList{"Bread"});
    auto* box = window.findChild<QComboBox*>("1000");

    dropDownAndCloseDept();
    EXPECT_EQ(box->currentText(), "All Items");
    EXPECT_EQ(window.RememberedDeptFilter(), "All Items");
    EXPECT_EQ(shownNames(), (QStringList{"Bread", "Milk"}));
    EXPECT_EQ(window.List().SelectionMark(), 0);

    // Nothing changed the second time: no reload.
    const int waits = fake_.waitCursorShown();
    dropDownAndCloseDept();
    EXPECT_EQ(fake_.waitCursorShown(), waits);
}

TEST_F(StoreTabsTest, LetterButtonsJumpAndRepeatedPressesMoveDown) {
    store({{.name = "Apple"},
           {.name = "Avocado"},
           {.name = "Banana"},
           {.name = "Grapes"},
           {.name = "Kiwi"},
           {.name = "Lime"},
           {.name = "Tomato"}});
    CMainListDlg& window = open();
    // Tab 1 is "*", which lists items by name without headings, so each row index below is an
    // item.
    clickTab(1);
    struct Press {
        const char* button;
        int row;
    };
    const Press presses[] = {
        {"1083", 0}, {"1083", 1}, {"1083", 2}, // a-f: Apple, then one row down each time
        {"1084", 3}, {"1084", 4},              // g-k: Grapes, Kiwi
        {"1085", 5},                           // l-r: Lime
        {"1086", 6}, {"1086", 6},              // s-z: Tomato, then no row after it
        {"1083", 0},                           // another letter starts from the top again
    };
    for (const Press& press : presses) {
        clickButton(press.button);
        EXPECT_EQ(window.List().SelectionMark(), press.row) << press.button;
        EXPECT_TRUE(window.List().selectionModel()->isRowSelected(press.row, {}));
    }
    EXPECT_EQ(window.LastJumpLetter(), "A");
}

} // namespace
