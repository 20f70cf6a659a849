// The sync service and a second companion write the same PC list while the grid editor and its
// Edit Item form are open: a save never writes over what they changed since it was shown.

#include "tests/desktop/ui/GridFixture.h"

#include "desktop/data/FieldRoutines.h"
#include "desktop/ui/GridModel.h"
#include "desktop/ui/frmEditDialog.h"
#include "platform/db/Connection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

using Rows = QList<QStringList>;

// On a file and on a database server, where the other companion is on another PC.
class OutsideChangesTest : public GridFixture, public ::testing::WithParamInterface<DbEngine> {
  protected:
    OutsideChangesTest() { putListOn(GetParam()); }
    // Another companion's or the sync service's connection to the same file.
    void otherProgramWrites(const QString& statement) {
        db::Connection other;
        other.open(database);
        other.execute(statement);
    }
    frmEditDialog* openEditForm(int row) {
        QTableView* view = gridView();
        const QRect cell = view->visualRect(view->model()->index(row, GridModel::QuantityColumn));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        frmEditDialog* form = editForm();
        EXPECT_TRUE(form && form->isVisible());
        return form;
    }
    static void type(QWidget* form, const char* name, const QString& text) {
        typeInto(form->findChild<QWidget*>(QString::fromLatin1(name)), text);
    }
    // Edits a cell in place while another program writes the list between the editor's
    // opening and Enter.
    void editCellMeanwhile(int row, int column, const QString& typed, const QString& outside) {
        QPointer<QLineEdit> editor = openCellEditor(row, column);
        ASSERT_NE(editor, nullptr);
        otherProgramWrites(outside);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 5000));
    }
};

TEST_P(OutsideChangesTest, TheEditFormWritesOnlyWhatTheUserChanged) {
    open();
    frmEditDialog* form = openEditForm(3); // Milk: 2 gal at 3.50, no coupon
    ASSERT_NE(form, nullptr);
    // Another computer changes the price and marks a coupon the handheld's way.
    otherProgramWrites(
        QStringLiteral("UPDATE ShoppingLists SET Price = 4.25, Coupon = -1 WHERE ID = 1"));
    type(form, "txtQtyToBuy", QStringLiteral("6"));
    click(form, "btnOK");
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(stored(QStringLiteral("select qtytobuy, price, coupon, store, itemnamedetail from "
                                    "shoppinglists where id = 1")),
              (Rows{{"6", "4.25", "-1", "Kroger", "2% fat"}}));
}

TEST_P(OutsideChangesTest, TheEditFormRefusesToWriteOverAFieldChangedElsewhere) {
    open();
    frmEditDialog* form = openEditForm(3); // Milk
    ASSERT_NE(form, nullptr);
    otherProgramWrites(QStringLiteral(
        "UPDATE ShoppingLists SET QtyToBuy = 5, ItemNameDetail = 'Organic' WHERE ID = 1"));
    type(form, "txtQtyToBuy", QStringLiteral("6"));
    type(form, "cmbStore", QStringLiteral("Joe's"));
    click(form, "btnOK");
    EXPECT_EQ(messages(), QStringList{ItemFields::kChangedElsewhereMessage});
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(stored(QStringLiteral("select qtytobuy, store, itemnamedetail from shoppinglists "
                                    "where id = 1")),
              (Rows{{"5", "Kroger", "Organic"}}));
    // The stored values are shown; the store, which no one else changed, stays as typed.
    EXPECT_EQ(text(form, "txtQtyToBuy"), QStringLiteral("5"));
    EXPECT_EQ(text(form, "txtItemDetail"), QStringLiteral("Organic"));
    EXPECT_EQ(text(form, "cmbStore"), QStringLiteral("Joe's"));

    // Having seen them, the user saves again: the store goes in, the other's quantity stays.
    click(form, "btnOK");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(stored(QStringLiteral("select qtytobuy, store, itemnamedetail from shoppinglists "
                                    "where id = 1")),
              (Rows{{"5", "Joe's", "Organic"}}));
}

TEST_P(OutsideChangesTest, ACellEditIsWrittenOnlyOverTheValueTheCellShowed) {
    struct Case {
        const char* what;
        int row;
        int column;
        QString typed;
        QString outside;
        QString check;
        Rows stored;
        bool refused;
        // The grid's row afterwards: Q, Unit, Item, Subtotal.
        QStringList shown;
    };
    const Case cases[] = {
        {"another field of the row", 3, GridModel::QuantityColumn, "5",
         "UPDATE ShoppingLists SET Price = 4 WHERE ID = 1",
         "select qtytobuy, price from shoppinglists where id = 1", Rows{{"5", "4"}}, false,
         QStringList{"5", "gal", "Milk", "$20.00"}},
        {"the same quantity", 4, GridModel::QuantityColumn, "9",
         "UPDATE ShoppingLists SET QtyToBuy = 4 WHERE ID = 3",
         "select qtytobuy, price from shoppinglists where id = 3", Rows{{"4", "2"}}, true,
         QStringList{"4", "loaf", "Bread", "$8.00"}},
        {"the same name", 0, GridModel::ItemColumn, "Green tea",
         "UPDATE ShoppingLists SET ItemName = 'Black tea' WHERE ID = 5",
         "select itemname from shoppinglists where id = 5", Rows{{"Black tea"}}, true,
         QStringList{"1", "box", "Black tea", "$4.00"}},
    };
    open();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The grid follows the previous case's outside write before the next edit starts: a
        // follow that lands just as an editor is being opened closes it.
        QSignalSpy followed(gridView()->model(), &QAbstractItemModel::modelReset);
        followed.wait(1000);
        fake.clear();
        editCellMeanwhile(test.row, test.column, test.typed, test.outside);
        EXPECT_EQ(stored(test.check), test.stored);
        EXPECT_EQ(messages(),
                  test.refused ? QStringList{ItemFields::kChangedElsewhereMessage} : QStringList());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return shownRows().value(test.row).mid(0, 4) == test.shown; }, 5000))
            << shownRows().value(test.row).join(u'|').toStdString();
    }
}

TEST_P(OutsideChangesTest, ACellOfARowDeletedMeanwhileIsReportedAndNothingIsRecreated) {
    open();
    ASSERT_EQ(shownRows().size(), 5);
    editCellMeanwhile(1, GridModel::QuantityColumn, QStringLiteral("7"),
                      QStringLiteral("DELETE FROM ShoppingLists WHERE ID = 6")); // Soap
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Data error event hit err:")))
        << messages()[0].toStdString();
    EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists where id = 6")),
              Rows{{"0"}});
}

INSTANTIATE_TEST_SUITE_P(Engines, OutsideChangesTest,
                         ::testing::Values(DbEngine::File, DbEngine::Server), DbEngineName());

} // namespace
