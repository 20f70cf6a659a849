// The sync service and other programs write the PC list while the grid editor shows it: the
// grid reads the list again by itself and keeps the view as the user left it.

#include "tests/desktop/ui/GridFixture.h"

#include "desktop/ui/GridModel.h"
#include "platform/db/Connection.h"
#include "platform/filewatch/FileWatch.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>

namespace {

constexpr int kFollowTimeoutMs = 3000;
using Rows = QList<QStringList>;

class GridFollowsFileTest : public GridFixture {
  protected:
    // Another program (the sync service) writes the file over a connection of its own.
    void otherProgramWrites(const QStringList& statements) {
        db::Connection other;
        other.open(database);
        for (const QString& statement : statements)
            other.execute(statement);
    }
    platform::FileWatch* watch() {
        return grid().findChild<platform::FileWatch*>(QStringLiteral("ListFileWatch"));
    }
    QString selectedName() const {
        const QModelIndex current = gridView()->currentIndex();
        return current.isValid() ? current.siblingAtColumn(GridModel::ItemColumn).data().toString()
                                 : QString();
    }
    // A click on the item's cell selects its row.
    void select(int row) {
        QTableView* view = gridView();
        const QModelIndex index = view->model()->index(row, GridModel::UnitColumn);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        ASSERT_EQ(view->currentIndex().row(), row);
    }
};

QList<PcItem> manyItems() {
    QList<PcItem> items;
    for (int i = 0; i < 60; ++i) {
        PcItem item = PcItem::named(i + 1, QStringLiteral("Item %1").arg(i, 2, 10, QChar(u'0')), 1);
        item.store = QStringLiteral("Kroger");
        item.dept = i % 2 ? QStringLiteral("Dairy") : QStringLiteral("Produce");
        item.price = 1.0;
        item.unit = QStringLiteral("ea");
        items.append(item);
    }
    return items;
}

TEST_F(GridFollowsFileTest, AnOutsideChangeShowsKeepingTheTabTheSelectedItemAndTheScroll) {
    open(manyItems());
    clickTab(QStringLiteral("Kroger"));
    select(50); // Item 50
    const int scroll = gridView()->verticalScrollBar()->value();
    ASSERT_GT(scroll, 0);
    typeInAddBox(QStringLiteral("zz"));
    fake.clear();

    otherProgramWrites(
        {"UPDATE ShoppingLists SET Price = 2.5 WHERE ItemName = 'Item 50'",
         "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Dept, Store, DeptOrder, Price) "
         "VALUES (99, 'Item 05b', 2, 'Dairy', 'Kroger', 0, 1.0)",
         "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store) VALUES (98, 'Rice', 1, "
         "'Aldi')"});

    const auto priceOf = [&](const QString& name) {
        const QStringList names = shownColumn(GridModel::ItemColumn);
        return shownColumn(GridModel::SubtotalColumn).value(int(names.indexOf(name)));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return priceOf("Item 50") == "$2.50"; }, kFollowTimeoutMs));
    EXPECT_EQ(shownRows().size(), 61);
    EXPECT_EQ(priceOf(QStringLiteral("Item 05b")), QStringLiteral("$1.00"));
    EXPECT_EQ(tabCaptions(), (QStringList{"Need", "Aldi", "Kroger"}));
    EXPECT_EQ(tabs()->tabText(tabs()->currentIndex()), QStringLiteral("Kroger"));
    // The selected item moved one row down; the view did not move, and the typing goes on.
    EXPECT_EQ(gridView()->currentIndex().row(), 51);
    EXPECT_EQ(selectedName(), QStringLiteral("Item 50"));
    EXPECT_EQ(gridView()->verticalScrollBar()->value(), scroll);
    EXPECT_EQ(QApplication::focusWidget(), addBox());
    EXPECT_EQ(addBox()->text(), QStringLiteral("zz"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(GridFollowsFileTest, TheDepartmentFilterStaysAndTheListsSubtotalFollows) {
    open(manyItems());
    chooseDepartment(QStringLiteral("Dairy"));
    ASSERT_EQ(shownRows().size(), 30);
    otherProgramWrites({"UPDATE ShoppingLists SET QtyToBuy = 0 WHERE ItemName = 'Item 01'"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownRows().size() == 29; }, kFollowTimeoutMs));
    EXPECT_EQ(departmentFilter()->currentText(), QStringLiteral("Dairy"));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(subtotal(), QStringLiteral("$59.00"));

    // The tab's store leaves the list: the first tab shows what is left.
    clickTab(QStringLiteral("Kroger"));
    otherProgramWrites({"UPDATE ShoppingLists SET Store = 'Aldi'"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return tabCaptions() == QStringList{"Need", "Aldi"};
        },
        kFollowTimeoutMs));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(shownRows().size(), 59);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(GridFollowsFileTest, AnOpenCellEditorIsNotDisturbedAndTheGridFollowsOnceItCloses) {
    open();
    clickTab(QStringLiteral("Trader Joe's"));
    const Rows before = shownRows();
    QPointer<QLineEdit> editor = openCellEditor(0, GridModel::QuantityColumn);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("7"));

    QSignalSpy told(watch(), &platform::FileWatch::changed);
    otherProgramWrites({"UPDATE ShoppingLists SET Price = 3.25 WHERE ID = 7"}); // Peas
    ASSERT_TRUE(told.wait(kFollowTimeoutMs));
    QTest::qWait(2 * platform::FileWatch::kDefaultDebounceMs);
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(editor->text(), QStringLiteral("7"));
    EXPECT_EQ(QApplication::focusWidget(), editor.data());
    EXPECT_EQ(shownRows(), before);

    // The edit goes in; the other program's price shows once the editor has closed.
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownRows().value(1).value(3) == "$3.25"; },
                                kFollowTimeoutMs));
    EXPECT_EQ(shownRows().value(0).value(0), QStringLiteral("7"));
    EXPECT_EQ(stored(QStringLiteral("select qtytobuy, price from shoppinglists where id in (3, 7) "
                                    "order by id")),
              (Rows{{"7", "2"}, {"0", "3.25"}}));
    EXPECT_TRUE(messages().isEmpty());
}

// The window's own writes are no outside change: a quantity set to 0 on the list keeps its
// row until the next refresh.
TEST_F(GridFollowsFileTest, TheWindowsOwnWritesAreNotFollowed) {
    open();
    QSignalSpy told(watch(), &platform::FileWatch::changed);
    editCell(0, GridModel::QuantityColumn, QStringLiteral("0")); // Tea
    EXPECT_FALSE(told.wait(3 * platform::FileWatch::kDefaultDebounceMs));
    EXPECT_EQ(shownRows().size(), 5);

    otherProgramWrites({"UPDATE ShoppingLists SET QtyToBuy = 3 WHERE ID = 6"}); // Soap
    ASSERT_TRUE(told.wait(kFollowTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownRows().size() == 4; }, kFollowTimeoutMs));
    EXPECT_EQ(shownColumn(GridModel::QuantityColumn).value(0), QStringLiteral("3"));
}

// A list that could not be opened when the grid opened shows once it is there.
TEST_F(GridFollowsFileTest, AListMadeAfterTheGridOpenedIsShown) {
    const QString later = folder.path(QStringLiteral("later.mdb"));
    settings.setFilePath(later);
    data.resolveDatabasePath();
    auto* window = new EditGrid(data, fake.services());
    window->show();
    ASSERT_EQ(messages().size(), 1);
    folder.createDatabase(later, PcFolder::sampleCatalog());
    auto* view = window->findChild<QTableView*>(QStringLiteral("DataGrid1"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() == 5; }, kFollowTimeoutMs));
    EXPECT_EQ(window->findChild<QTabBar*>(QStringLiteral("SSTab1"))->count(), 4);
    EXPECT_EQ(messages().size(), 1);
    delete window;
}

} // namespace
