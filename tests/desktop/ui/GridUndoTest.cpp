// A slip in the grid editor is undone with Ctrl+Z and made again with Ctrl+Shift+Z; an item that
// another program changed since is never overwritten.

#include "tests/desktop/ui/GridFixture.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/ui/GridModel.h"
#include "desktop/ui/frmAddNewItem.h"
#include "desktop/ui/frmEditDialog.h"
#include "platform/db/Connection.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

using platform::MessageAnswer;
using Rows = QList<QStringList>;

class GridUndoTest : public GridFixture {
  protected:
    // The keys go where the user's focus is.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    void undo() { press(Qt::Key_Z, Qt::ControlModifier); }
    void redo() { press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    Rows table() const { return stored(QStringLiteral("select * from shoppinglists order by id")); }
    QAction* action(const char* name) {
        auto* found = grid().findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void otherProgramWrites(const QString& statement) {
        db::Connection other;
        other.open(database);
        other.execute(statement);
    }
};

TEST_F(GridUndoTest, AnEditInPlaceIsUndoneAndMadeAgain) {
    open();
    clickTab(QStringLiteral("Trader Joe's"));
    const Rows before = table();
    editCell(0, GridModel::QuantityColumn, QStringLiteral("5"));
    editCell(0, GridModel::SubtotalColumn, QStringLiteral("2.75"));
    const Rows edited = table();
    EXPECT_EQ(action("Undo")->text(), QStringLiteral("&Undo Edit of Bread"));
    auto* menu = grid().findChild<QMenu*>(QStringLiteral("EditMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().contains(action("Undo")));
    EXPECT_EQ(action("Undo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(action("Redo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));

    undo();
    EXPECT_EQ(stored(QStringLiteral("select qtytobuy, price from shoppinglists where id = 3")),
              (Rows{{"5", "2"}}));
    EXPECT_EQ(shownRows()[0].mid(0, 4), (QStringList{"5", "loaf", "Bread", "$2.00"}));
    undo();
    EXPECT_EQ(table(), before);
    EXPECT_EQ(shownRows()[0][0], QStringLiteral("1"));
    EXPECT_FALSE(action("Undo")->isEnabled());

    // The toolbar's button does what the keys do.
    QToolBar* bar = grid().findChild<QToolBar*>(QStringLiteral("EditBar"));
    ASSERT_NE(bar, nullptr);
    redo();
    QTest::mouseClick(bar->widgetForAction(action("Redo")), Qt::LeftButton);
    EXPECT_EQ(table(), edited);
    EXPECT_EQ(shownRows()[0].mid(0, 4), (QStringList{"5", "loaf", "Bread", "$2.75"}));
    QTest::mouseClick(bar->widgetForAction(action("Undo")), Qt::LeftButton);
    EXPECT_EQ(stored(QStringLiteral("select price from shoppinglists where id = 3")), Rows{{"2"}});
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(GridUndoTest, ClearListAndClearCouponsAreUndoneWhole) {
    open();
    otherProgramWrites(QStringLiteral("update shoppinglists set checked = 1 where id in (1, 5)"));
    const Rows before = table();
    fake.answer(MessageAnswer::Yes);
    runTool("ClearList");
    ASSERT_EQ(stored(QStringLiteral("select max(qtytobuy), max(checked) from shoppinglists")),
              (Rows{{"0", "0"}}));
    ASSERT_TRUE(shownRows().isEmpty());
    // The focus is in the empty add box, which has nothing of its own to undo.
    ASSERT_EQ(QApplication::focusWidget(), addBox());
    undo();
    EXPECT_EQ(table(), before);
    EXPECT_EQ(shownRows().size(), 5);
    EXPECT_EQ(subtotal(), QStringLiteral("$15.00"));
    redo();
    EXPECT_EQ(stored(QStringLiteral("select max(qtytobuy), max(checked) from shoppinglists")),
              (Rows{{"0", "0"}}));
    undo();

    runTool("ClearCoupons");
    EXPECT_EQ(stored(QStringLiteral("select max(coupon) from shoppinglists")), Rows{{"0"}});
    undo();
    EXPECT_EQ(table(), before);
}

TEST_F(GridUndoTest, ADeletedItemComesBackWithEveryValueAndAnAddedItemGoes) {
    open();
    const Rows before = table();
    QTableView* view = gridView();
    view->setCurrentIndex(view->model()->index(3, GridModel::ItemColumn)); // Milk
    view->setFocus();
    fake.answer(MessageAnswer::Yes);
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(stored(QStringLiteral("select count(*) from shoppinglists where id = 1")),
              Rows{{"0"}});
    EXPECT_EQ(action("Undo")->text(), QStringLiteral("&Undo Delete of Milk"));
    undo();
    EXPECT_EQ(table(), before);
    EXPECT_TRUE(shownColumn(GridModel::ItemColumn).contains(QStringLiteral("Milk")));

    // An item put on the list by the add box, and a new one made with the add form.
    typeInAddBox(QStringLiteral("appl"));
    QTest::mouseClick(child<QWidget>("btnAdd"), Qt::LeftButton);
    ASSERT_EQ(stored(QStringLiteral("select qtytobuy from shoppinglists where id = 2")),
              Rows{{"1"}});
    typeInAddBox(QStringLiteral("Kiwi & Lime"));
    onAddForm([&](frmAddNewItem& form) {
        setAddFormText(form, "cmbStore", QStringLiteral("Kroger"));
        click(&form, "btnOK");
    });
    QTest::mouseClick(child<QWidget>("btnAdd"), Qt::LeftButton);
    ASSERT_EQ(stored(QStringLiteral("select id from shoppinglists where itemname = 'Kiwi & Lime'")),
              Rows{{"8"}});
    // The name's "&" is shown as it is, not taken for a shortcut's mark.
    EXPECT_EQ(action("Undo")->text(), QStringLiteral("&Undo Add of Kiwi && Lime"));
    // Back from the form, the user is in the emptied add box.
    reactivate();
    undo();
    EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists where id = 8")),
              Rows{{"0"}});
    undo();
    EXPECT_EQ(table(), before);
    redo();
    redo();
    EXPECT_EQ(stored(QStringLiteral("select itemname, store from shoppinglists where id = 8")),
              (Rows{{"Kiwi & Lime", "Kroger"}}));
    EXPECT_TRUE(shownColumn(GridModel::ItemColumn).contains(QStringLiteral("Kiwi & Lime")));
}

TEST_F(GridUndoTest, WhatTheEditFormSavedIsUndone) {
    open();
    const Rows before = table();
    ASSERT_TRUE(grid().editForm().LoadItemForEdit(3)); // Bread
    auto* form = grid().findChild<QDialog*>(QStringLiteral("frmEditDialog"));
    ASSERT_NE(form, nullptr);
    typeInto(form->findChild<QWidget*>(QStringLiteral("txtPrice")), QStringLiteral("3.10"));
    typeInto(form->findChild<QWidget*>(QStringLiteral("cmbStore")), QStringLiteral("Aldi"));
    click(form, "btnOK");
    ASSERT_EQ(stored(QStringLiteral("select price, store from shoppinglists where id = 3")),
              (Rows{{"3.1", "Aldi"}}));
    reactivate();
    EXPECT_EQ(action("Undo")->text(), QStringLiteral("&Undo Edit of Bread"));
    undo();
    EXPECT_EQ(table(), before);
    EXPECT_TRUE(messages().isEmpty());
}

// Another program (the sync service) changed the item since: the undo is refused and says so,
// and the other program's values stay; the change leaves the history, and an earlier one can
// still be undone.
TEST_F(GridUndoTest, AnItemChangedByAnotherProgramIsNotOverwritten) {
    open();
    clickTab(QStringLiteral("Trader Joe's"));
    editCell(1, GridModel::SubtotalColumn, QStringLiteral("1.10")); // Peas
    editCell(0, GridModel::QuantityColumn, QStringLiteral("5"));    // Bread
    otherProgramWrites(QStringLiteral("update shoppinglists set price = 9.99 where id = 3"));
    fake.clear();
    undo();
    EXPECT_EQ(messages(),
              QStringList{"This change cannot be undone: \"Bread\" was changed since, by another "
                          "program or a synchronization. Nothing was written; the list keeps the "
                          "newer values."});
    EXPECT_EQ(stored(QStringLiteral("select qtytobuy, price from shoppinglists where id = 3")),
              (Rows{{"5", "9.99"}}));
    EXPECT_EQ(action("Undo")->text(), QStringLiteral("&Undo Edit of Peas_50%"));
    undo();
    EXPECT_EQ(stored(QStringLiteral("select price from shoppinglists where id = 7")),
              Rows{{"0.99"}});

    // Clear List: one item on the list changed since keeps the whole list as it is.
    fake.clear();
    fake.answer(MessageAnswer::Yes);
    runTool("ClearList");
    otherProgramWrites(QStringLiteral("update shoppinglists set qtytobuy = 4 where id = 1"));
    const Rows cleared = table();
    gridView()->setFocus();
    undo();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[1].startsWith("This change cannot be undone: \"Milk\" was changed"))
        << messages()[1].toStdString();
    EXPECT_EQ(table(), cleared);

    // A list another program holds locked: nothing is written, and the change can be undone
    // once it is free.
    ASSERT_EQ(shownColumn(GridModel::ItemColumn), QStringList{"Milk"});
    editCell(0, GridModel::QuantityColumn, QStringLiteral("6"));
    db::Connection other;
    other.open(database);
    other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    fake.clear();
    undo();
    other.execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(messages(), QStringList{"The change could not be undone: database is locked"});
    undo();
    EXPECT_EQ(stored(QStringLiteral("select qtytobuy from shoppinglists where id = 1")),
              Rows{{"4"}})
        << "the quantity the other program left";
}

// On a file and on a server, where another PC adds items to the same list.
class GridUndoOnBothEngines : public GridUndoTest, public ::testing::WithParamInterface<DbEngine> {
  protected:
    GridUndoOnBothEngines() { putListOn(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Engines, GridUndoOnBothEngines,
                         ::testing::Values(DbEngine::File, DbEngine::Server), DbEngineName());

// The user deletes the item with the highest ID; another PC adds an item, which takes that ID.
// Undo brings the deleted item back under the next free ID and says so: the other PC's item
// keeps its ID, and no two items share one. The item itself put back under its ID by someone
// else is a change since, and the undo is refused.
TEST_P(GridUndoOnBothEngines, ADeletedItemWhoseIdAnotherPcTookComesBackUnderAFreeId) {
    open();
    const QString item = QStringLiteral("select itemname, qtytobuy, unitofpurchase, store, dept, "
                                        "deptorder, price from shoppinglists where id = ?");
    const Rows peas = stored(item, {7});
    ASSERT_EQ(peas.size(), 1);
    clickTab(QStringLiteral("Trader Joe's"));
    QTableView* view = gridView();
    view->setCurrentIndex(view->model()->index(1, GridModel::ItemColumn));
    ASSERT_EQ(view->currentIndex().data().toString(), QStringLiteral("Peas_50%"));
    view->setFocus();
    fake.answer(MessageAnswer::Yes);
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(stored(item, {7}), Rows{});

    DesktopSettings otherSettings(folder.path(QStringLiteral("other.ini")));
    otherSettings.setFilePath(database);
    DataEnvironment1 otherPc(otherSettings, folder.applicationFolder());
    otherPc.resolveDatabasePath();
    ASSERT_EQ(otherPc.addItem({{QStringLiteral("ItemName"), QStringLiteral("Eggs")},
                               {QStringLiteral("QtyToBuy"), 1},
                               {QStringLiteral("Store"), QStringLiteral("Trader Joe's")}}),
              std::optional<int>(7));

    fake.clear();
    undo();
    EXPECT_EQ(messages(),
              QStringList{"\"Peas_50%\" is back under the new ID 8: its old ID 7 was given to "
                          "\"Eggs\" since, on another computer or by a synchronization."});
    EXPECT_EQ(stored(QStringLiteral("select id, itemname from shoppinglists where id >= 7 order "
                                    "by id")),
              (Rows{{"7", "Eggs"}, {"8", "Peas_50%"}}));
    EXPECT_EQ(stored(item, {8}), peas);
    EXPECT_TRUE(shownColumn(GridModel::ItemColumn).contains(QStringLiteral("Peas_50%")));
    EXPECT_TRUE(shownColumn(GridModel::ItemColumn).contains(QStringLiteral("Eggs")));

    // The history follows the item to its new ID: deleted again, and back again.
    fake.clear();
    redo();
    EXPECT_EQ(stored(QStringLiteral("select id from shoppinglists where id >= 7 order by id")),
              Rows{{"7"}});
    undo();
    EXPECT_EQ(stored(item, {8}), peas);
    EXPECT_TRUE(messages().isEmpty());

    // The item itself, put back under its ID by another program, is not added a second time.
    view->setCurrentIndex(view->model()->index(
        int(shownColumn(GridModel::ItemColumn).indexOf(QStringLiteral("Peas_50%"))),
        GridModel::ItemColumn));
    view->setFocus();
    fake.answer(MessageAnswer::Yes);
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(stored(item, {8}), Rows{});
    db::Connection sync;
    sync.open(database);
    sync.execute(
        QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy) VALUES (?, ?, ?)"),
        {8, QStringLiteral("Peas_50%"), 3});
    fake.clear();
    undo();
    EXPECT_EQ(messages(),
              QStringList{"This change cannot be undone: \"Peas_50%\" was changed since, by "
                          "another program or a synchronization. Nothing was written; the list "
                          "keeps the newer values."});
    EXPECT_EQ(stored(QStringLiteral("select id, qtytobuy from shoppinglists where itemname = ?"),
                     {QStringLiteral("Peas_50%")}),
              (Rows{{"8", "3"}}));
}

} // namespace
