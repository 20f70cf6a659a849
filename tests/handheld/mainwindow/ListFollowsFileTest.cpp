// The sync service writes the handheld's list while the window shows it: the window reads the
// list again by itself and keeps the view as the user left it.

#include "tests/handheld/mainwindow/MainWindowFixture.h"
#include "tests/support/ModalDialog.h"

#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CItemEditDlg.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "platform/db/Connection.h"
#include "platform/filewatch/FileWatch.h"
#include "tests/support/UserTyping.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Only an upper bound: qWaitFor returns as soon as its condition holds.
constexpr int kFollowTimeoutMs = 5000;

class ListFollowsFileTest : public MainWindowFixture {
  protected:
    // Another program (the sync service) writes the file.
    void syncWrites(const QStringList& statements) {
        // A connection of its own, apart from the window's, so the change reaches the window only
        // through the file on disk.
        db::Connection sync;
        sync.open(localDatabase());
        for (const QString& statement : statements)
            sync.execute(statement);
    }
    // Gives -1 when the name is not shown.
    int rowOf(const QString& name) const { return int(shownNames().indexOf(name)); }
    QString selectedName() const {
        // A negative mark means no selection, which gives an empty name.
        const int row = window_->List().SelectionMark();
        return row < 0 ? QString() : window_->Items().RowAt(row).name;
    }
    // A tap on the row's text selects it.
    void select(const QString& name) {
        CItemListCtrl& list = window_->List();
        const QModelIndex index = window_->Items().index(rowOf(name), ItemListModel::UnitColumn);
        // Scrolling first puts the row inside the viewport, so its visual rectangle can be
        // clicked.
        list.scrollTo(index);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
        // A failed ASSERT in a helper leaves only the helper, so the calling test carries on.
        ASSERT_EQ(selectedName(), name);
    }
    platform::FileWatch* watch() const {
        // Found by object name; it is null if the window has no such child.
        return window_->findChild<platform::FileWatch*>(QStringLiteral("ListFileWatch"));
    }
};

QList<StoredItem> manyItems() {
    QList<StoredItem> items;
    // Forty items whose numbers are padded to two digits ("Item 00" to "Item 39"), enough rows
    // that the list has to scroll.
    for (int i = 0; i < 40; ++i)
        items.append({.name = QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')),
                      .quantity = 1,
                      .price = 1.0});
    return items;
}

TEST_F(ListFollowsFileTest, AnOutsideChangeIsShownKeepingTheSelectedItemTheScrollAndTheFocus) {
    store(manyItems());
    CMainListDlg& window = open();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    select(QStringLiteral("Item 30"));
    const int scroll = window.List().verticalScrollBar()->value();
    // The view must already be scrolled for the later check that the scroll stayed to mean
    // anything.
    ASSERT_GT(scroll, 0);
    // The user has started typing into SnapAdd.
    auto* snapAdd = window.findChild<QLineEdit*>(QStringLiteral("1076"));
    user_typing::type(snapAdd, QStringLiteral("zz"));
    // Clears earlier messages so the final check sees only what the reload produced.
    fake_.clear();

    syncWrites({"UPDATE ShoppingLists SET Price = 2.5 WHERE ItemName = 'Item 30'",
                "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Dept, Store, DeptOrder, "
                "Price) VALUES (41, 'Item 05b', 2, 'Dairy', 'Kroger', 0, 1.0)"});

    // The count line is the first sign that the reload has run.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.ItemCountLine() == QString("41 items needed (All Items)  "); },
        kFollowTimeoutMs));
    EXPECT_EQ(window.ItemCountLine(), QString("41 items needed (All Items)  "));
    // 39 items at 1.00, Item 30 at 2.50 and the new item at 2 × 1.00 add up to 43.50.
    EXPECT_EQ(window.TotalLine(), QString("    $43.50"));
    EXPECT_EQ(shownRows().value(rowOf("Item 30")), QString("Item 30|1|pkg|Dairy|2.50"));
    EXPECT_EQ(tabTexts(), (QStringList{"Need", "Kroger", "Safeway"}));
    // The selected item moved three rows down (the new item of a second store, and a heading
    // for each store, came above it); the view did not move, and the typing goes on.
    EXPECT_EQ(rowOf("Item 30"), 33);
    EXPECT_EQ(selectedName(), QString("Item 30"));
    EXPECT_EQ(window.List().verticalScrollBar()->value(), scroll);
    EXPECT_EQ(QApplication::focusWidget(), snapAdd);
    EXPECT_EQ(snapAdd->text(), QString("zz"));
    EXPECT_TRUE(fake_.messageTexts().isEmpty());
}

TEST_F(ListFollowsFileTest, TheTabAndTheDepartmentFilterStay) {
    QList<StoredItem> items{
        {.name = "Milk", .deptOrder = 1},
        {.name = "Bread", .dept = "Bakery", .deptOrder = 2},
        {.name = "Eggs", .store = "Costco", .deptOrder = 1},
    };
    store(items);
    CMainListDlg& window = open();
    clickTab(2); // Safeway
    pickDept(QStringLiteral("Dairy"));
    ASSERT_EQ(shownNames(), QStringList{"Milk"});
    fake_.clear();

    // Yogurt has quantity 0 and Rolls is in Bakery; the expected result shows that the store tab
    // lists items not needed while the Dairy filter hides Rolls.
    syncWrites({"INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Dept, Store, DeptOrder) "
                "VALUES (4, 'Yogurt', 0, 'Dairy', 'Safeway', 1)",
                "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Dept, Store, DeptOrder) "
                "VALUES (5, 'Rolls', 1, 'Bakery', 'Safeway', 2)"});

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return shownNames() == (QStringList{"Milk", "Yogurt"});
        },
        kFollowTimeoutMs));
    EXPECT_EQ(shownNames(), (QStringList{"Milk", "Yogurt"}));
    EXPECT_EQ(window.StoreFilter(), QString("Safeway"));
    EXPECT_FALSE(window.MyListFlag());
    EXPECT_EQ(window.DeptFilter(), QString("Dairy"));
    EXPECT_EQ(window.ItemCountLine(), QString("2 items in Safeway (Dairy)  "));
    EXPECT_EQ(tabTexts().value(2), QString("Safeway"));
    EXPECT_TRUE(fake_.messageTexts().isEmpty());

    // The tab's store leaves the list: the first tab shows what is left.
    syncWrites({"UPDATE ShoppingLists SET Store = 'Kroger' WHERE Store = 'Safeway'"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return tabTexts() == (QStringList{"Need", "Costco", "Kroger"});
        },
        kFollowTimeoutMs));
    EXPECT_EQ(tabTexts(), (QStringList{"Need", "Costco", "Kroger"}));
    EXPECT_TRUE(window.MyListFlag());
    EXPECT_EQ(window.StoreFilter(), QString("*"));
}

TEST_F(ListFollowsFileTest, AnOpenEditorIsNotDisturbedAndTheListFollowsOnceItCloses) {
    store({{.name = "Milk", .price = 1.25, .deptOrder = 1},
           {.name = "Eggs", .price = 3.0, .deptOrder = 1}});
    CMainListDlg& window = open();
    select(QStringLiteral("Milk"));
    const QStringList before = shownRows();
    fake_.clear();

    // The first lambda opens the editor from the row's pop-up menu; the second runs while the
    // modal editor is shown and returns from it.
    const bool editorSeen = actOnModalDialog<CItemEditDlg>(
        [&] {
            // Edit from the row's pop-up menu.
            CItemListCtrl& list = window.List();
            const QPoint point =
                list.visualRect(window.Items().index(rowOf("Milk"), ItemListModel::UnitColumn))
                    .center();
            QContextMenuEvent rightClick(QContextMenuEvent::Mouse, point,
                                         list.viewport()->mapToGlobal(point));
            QApplication::sendEvent(list.viewport(), &rightClick);
            QMenu* menu = list.findChild<QMenu*>(QStringLiteral("ItemMenu"));
            ASSERT_NE(menu, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(menu->actions()[0]).center());
        },
        [&](CItemEditDlg& opened) {
            CItemEditDlg* editor = &opened;
            auto* quantity = editor->findChild<QLineEdit*>(QStringLiteral("1018"));
            user_typing::replace(quantity, QStringLiteral("4"));
            // The spy is attached before the write so the watcher's notice cannot be missed.
            QSignalSpy told(watch(), &platform::FileWatch::changed);
            syncWrites({"UPDATE ShoppingLists SET Price = 1.5 WHERE ItemName = 'Milk'"});
            // Told while the editor is open: the list and the editor stay as they are.
            EXPECT_TRUE(told.wait(kFollowTimeoutMs));
            EXPECT_EQ(shownRows(), before);
            EXPECT_EQ(quantity->text(), QString("4"));
            EXPECT_TRUE(editor->isVisible());
            // Cancelling throws away the typed 4, so Milk's quantity stays at 1 afterwards.
            editor->reject();
        });
    ASSERT_TRUE(editorSeen);

    // The reload that was put off while the editor was open now shows the new price.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shownRows().value(rowOf("Milk")) == QString("Milk|1|pkg|Dairy|1.50"); },
        kFollowTimeoutMs));
    EXPECT_EQ(shownRows().value(rowOf("Milk")), QString("Milk|1|pkg|Dairy|1.50"));
    EXPECT_EQ(selectedName(), QString("Milk"));
    EXPECT_TRUE(fake_.messageTexts().isEmpty());
}

// The window's own writes are no outside change: minus one down to 0 keeps the row in the
// list until the next reload, as the in-place operations promise.
TEST_F(ListFollowsFileTest, TheWindowsOwnWritesAreNotFollowed) {
    store({{.name = "Milk", .quantity = 1, .price = 1.25, .deptOrder = 1},
           {.name = "Eggs", .quantity = 2, .price = 3.0, .deptOrder = 1}});
    CMainListDlg& window = open();
    select(QStringLiteral("Milk"));
    QSignalSpy told(watch(), &platform::FileWatch::changed);
    // Key_Left lowers the selected Milk from 1 to 0 through the window's own write.
    QTest::keyClick(window.focusWidget(), Qt::Key_Left);
    // Three debounce periods with no signal show the watcher ignored the window's own write.
    EXPECT_FALSE(told.wait(3 * platform::FileWatch::kDefaultDebounceMs));
    // Milk stays as a row with blank quantity and price instead of being dropped.
    EXPECT_EQ(shownRows(), (QStringList{"Eggs|2|pkg|Dairy|6.00", "Milk||pkg|Dairy|"}));
    EXPECT_EQ(window.ItemCountLine(), QString("2 items needed (All Items)  "));

    // A change by another program is followed again afterwards.
    syncWrites({"UPDATE ShoppingLists SET QtyToBuy = 3 WHERE ItemName = 'Eggs'"});
    // The outside write does fire the watcher. Eggs shows 3 × 3.00 = 9.00, and Milk, now at
    // quantity 0, drops out of the reloaded list.
    ASSERT_TRUE(told.wait(kFollowTimeoutMs));
    EXPECT_EQ(shownRows(), QStringList{"Eggs|3|pkg|Dairy|9.00"});
}

} // namespace
