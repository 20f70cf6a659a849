#include "tests/desktop/ui/GridFixture.h"

#include "desktop/ui/GridModel.h"
#include "platform/db/Connection.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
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

// What the list shows and how it is edited, on a file and on a server.
using EditGridTest = GridOnBothEngines;
// The file's own conditions (missing, read-only, locked) and what needs no database.
using EditGridOnFileTest = GridFixture;
using Rows = QList<QStringList>;

// The sample catalog's list, store by store (items without a store first), each store in
// its own walk through the departments, then by name.
const Rows kList = {
    {"1", "box", "Tea", "$4.00", "", "Drinks #1"},
    {"2", "bar", "Soap", "$2.00", "", "Household"},
    {"3", "lb", "Apricots", "", "kroger", "produce"},
    {"2", "gal", "Milk", "$7.00", "Kroger", "Dairy"},
    {"1", "loaf", "Bread", "$2.00", "Trader Joe's", "Bakery"},
};

TEST_P(EditGridTest, OpensOnTheNeedTabWithTheListItsLineTotalsAndSubtotal) {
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

TEST_P(EditGridTest, AStoreTabShowsTheWholeCatalogOfThatStoreWithUnitPrices) {
    EditGrid& window = open();
    clickTab(QStringLiteral("Trader Joe's"));
    EXPECT_EQ(window.getcurrentstore(), QStringLiteral("Trader Joe's"));
    EXPECT_EQ(shownRows(), (Rows{{"1", "loaf", "Bread", "$2.00", "Trader Joe's", "Bakery"},
                                 {"0", "can", "Peas_50%", "$0.99", "Trader Joe's", "50% off_*"}}));
    EXPECT_EQ(subtotal(), QStringLiteral("(hidden)"));
    // The column holds each item's unit price here, and its heading says so.
    EXPECT_EQ(gridView()->model()->headerData(GridModel::SubtotalColumn, Qt::Horizontal),
              QStringLiteral("Price"));

    // Both spellings of a store are its catalog; the "Null" tab looks for a store of that name.
    clickTab(tabCaptions()[2]);
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), (QStringList{"apples", "Apricots", "Milk"}));
    clickTab(QStringLiteral("Null"));
    EXPECT_TRUE(shownRows().isEmpty());
    clickTab(QStringLiteral("Need"));
    EXPECT_EQ(shownRows(), kList);
    EXPECT_EQ(subtotal(), QStringLiteral("$15.00"));
    EXPECT_EQ(gridView()->model()->headerData(GridModel::SubtotalColumn, Qt::Horizontal),
              QStringLiteral("Subtotal"));
    // A department of the list shows unit prices.
    chooseDepartment(QStringLiteral("Dairy"));
    EXPECT_EQ(shownColumn(GridModel::SubtotalColumn), QStringList{"$3.50"});
    EXPECT_EQ(gridView()->model()->headerData(GridModel::SubtotalColumn, Qt::Horizontal),
              QStringLiteral("Price"));
}

TEST_P(EditGridTest, StoresAndDepartmentsWithQuotesAndWildcardsWorkInEveryView) {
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

TEST_P(EditGridTest, AnEmptyTableIsAnEmptyListWithoutAMessage) {
    EditGrid& window = open({});
    EXPECT_EQ(tabCaptions(), QStringList{"Need"});
    EXPECT_TRUE(shownRows().isEmpty());
    EXPECT_EQ(subtotal(), QStringLiteral("$0.00"));
    window.cmdRefresh_Click();
    reactivate();
    EXPECT_EQ(subtotal(), QStringLiteral("$0.00"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(EditGridTest, SubtotalFollowsTheUsersCurrencyFormat) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open();
    EXPECT_EQ(subtotal(), QLocale().toCurrencyString(15.0));
    EXPECT_TRUE(subtotal().contains(QStringLiteral("15,00"))) << subtotal().toStdString();
    EXPECT_TRUE(subtotal().contains(QStringLiteral("€")));
}

TEST_P(EditGridTest, DepartmentFilterThenAllItems) {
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

TEST_P(EditGridTest, ClearListAndClearCouponsAskFirst) {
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

TEST_P(EditGridTest, DeleteItemFromTheMenuAndFromTheGrid) {
    open();
    QTableView* view = gridView();
    QAbstractItemModelTester tester(view->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    view->setCurrentIndex(view->model()->index(2, GridModel::ItemColumn)); // Apricots
    fake.answer(MessageAnswer::No);
    runTool("DeleteItem");
    EXPECT_EQ(messages(), QStringList{"Are you sure? "});
    EXPECT_EQ(shownRows().size(), 5);
    runTool("DeleteItem");
    EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists where id = 4")),
              Rows{{"0"}});
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), (QStringList{"Tea", "Soap", "Milk", "Bread"}));
    EXPECT_EQ(view->currentIndex().row(), 2); // the next row, Milk
    // The subtotal follows the rows shown at once (3 lb of apricots had no price).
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
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), (QStringList{"Tea", "Soap"}));
    EXPECT_EQ(stored(QStringLiteral("select id from shoppinglists order by id")),
              (Rows{{"2"}, {"5"}, {"6"}, {"7"}}));
    EXPECT_EQ(subtotal(), QStringLiteral("$6.00"));
}

// A delete the list refuses (another program holds it) is said, from the menu and the key.
TEST_F(EditGridOnFileTest, ADeleteThatFailsIsReportedAndTheRowStays) {
    open();
    QTableView* view = gridView();
    view->setCurrentIndex(view->model()->index(3, GridModel::ItemColumn)); // Milk
    db::Connection other;
    other.open(database);
    other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    fake.clear();
    runTool("DeleteItem");
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    other.execute(QStringLiteral("ROLLBACK"));
    ASSERT_EQ(messages().size(), 4);
    for (int message : {1, 3})
        EXPECT_EQ(messages()[message],
                  QStringLiteral("The item could not be deleted: database is locked"))
            << message;
    EXPECT_EQ(fake.messages()[1].icon, MessageIcon::Critical);
    EXPECT_EQ(shownColumn(GridModel::ItemColumn).value(3), QStringLiteral("Milk"));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists where id = 1")),
              Rows{{"1"}});
}

TEST_F(EditGridOnFileTest, SyncAsksForSynchronizationAndTheButtonRefreshesLater) {
    open();
    runTool("Sync");
    EXPECT_EQ(child<QLabel>("lblSyncStatus")->text(), QStringLiteral("Synchronizing..."));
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

    // A refresh of another kind does not cancel the one the synchronization waits for.
    grid().cmdRefresh_Click();
    EXPECT_TRUE(timer->isActive());

    // What the synchronization brought shows when the timer fires (sooner here).
    folder.query(database, QStringLiteral("update shoppinglists set qtytobuy = 4 where id = 2"));
    timer->start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownRows().size() == 6; }, 5000));
    EXPECT_FALSE(timer->isActive());
}

// The sync service's outcome shows in the window, and the grid is read again when it is done.
TEST_F(EditGridOnFileTest, SyncShowsTheOutcomeAndRefreshesWhenDone) {
    open();
    QLabel* status = child<QLabel>("lblSyncStatus");
    clickTab(QStringLiteral("Trader Joe's"));
    fake.programEnds({0, QStringLiteral("2026-12-14 02:30:00  Synchronized: 1 change(s) on the "
                                        "PC, 0 on the handheld, 0 conflicts.\n")});
    folder.query(database, QStringLiteral("update shoppinglists set qtytobuy = 4 where id = 7"));
    QTest::mouseClick(child<QWidget>("Command1"), Qt::LeftButton);
    QTimer* timer = grid().findChild<QTimer*>(QStringLiteral("tmrRefreshNow"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->text() != "Synchronizing..."; }, 5000));
    EXPECT_EQ(status->text(), QStringLiteral("Synchronized: 1 change(s) on the PC, 0 on the "
                                             "handheld, 0 conflicts."));
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(tabs()->tabText(tabs()->currentIndex()), QStringLiteral("Trader Joe's"));
    EXPECT_EQ(shownColumn(GridModel::QuantityColumn), (QStringList{"1", "4"}));

    fake.programEnds({3, QStringLiteral("2026-12-14 02:31:00  The handheld is not connected (no "
                                        "device folder at /media/pda).\n")});
    runTool("Sync");
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->text() != "Synchronizing..."; }, 5000));
    EXPECT_EQ(status->text(), QStringLiteral("Not synchronized: The handheld is not connected (no "
                                             "device folder at /media/pda)."));
    EXPECT_TRUE(messages().isEmpty());
}

// A sync service that cannot be started is said; nothing waits for it.
TEST_F(EditGridOnFileTest, ASyncServiceThatCannotStartIsReported) {
    open();
    fake.failLaunches(true);
    QTest::mouseClick(child<QWidget>("Command1"), Qt::LeftButton);
    EXPECT_EQ(messages(),
              QStringList{"The Basketeer sync service (basketeer-sync) could not be started, so "
                          "nothing was synchronized. It is installed beside this program."});
    EXPECT_EQ(fake.messages()[0].icon, MessageIcon::Critical);
    EXPECT_FALSE(grid().findChild<QTimer*>(QStringLiteral("tmrRefreshNow"))->isActive());
    EXPECT_EQ(child<QLabel>("lblSyncStatus")->text(), QString());
}

TEST_P(EditGridTest, CellsAreEditedInPlaceAndWrittenAtOnce) {
    open();
    clickTab(QStringLiteral("Trader Joe's"));
    QTableView* view = gridView();
    QAbstractItemModelTester tester(view->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto edit = [&](int row, int column, const QString& text) {
        SCOPED_TRACE(text.toStdString());
        editCell(row, column, text);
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

    // The cells refuse what the forms refuse, and say why.
    edit(0, GridModel::QuantityColumn, QStringLiteral("lots"));
    edit(0, GridModel::SubtotalColumn, QStringLiteral("cheap"));
    edit(0, GridModel::SubtotalColumn, QStringLiteral("-3"));
    edit(0, GridModel::ItemColumn, QStringLiteral("  "));
    EXPECT_EQ(messages(),
              (QStringList{"The quantity must be a whole number from 0 to 32767.",
                           "The price must be a number from 0 to 9999999, such as 2.49 or $2.49.",
                           "The price must be a number from 0 to 9999999, such as 2.49 or $2.49.",
                           "Itemname cannot be empty.  "}));
    EXPECT_EQ(stored(QStringLiteral("select qtytobuy, price, itemname from shoppinglists where "
                                    "id = 3")),
              (Rows{{"5", "1.75", "Rye bread"}}));

    // A paste longer than the column is seen cut in the cell's editor at once.
    fake.clear();
    QPointer<QLineEdit> editor = openCellEditor(0, GridModel::StoreColumn);
    ASSERT_NE(editor, nullptr);
    QApplication::clipboard()->setText(QString(10000, QLatin1Char('k')));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QString(30, QLatin1Char('k')));
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 5000));
    EXPECT_TRUE(messages().isEmpty());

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

TEST_F(EditGridOnFileTest, AMissingDatabaseIsReportedWhileLoading) {
    settings.setFilePath(folder.path(QStringLiteral("gone.mdb")));
    data.resolveDatabasePath();
    auto* window = new EditGrid(data, fake.services());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("The shopping list \"%1\" cannot be opened: The "
                                            "shopping list database \"%1\" does not exist.")
                                 .arg(folder.path(QStringLiteral("gone.mdb"))));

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

// A list that cannot be written is said once, when the grid opens; every change is refused
// with that sentence, and nothing is written.
TEST_F(EditGridOnFileTest, AReadOnlyListIsSaidOnceAndEveryChangeRefused) {
    folder.createDatabase(database, PcFolder::sampleCatalog());
    // Marked read-only, the list is not written even by a user (root) whom the system would
    // let write it.
    QFile::setPermissions(database, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    settings.setFilePath(database);
    data.resolveDatabasePath();
    auto* window = new EditGrid(data, fake.services());
    const QString readOnly = QStringLiteral("The shopping list \"%1\" is read-only: it can be "
                                            "looked at, but nothing in it can be changed.")
                                 .arg(database);
    EXPECT_EQ(messages(), QStringList{readOnly});
    const Rows before = stored(QStringLiteral("select * from shoppinglists order by id"));
    fake.clear();
    fake.answer(MessageAnswer::Yes);
    QAction* clearList = window->findChild<QAction*>(QStringLiteral("ClearList"));
    ASSERT_NE(clearList, nullptr);
    clearList->trigger();
    EXPECT_TRUE(messages().contains(readOnly)) << messages().join('|').toStdString();
    EXPECT_EQ(stored(QStringLiteral("select * from shoppinglists order by id")), before);
    delete window;
}

TEST_F(EditGridOnFileTest, TheWindowIsDeletedWhenClosed) {
    QPointer<EditGrid> window = &open();
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Engines, EditGridTest, ::testing::Values(DbEngine::File, DbEngine::Server),
                         DbEngineName());

} // namespace
