#include "tests/desktop/ui/GridFixture.h"

#include "desktop/ui/GridModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

using EditGridTest = GridFixture;
using Rows = QList<QStringList>;

// The sample catalog's list, by department order, store and name.
const Rows kList = {
    {"1", "box", "Tea", "$4.00", "", "Drinks #1"},
    {"3", "lb", "Apricots", "", "kroger", "produce"},
    {"1", "loaf", "Bread", "$2.00", "Trader Joe's", "Bakery"},
    {"2", "gal", "Milk", "$7.00", "Kroger", "Dairy"},
    {"2", "bar", "Soap", "$2.00", "", "Household"},
};

TEST_F(EditGridTest, OpensOnTheNeedTabWithTheListItsLineTotalsAndSubtotal) {
    EditGrid& window = open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Basketeer -- Shopping List on PC (local)"));
    // Items without a store, null or empty, share the "Null" tab; store names that differ in
    // letter case are one store.
    ASSERT_EQ(tabCaptions().size(), 4);
    EXPECT_EQ(tabCaptions().mid(0, 2), (QStringList{"Need", "Null"}));
    EXPECT_EQ(tabCaptions()[2].toLower(), QStringLiteral("kroger"));
    EXPECT_EQ(tabCaptions()[3], QStringLiteral("Trader Joe's"));
    EXPECT_EQ(window.getcurrentstore(), QStringLiteral("*"));

    EXPECT_EQ(shownRows(), kList);
    EXPECT_EQ(subtotal(), QStringLiteral("$15.00"));
    EXPECT_DOUBLE_EQ(window.GetListSubtotal(), 15.0);
    EXPECT_EQ(departmentFilter()->currentText(), QStringLiteral("Department..."));
    EXPECT_FALSE(child<QPushButton>("btnAllItems")->isVisible());
    EXPECT_TRUE(messages().isEmpty());

    const QTableView* view = gridView();
    QStringList captions;
    for (int column = 0; column < GridModel::ColumnCount; ++column)
        captions.append(view->model()->headerData(column, Qt::Horizontal).toString());
    EXPECT_EQ(captions, (QStringList{"id", "Q", "Unit", "Item", "Subtotal", "Store", "Dept"}));
    EXPECT_TRUE(view->isColumnHidden(GridModel::IdColumn));
    EXPECT_EQ(view->columnWidth(GridModel::ItemColumn), 153); // 2295 twips
    EXPECT_EQ(view->model()->index(0, GridModel::SubtotalColumn).data(Qt::TextAlignmentRole),
              QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(view->model()->index(0, GridModel::QuantityColumn).data(Qt::TextAlignmentRole),
              QVariant::fromValue(Qt::Alignment(Qt::AlignCenter)));
    EXPECT_EQ(view->model()->index(0, GridModel::IdColumn).data().toString(), QStringLiteral("5"));
}

TEST_F(EditGridTest, AStoreTabShowsTheWholeCatalogOfThatStoreWithUnitPrices) {
    EditGrid& window = open();
    clickTab(QStringLiteral("Trader Joe's"));
    EXPECT_EQ(window.getcurrentstore(), QStringLiteral("Trader Joe's"));
    EXPECT_EQ(shownRows(), (Rows{{"1", "loaf", "Bread", "$2.00", "Trader Joe's", "Bakery"},
                                 {"0", "can", "Peas_50%", "$0.99", "Trader Joe's", "50% off_*"}}));
    EXPECT_EQ(subtotal(), QStringLiteral("(hidden)"));

    // Both spellings of a store are its catalog; the "Null" tab looks for a store of that name.
    clickTab(tabCaptions()[2]);
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), (QStringList{"apples", "Apricots", "Milk"}));
    clickTab(QStringLiteral("Null"));
    EXPECT_TRUE(shownRows().isEmpty());
    clickTab(QStringLiteral("Need"));
    EXPECT_EQ(shownRows(), kList);
    EXPECT_EQ(subtotal(), QStringLiteral("$15.00"));
}

TEST_F(EditGridTest, StoresAndDepartmentsWithQuotesAndWildcardsWorkInEveryView) {
    const QString odd = QStringLiteral("O'Brien's \"#1\" 100%_*;--");
    PcItem item = PcItem::named(1, QStringLiteral("Cod"), 2);
    item.store = odd;
    item.dept = odd;
    item.price = 1.5;
    PcItem need = PcItem::named(2, QStringLiteral("Rolls"), 1);
    need.store = QStringLiteral("Need");
    need.dept = QStringLiteral("Bakery");
    PcItem other = PcItem::named(3, QStringLiteral("Cake"), 0);
    other.store = QStringLiteral("O");
    other.dept = QStringLiteral("O");
    open({item, need, other});

    EXPECT_EQ(tabCaptions(), (QStringList{"Need", "Need", "O", odd}));
    clickTab(odd);
    EXPECT_EQ(grid().getcurrentstore(), odd);
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), QStringList{"Cod"});
    chooseDepartment(odd);
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), QStringList{"Cod"});
    clickTab(QStringLiteral("Need"));
    chooseDepartment(odd);
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), QStringList{"Cod"});

    // A store named "Need" shows the list, as the first tab does.
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(grid().getcurrentstore(), QStringLiteral("*"));
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), (QStringList{"Rolls", "Cod"}));
    EXPECT_EQ(subtotal(), QStringLiteral("$3.00"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(EditGridTest, AnEmptyTableIsAnEmptyListWithoutAMessage) {
    EditGrid& window = open({});
    EXPECT_EQ(tabCaptions(), QStringList{"Need"});
    EXPECT_TRUE(shownRows().isEmpty());
    EXPECT_EQ(subtotal(), QStringLiteral("$0.00"));
    window.cmdRefresh_Click();
    reactivate();
    EXPECT_EQ(subtotal(), QStringLiteral("$0.00"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(EditGridTest, SubtotalFollowsTheUsersCurrencyFormat) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open();
    EXPECT_EQ(subtotal(), QLocale().toCurrencyString(15.0));
    EXPECT_TRUE(subtotal().contains(QStringLiteral("15,00"))) << subtotal().toStdString();
    EXPECT_TRUE(subtotal().contains(QStringLiteral("€")));
}

TEST_F(EditGridTest, DepartmentFilterThenAllItems) {
    open();
    chooseDepartment(QStringLiteral("Produce"));
    // On the Need tab: items of the list in that department, across stores.
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), QStringList{"Apricots"});
    EXPECT_EQ(tabs()->currentIndex(), 0);
    QPushButton* allItems = child<QPushButton>("btnAllItems");
    ASSERT_TRUE(allItems->isVisible());
    QTest::mouseClick(allItems, Qt::LeftButton);
    EXPECT_EQ(shownColumn(GridModel::ItemColumn),
              (QStringList{"Tea", "Soap", "Apricots", "Milk", "Bread"}));
    EXPECT_FALSE(allItems->isVisible());
    EXPECT_EQ(departmentFilter()->currentText(), QStringLiteral("Department..."));

    // On a store's tab: every item of the department in that store, those not on the list too;
    // then the whole catalog of every store.
    clickTab(tabCaptions()[2]);
    chooseDepartment(QStringLiteral("Produce"));
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), (QStringList{"apples", "Apricots"}));
    QTest::mouseClick(allItems, Qt::LeftButton);
    EXPECT_EQ(shownRows().size(), 7);
    EXPECT_EQ(tabs()->currentIndex(), 2);
    // The add box is emptied whenever the filter changes.
    addBox()->setText(QStringLiteral("x"));
    chooseDepartment(QStringLiteral("Dairy"));
    EXPECT_EQ(addBox()->text(), QString());
}

TEST_F(EditGridTest, ClearListAndClearCouponsAskFirst) {
    EditGrid& window = open();
    fake.answer(MessageAnswer::No);
    runTool("ClearList");
    EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists where qtytobuy > 0")),
              Rows{{"5"}});
    folder.query(database, QStringLiteral("update shoppinglists set checked = 1"));
    runTool("ClearList");
    ASSERT_EQ(fake.messages().size(), 2);
    EXPECT_EQ(
        fake.messages()[1].text,
        QStringLiteral("This will reset all quantities on your list to zero.  Are you sure?"));
    EXPECT_EQ(fake.messages()[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(stored(QStringLiteral("select max(qtytobuy), max(checked) from shoppinglists")),
              (Rows{{"0", "0"}}));
    EXPECT_TRUE(shownRows().isEmpty());
    EXPECT_EQ(subtotal(), QStringLiteral("$0.00"));

    // Clear Coupons leaves the grid as it was until the next refresh.
    folder.query(database, QStringLiteral("update shoppinglists set qtytobuy = 1 where id = 1"));
    fake.clear();
    runTool("ClearCoupons");
    EXPECT_EQ(messages(), QStringList{"This will clear all the coupon settings on your list.  Are "
                                      "you sure?"});
    EXPECT_EQ(stored(QStringLiteral("select max(coupon) from shoppinglists")), Rows{{"0"}});
    EXPECT_TRUE(shownRows().isEmpty());
    window.cmdRefresh_Click();
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), QStringList{"Milk"});
}

TEST_F(EditGridTest, DeleteItemFromTheMenuAndFromTheGrid) {
    open();
    QTableView* view = gridView();
    QAbstractItemModelTester tester(view->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    view->setCurrentIndex(view->model()->index(1, GridModel::ItemColumn)); // Apricots
    fake.answer(MessageAnswer::No);
    runTool("DeleteItem");
    EXPECT_EQ(messages(), QStringList{"Are you sure? "});
    EXPECT_EQ(shownRows().size(), 5);
    runTool("DeleteItem");
    EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists where id = 4")),
              Rows{{"0"}});
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), (QStringList{"Tea", "Bread", "Milk", "Soap"}));
    EXPECT_EQ(view->currentIndex().row(), 1); // the next row, Bread
    // The subtotal waits for the next refresh.
    EXPECT_EQ(subtotal(), QStringLiteral("$15.00"));

    // The last row: the cursor goes to the new last row.
    view->setCurrentIndex(view->model()->index(3, GridModel::ItemColumn));
    runTool("DeleteItem");
    EXPECT_EQ(view->currentIndex().row(), 2);

    fake.clear();
    view->setFocus();
    fake.answer(MessageAnswer::No);
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_EQ(fake.messages()[0].text,
              QStringLiteral("This will permanently delete this item from memory.  Are you sure?  "
                             "(To remove an item from your list temporarily, just set the quantity "
                             "to zero.)"));
    EXPECT_EQ(fake.messages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(fake.messages()[0].caption, QStringLiteral("Basketeer"));
    EXPECT_EQ(shownRows().size(), 3);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), (QStringList{"Tea", "Bread"}));
    EXPECT_EQ(stored(QStringLiteral("select id from shoppinglists order by id")),
              (Rows{{"2"}, {"3"}, {"5"}, {"7"}}));
}

TEST_F(EditGridTest, SyncAsksForSynchronizationAndTheButtonRefreshesLater) {
    open();
    runTool("Sync");
    ASSERT_EQ(fake.launches().size(), 1);
    EXPECT_EQ(fake.launches()[0].program, QStringLiteral("wcesmgr.exe"));
    EXPECT_EQ(fake.launches()[0].commandLine, QStringLiteral("/syncnow"));
    QTimer* timer = grid().findChild<QTimer*>(QStringLiteral("tmrRefreshNow"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());

    QTest::mouseClick(child<QWidget>("Command1"), Qt::LeftButton);
    EXPECT_EQ(fake.launches().size(), 2);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 15000);
    EXPECT_TRUE(timer->isSingleShot());

    // What the synchronization brought shows when the timer fires (sooner here).
    folder.query(database, QStringLiteral("update shoppinglists set qtytobuy = 4 where id = 2"));
    timer->start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownRows().size() == 6; }, 5000));
    EXPECT_FALSE(timer->isActive());
}

TEST_F(EditGridTest, CellsAreEditedInPlaceAndWrittenAtOnce) {
    open();
    clickTab(QStringLiteral("Trader Joe's"));
    QTableView* view = gridView();
    QAbstractItemModelTester tester(view->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto edit = [&](int row, int column, const QString& text) {
        const QModelIndex cell = view->model()->index(row, column);
        view->setCurrentIndex(cell);
        view->edit(cell);
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->parent(), view->viewport());
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view writes the value and closes the editor once the key has been handled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 5000));
    };
    edit(0, GridModel::QuantityColumn, QStringLiteral("5"));
    edit(0, GridModel::SubtotalColumn, QStringLiteral("$1.75"));
    edit(0, GridModel::ItemColumn, QStringLiteral("Rye \"bread\"*"));
    EXPECT_EQ(stored(QStringLiteral("select qtytobuy, price, itemname from shoppinglists where "
                                    "id = 3")),
              (Rows{{"5", "1.75", "Rye bread"}}));
    EXPECT_EQ(shownRows()[0],
              (QStringList{"5", "loaf", "Rye bread", "$1.75", "Trader Joe's", "Bakery"}));
    EXPECT_TRUE(messages().isEmpty());

    edit(0, GridModel::QuantityColumn, QStringLiteral("lots"));
    edit(0, GridModel::SubtotalColumn, QStringLiteral("cheap"));
    EXPECT_EQ(messages(), (QStringList{"The quantity must be a whole number from 0 to 32767.",
                                       "The price must be a number, such as 2.49 or $2.49."}));
    EXPECT_EQ(stored(QStringLiteral("select qtytobuy, price from shoppinglists where id = 3")),
              (Rows{{"5", "1.75"}}));

    // A row deleted meanwhile is reported as the grid's data error.
    fake.clear();
    folder.query(database, QStringLiteral("delete from shoppinglists where id = 7"));
    edit(1, GridModel::QuantityColumn, QStringLiteral("2"));
    EXPECT_EQ(messages(), QStringList{"Data error event hit err:The row was deleted by another "
                                      "user or program."});

    // On the Need tab the line total is computed and cannot be edited; the quantity can, and
    // the subtotal follows.
    clickTab(QStringLiteral("Need"));
    EXPECT_FALSE(view->model()->index(0, GridModel::SubtotalColumn).flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(view->model()->index(0, GridModel::IdColumn).flags() & Qt::ItemIsEditable);
    edit(0, GridModel::QuantityColumn, QStringLiteral("2")); // Tea, 4.00 each
    EXPECT_EQ(subtotal(), QStringLiteral("$25.75"));
    EXPECT_EQ(shownColumn(GridModel::SubtotalColumn).value(0), QStringLiteral("$8.00"))
        << "the row's line total follows its quantity";
}

TEST_F(EditGridTest, AMissingDatabaseIsReportedWhileLoading) {
    settings.setFilePath(folder.path(QStringLiteral("gone.mdb")));
    data.resolveDatabasePath();
    auto* window = new EditGrid(data, fake.services());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(
        QStringLiteral("Error loading local data.  Attempting to load via: "
                       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")))
        << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("gone.mdb")));

    // Typing into the add box says once that the names cannot be read, not at every key.
    window->show();
    fake.clear();
    QLineEdit* addBox = window->findChild<QLineEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(addBox, nullptr);
    QTest::keyClicks(addBox, QStringLiteral("milk"));
    EXPECT_EQ(messages().size(), 1) << messages().join(u'\n').toStdString();
    EXPECT_EQ(addBox->text(), QStringLiteral("milk"));
    delete window;
}

TEST_F(EditGridTest, TheWindowIsDeletedWhenClosed) {
    QPointer<EditGrid> window = &open();
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
}

} // namespace
