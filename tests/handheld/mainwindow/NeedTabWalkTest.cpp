// The Need tab walks store by store: each store's needed items together, in the order of the
// store tabs, each store in its own walk, under a heading naming the store where more than one
// store has needed items.

#include "tests/handheld/mainwindow/MainWindowFixture.h"

#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QMenu>
#include <QTest>

namespace {

// Every store walks its own way: Safeway Dairy, Bakery, Produce; Costco Produce, Dairy,
// Bakery; Kroger a new department (Hardware), then Produce, then Dairy. Soap gives Target a
// tab but is not needed. Tea has no store.
const QList<StoredItem> kShops = {
    {.name = "Milk", .quantity = 2, .dept = "Dairy", .price = 1.25, .deptOrder = 0},
    {.name = "Bread", .dept = "Bakery", .price = 2.0, .deptOrder = 1},
    {.name = "Apples", .quantity = 6, .dept = "Produce", .price = 0.5, .deptOrder = 2},
    {.name = "Pears", .dept = "Produce", .store = "Costco", .price = 3.0, .deptOrder = 0},
    {.name = "Cheese", .dept = "Dairy", .store = "Costco", .price = 4.0, .deptOrder = 1},
    {.name = "Bagels", .dept = "Bakery", .store = "Costco", .checked = 1, .deptOrder = 2},
    {.name = "Yogurt", .dept = "Dairy", .store = "Kroger", .price = 1.0, .deptOrder = 1},
    {.name = "Zucchini", .dept = "Produce", .store = "Kroger", .deptOrder = 0},
    {.name = "Lettuce", .dept = "Produce", .store = "Kroger", .deptOrder = 0},
    {.name = "Batteries", .dept = "Hardware", .store = "Kroger", .price = 9.99, .deptOrder = -1},
    {.name = "Soap", .quantity = 0, .dept = "Household", .store = "Target", .deptOrder = 0},
    {.name = "Tea", .dept = "Drinks", .store = "", .price = 4.0, .deptOrder = 3},
};
constexpr double kNeedTotal = 2.5 + 2.0 + 3.0 + 3.0 + 4.0 + 1.0 + 9.99 + 4.0;

class NeedTabWalkTest : public MainWindowFixture {
  protected:
    const ItemListModel& items() const { return window_->Items(); }
    int rowOf(const QString& name) const { return int(shownNames().indexOf(name)); }
    QRect cellRect(int row, int column) const {
        return window_->List().visualRect(items().index(row, column));
    }
    // The rows that the user cannot select, each by its text.
    QStringList headings() const {
        QStringList texts;
        const QAbstractItemModel& model = *window_->List().model();
        for (int row = 0; row < model.rowCount(); ++row)
            if (!model.flags(model.index(row, 0)).testFlag(Qt::ItemIsSelectable))
                texts.append(model.index(row, 0).data().toString());
        return texts;
    }
    QString selectedName() const {
        const int row = window_->List().SelectionMark();
        return row < 0 ? QString() : items().RowAt(row).name;
    }
    QStringList checkedColumn() const {
        QStringList values;
        for (const QStringList& row :
             device_.query(ShoppingListTable::kDatabasePath,
                           QStringLiteral("SELECT checked FROM ShoppingLists ORDER BY ID")))
            values.append(row.first());
        return values;
    }
    // A key as the user presses it, to the window's widget that has the focus.
    void press(Qt::Key key) {
        QWidget* focused = window_->focusWidget();
        ASSERT_EQ(focused, &window_->List());
        QTest::keyClick(focused, key);
    }
    bool menuShown() const {
        for (QMenu* menu : window_->List().findChildren<QMenu*>())
            if (menu->isVisible())
                return true;
        return false;
    }
};

TEST_F(NeedTabWalkTest, OneStoreLooksAsBeforeWithoutAHeading) {
    store(kShops.mid(0, 3));
    CMainListDlg& window = open();

    EXPECT_EQ(shownRows(), (QStringList{"Milk|2|pkg|Dairy|2.50", "Bread|1|pkg|Bakery|2.00",
                                        "Apples|6|pkg|Produce|3.00"}));
    EXPECT_TRUE(headings().isEmpty());
    EXPECT_FALSE(window.List().isFirstColumnSpanned(0, {}));
    EXPECT_EQ(window.ItemCountLine(), "3 items needed (All Items)  ");
    EXPECT_EQ(window.TotalLine(), "    $7.50");
    EXPECT_EQ(selectedName(), "Milk");
    EXPECT_EQ(window.List().SelectionMark(), 0);
}

TEST_F(NeedTabWalkTest, StoresFollowInTheOrderOfTheirTabsEachInItsOwnWalk) {
    store(kShops);
    {
        // Honey's store is none at all, Tea's an empty one: both are without a store.
        db::Connection connection;
        connection.open(localDatabase());
        connection.execute(
            QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, UnitOfPurchase, "
                           "Dept, Store, DeptOrder, Price) VALUES (20, 'Honey', 1, 'jar', "
                           "'Baking', NULL, 9, 0)"));
    }
    CMainListDlg& window = open();
    ASSERT_EQ(tabTexts(), (QStringList{"Need", "Costco", "Kroger", "Safeway", "Target"}));

    // The items without a store come first, in one walk, as their store sorts first; Target
    // needs nothing.
    EXPECT_EQ(shownRows(),
              (QStringList{"No store||||", "Tea|1|pkg|Drinks|4.00", "Honey|1|jar|Baking|",
                           "Costco||||", "Pears|1|pkg|Produce|3.00", "Cheese|1|pkg|Dairy|4.00",
                           "Bagels|1|pkg|Bakery|", "Kroger||||", "Batteries|1|pkg|Hardware|9.99",
                           "Lettuce|1|pkg|Produce|", "Zucchini|1|pkg|Produce|",
                           "Yogurt|1|pkg|Dairy|1.00", "Safeway||||", "Milk|2|pkg|Dairy|2.50",
                           "Bread|1|pkg|Bakery|2.00", "Apples|6|pkg|Produce|3.00"}));
    EXPECT_EQ(headings(), (QStringList{"No store", "Costco", "Kroger", "Safeway"}));
    // The count and the total are the items' alone.
    EXPECT_EQ(window.ItemCountLine(), "12 items needed (All Items)  ");
    EXPECT_DOUBLE_EQ(window.RunningTotal(), kNeedTotal);
    EXPECT_EQ(window.TotalLine(), "    $29.49");

    // A heading reads across the row, in bold on grey, and shows no box.
    for (const int row : {0, 3, 7, 12}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(window.List().isFirstColumnSpanned(row, {}));
        const QModelIndex heading = items().index(row, 0);
        EXPECT_TRUE(heading.data(Qt::FontRole).value<QFont>().bold());
        EXPECT_TRUE(heading.data(Qt::BackgroundRole).isValid());
        EXPECT_FALSE(heading.data(Qt::DecorationRole).isValid());
        EXPECT_FALSE(items().flags(heading).testFlag(Qt::ItemIsEnabled));
    }
    EXPECT_FALSE(window.List().isFirstColumnSpanned(1, {}));
    // The selection starts on the first item, below its heading.
    EXPECT_EQ(selectedName(), "Tea");
    EXPECT_EQ(window.List().SelectionMark(), 1);
}

TEST_F(NeedTabWalkTest, ADepartmentKeepsTheHeadingsOfTheStoresThatHaveIt) {
    store(kShops);
    open();
    struct Case {
        QString dept;
        QStringList names;
        QString line;
    };
    const Case cases[] = {
        {"Dairy",
         {"Costco", "Cheese", "Kroger", "Yogurt", "Safeway", "Milk"},
         "3 items needed (Dairy)  "},
        // One store has the department: it reads as a list of one store.
        {"Hardware", {"Batteries"}, "1 item needed (Hardware)  "},
        {"All Items", {}, "11 items needed (All Items)  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.dept));
        pickDept(c.dept);
        if (!c.names.isEmpty())
            EXPECT_EQ(shownNames(), c.names);
        else
            EXPECT_EQ(headings().size(), 4);
        EXPECT_EQ(window_->ItemCountLine(), c.line);
    }
}

TEST_F(NeedTabWalkTest, AHeadingIsNoItemForTheTapTheHoldOrTheKeys) {
    store(kShops);
    CMainListDlg& window = open();
    CItemListCtrl& list = window.List();
    const QStringList stored = checkedColumn();
    const QString line = window.ItemCountLine();

    // A tap on Bagels selects it; taps on Kroger's heading, on its box place and on its text,
    // leave Bagels selected and tick nothing; neither does a hold (the context menu).
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      cellRect(rowOf("Bagels"), ItemListModel::QuantityColumn).center());
    ASSERT_EQ(selectedName(), "Bagels");
    const int kroger = rowOf("Kroger");
    ASSERT_EQ(items().RowAt(kroger).heading, true);
    for (const QPoint point : {QPoint(8, cellRect(kroger, 0).center().y()),
                               cellRect(kroger, ItemListModel::UnitColumn).center()}) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, point);
        QContextMenuEvent hold(QContextMenuEvent::Mouse, point,
                               list.viewport()->mapToGlobal(point));
        QApplication::sendEvent(list.viewport(), &hold);
        EXPECT_FALSE(menuShown());
        EXPECT_EQ(selectedName(), "Bagels");
    }
    EXPECT_EQ(checkedColumn(), stored);
    EXPECT_EQ(window.ItemCountLine(), line);
    EXPECT_DOUBLE_EQ(window.RunningTotal(), kNeedTotal);
    EXPECT_TRUE(fake_.messageTexts().isEmpty());

    // The keys pass over the headings: down from Costco's last item to Kroger's first, up back.
    press(Qt::Key_Down);
    EXPECT_EQ(selectedName(), "Batteries");
    press(Qt::Key_Up);
    EXPECT_EQ(selectedName(), "Bagels");
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(selectedName(), "Tea");
    // Above the first item there is only its heading: the selection stays.
    press(Qt::Key_Up);
    EXPECT_EQ(selectedName(), "Tea");
    press(Qt::Key_Home);
    EXPECT_EQ(selectedName(), "Tea");

    // The space bar ticks the selected item, never a heading; the count stays the items'.
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    EXPECT_EQ(selectedName(), "Pears");
    EXPECT_EQ(items().RowAt(rowOf("Pears")).ticked, 1);
    QStringList ticked = stored;
    ticked[3] = "1"; // Pears, ID 4
    EXPECT_EQ(checkedColumn(), ticked);
    EXPECT_EQ(window.ItemCountLine(), line);

    // "+ 1" on an item of the third store changes that item and the total.
    press(Qt::Key_End);
    EXPECT_EQ(selectedName(), "Apples");
    press(Qt::Key_Right);
    EXPECT_EQ(items().index(rowOf("Apples"), ItemListModel::QuantityColumn).data(), "7");
    EXPECT_DOUBLE_EQ(window.RunningTotal(), kNeedTotal + 0.5);
    EXPECT_EQ(device_.query(ShoppingListTable::kDatabasePath,
                            "SELECT QtyToBuy FROM ShoppingLists WHERE ItemName = 'Apples'"),
              QList<QStringList>{{"7"}});
}

} // namespace
