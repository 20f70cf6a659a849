/*
 * Drives the add-item and edit-item forms as a user does and checks what reaches the shoppinglists
 * table, the grid and the message boxes. The suite is parameterized by engine: the
 * INSTANTIATE_TEST_SUITE_P at the end runs every test once on a file database and once on a
 * server. Each test calls open() first. Form fields are reached by object name through field(),
 * which names any field it cannot find. messages() is compared as an ordered list, so the tests
 * pin both the texts and the order in which the forms show them.
 */
#include "tests/desktop/ui/GridFixture.h"

#include "desktop/ui/GridModel.h"
#include "desktop/ui/ItemCellDelegate.h"
#include "desktop/ui/frmAddNewItem.h"
#include "desktop/ui/frmEditDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using Rows = QList<QStringList>;

// Adds helpers that reach form fields by object name. The engine each test runs on comes from the
// GridOnBothEngines parameter.
class ItemFormsTest : public GridOnBothEngines {
  protected:
    // Types a name no item has into the add box and presses Add; fill then types into the
    // form's fields and presses a button.
    void addThroughForm(const QString& typed, std::function<void(frmAddNewItem&)> fill) {
        typeInto(addBox(), typed);
        // onAddForm is called before the click that brings up the form, so fill is already set
        // when the form appears.
        onAddForm(std::move(fill));
        QTest::mouseClick(child<QPushButton>("btnAdd"), Qt::LeftButton);
    }
    static void type(QWidget* form, const char* name, const QString& text) {
        typeInto(field<QWidget>(form, name), text);
    }
    static void setCoupon(QWidget* form, bool ticked) {
        auto* coupon = field<QCheckBox>(form, "Coupon");
        // A click toggles the box, so it is clicked only when its state differs. The click lands
        // near its left edge, at mid-height, and the EXPECT confirms the click took.
        if (coupon->isChecked() != ticked)
            QTest::mouseClick(coupon, Qt::LeftButton, {}, QPoint(6, coupon->height() / 2));
        EXPECT_EQ(coupon->isChecked(), ticked);
    }
    template <class Widget> static Widget* field(QWidget* form, const char* name) {
        // A missing child is reported with its name but does not stop the test: the caller gets
        // nullptr.
        auto* found = form->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    Rows storedItem(const QString& name) const {
        // The name is bound as a parameter, so quotes in names need no escaping. Expected Rows
        // list the columns in this select's order, one row per matching item, and are empty when
        // none matches.
        return stored(QStringLiteral("select id, qtytobuy, store, dept, deptorder, price, "
                                     "unitofpurchase, coupon, itemnamedetail from shoppinglists "
                                     "where itemname = ?"),
                      {name});
    }
    void doubleClickRow(int row) {
        QTableView* view = gridView();
        // A click makes the row's Quantity cell current before the double click on the same point.
        const QRect cell = view->visualRect(view->model()->index(row, GridModel::QuantityColumn));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

TEST_P(ItemFormsTest, TheAddFormStoresANewItemWithTheNextIdAndTheDepartmentsOrder) {
    open();
    // A gap in the IDs is not filled: the new ID is the highest plus 1.
    folder.query(database, QStringLiteral("update shoppinglists set id = 40 where id = 7"));
    addThroughForm(QStringLiteral("Yogurt"), [&](frmAddNewItem& form) {
        EXPECT_EQ(text(&form, "txtQtyToBuy"), QStringLiteral("1"));
        type(&form, "cmbStore", QStringLiteral("Kro'ger"));
        EXPECT_EQ(text(&form, "cmbStore"), QStringLiteral("Kroger")); // the quote goes at once
        // Leaving the box, the typed department becomes the stored one it names.
        type(&form, "cmbDept", QStringLiteral("da#iry"));
        EXPECT_EQ(text(&form, "cmbDept").toLower(), QStringLiteral("dairy"));
        type(&form, "txtPrice", QStringLiteral("$1.20"));
        type(&form, "cmbUnitOfPurchase", QStringLiteral("cup"));
        setCoupon(&form, true);
        // 45 n's, then '*', then ten digits: the asterisk is dropped and the text stops at 50
        // characters, leaving the 45 n's and "12345".
        type(&form, "txtItemDetail", QString(45, QLatin1Char('n')) + QStringLiteral("*1234567890"));
        EXPECT_EQ(text(&form, "txtItemDetail"),
                  QString(45, QLatin1Char('n')) + QStringLiteral("12345"));
        click(&form, "btnOK");
    });
    // $1.20 is stored as 1.2 and the ticked coupon as 1. Dairy's deptorder 3 is the one Milk
    // already holds in that department.
    EXPECT_EQ(storedItem(QStringLiteral("Yogurt")),
              (Rows{{"41", "1", "Kroger", "Dairy", "3", "1.2", "cup", "1",
                     QString(45, QLatin1Char('n')) + QStringLiteral("12345")}}));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(shownColumn(GridModel::ItemColumn).contains(QStringLiteral("Yogurt")));

    // The first item of a new department has no place in the walk yet. The store and unit
    // typed last time are kept for the next item; its notes, price and coupon start empty.
    addThroughForm(QStringLiteral("Ice"), [&](frmAddNewItem& form) {
        EXPECT_EQ(text(&form, "cmbStore"), QStringLiteral("Kroger"));
        EXPECT_EQ(text(&form, "txtPrice"), QString());
        EXPECT_EQ(text(&form, "txtItemDetail"), QString());
        EXPECT_FALSE(field<QCheckBox>(&form, "Coupon")->isChecked());
        type(&form, "cmbDept", QStringLiteral("Frozen"));
        click(&form, "btnOK");
    });
    // -1 is how Frozen's missing place in the walk is stored. The empty price is stored as 0, the
    // unticked coupon as 0 and the empty detail as an empty string.
    EXPECT_EQ(storedItem(QStringLiteral("Ice")),
              (Rows{{"42", "1", "Kroger", "Frozen", "-1", "0", "cup", "0", ""}}));
}

// Whatever is refused, the form stays open with everything typed, to be mended.
TEST_P(ItemFormsTest, TheAddFormRefusesWhatItCannotStoreAndKeepsWhatWasTyped) {
    open();
    addThroughForm(QStringLiteral("Figs"), [&](frmAddNewItem& form) {
        type(&form, "cmbStore", QString());
        type(&form, "cmbDept", QStringLiteral("Produce"));
        type(&form, "txtItemDetail", QStringLiteral("ripe ones"));
        type(&form, "txtPrice", QStringLiteral("-2"));
        // Each OK below is refused for one reason, mended before the next: the empty store, then
        // the emptied name, then the price -2, then the quantity "two". The four texts checked
        // after the form come in that order.
        click(&form, "btnOK");
        EXPECT_TRUE(form.isVisible());
        type(&form, "txtItemName", QString());
        click(&form, "btnOK");
        EXPECT_TRUE(form.isVisible());
        type(&form, "txtItemName", QStringLiteral("Figs"));
        type(&form, "cmbStore", QStringLiteral("Aldi"));
        click(&form, "btnOK");
        EXPECT_TRUE(form.isVisible());
        type(&form, "txtPrice", QStringLiteral("2.10"));
        type(&form, "txtQtyToBuy", QStringLiteral("two"));
        click(&form, "btnOK");
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(text(&form, "txtItemName"), QStringLiteral("Figs"));
        EXPECT_EQ(text(&form, "cmbDept"), QStringLiteral("Produce"));
        EXPECT_EQ(text(&form, "txtItemDetail"), QStringLiteral("ripe ones"));
        type(&form, "txtQtyToBuy", QStringLiteral("2"));
        click(&form, "btnOK");
    });
    // The first two texts end in two spaces, and the comparison needs them exactly.
    EXPECT_EQ(messages(),
              (QStringList{"You must assign this item to an existing or new store.  ",
                           "Itemname cannot be empty.  ",
                           "The price must be a number from 0 to 9999999, such as 2.49 or $2.49.",
                           "The quantity must be a whole number from 0 to 32767."}));
    EXPECT_EQ(fake.messages()[0].caption, QStringLiteral("Basketeer"));
    // Figs gets ID 8, the seeded highest ID 7 plus 1, and Produce's deptorder 1. The unit was
    // never typed and is stored empty.
    EXPECT_EQ(storedItem(QStringLiteral("Figs")),
              (Rows{{"8", "2", "Aldi", "Produce", "1", "2.1", "", "0", "ripe ones"}}));
}

TEST_P(ItemFormsTest, NoNewItemOnceTheIdsReach32767AndTheFirstItemGetsId1) {
    // The list starts with a single item, whose ID is already 32767.
    open({PcItem::named(32767, QStringLiteral("Last"), 0)});
    fake.clear();
    addThroughForm(QStringLiteral("One more"), [&](frmAddNewItem& form) {
        type(&form, "cmbStore", QStringLiteral("Aldi"));
        // The refused OK leaves the form open, so Cancel closes it with nothing stored.
        click(&form, "btnOK");
        click(&form, "btnCancel");
    });
    EXPECT_EQ(messages(),
              QStringList{"No new item can be added: the item numbers of this shopping list have "
                          "reached 32767, the highest number the PC program can give."});
    EXPECT_EQ(stored(QStringLiteral("select id from shoppinglists")), Rows{{"32767"}});

    // With the table emptied, numbering starts again and the first item gets ID 1.
    folder.query(database, QStringLiteral("delete from shoppinglists"));
    addThroughForm(QStringLiteral("First"), [&](frmAddNewItem& form) {
        type(&form, "cmbStore", QStringLiteral("Aldi"));
        click(&form, "btnOK");
    });
    EXPECT_EQ(stored(QStringLiteral("select id, itemname from shoppinglists")),
              (Rows{{"1", "First"}}));
}

TEST_P(ItemFormsTest, AddAnotherStoresTheItemAndShowsTheFormAgainForTheNext) {
    open();
    clickTab(QStringLiteral("Trader Joe's"));
    QStringList namesShown;
    addThroughForm(QStringLiteral("Limes"), [&](frmAddNewItem& form) {
        namesShown.append(text(&form, "txtItemName"));
        type(&form, "cmbDept", QStringLiteral("Produce"));
        type(&form, "txtQtyToBuy", QStringLiteral("4"));
        // The form comes back with the item's name empty and the fields that speed up many
        // items kept; an empty name is refused and the form stays for it.
        onAddForm([&](frmAddNewItem& again) {
            namesShown.append(text(&again, "txtItemName"));
            EXPECT_EQ(text(&again, "cmbDept"), QStringLiteral("Produce"));
            EXPECT_EQ(text(&again, "txtQtyToBuy"), QStringLiteral("4"));
            EXPECT_EQ(text(&again, "cmbStore"), QStringLiteral("Trader Joe's"));
            // Add Another with the empty name is refused; this gives the only message the test
            // expects.
            click(&again, "btnAddAnother");
            EXPECT_TRUE(again.isVisible());
            type(&again, "txtItemName", QStringLiteral("Lemons"));
            click(&again, "btnOK");
        });
        click(&form, "btnAddAnother");
    });
    // The first showing had the typed name, and the second had none.
    EXPECT_EQ(namesShown, (QStringList{"Limes", ""}));
    EXPECT_EQ(messages(), QStringList{"Itemname cannot be empty.  "});
    // Both items take Trader Joe's, the tab open when the form first showed, since the store was
    // never typed. Both also take Produce's deptorder 1.
    EXPECT_EQ(stored(QStringLiteral("select itemname, qtytobuy, store, deptorder from "
                                    "shoppinglists where id > 7 order by id")),
              (Rows{{"Limes", "4", "Trader Joe's", "1"}, {"Lemons", "4", "Trader Joe's", "1"}}));
}

TEST_P(ItemFormsTest, DoubleClickingARowEditsItsItem) {
    open();
    doubleClickRow(3); // Milk
    frmEditDialog* form = editForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Edit Item"));
    const QStringList shown = {text(form, "cmbItemName"),       text(form, "txtQtyToBuy"),
                               text(form, "cmbStore"),          text(form, "txtPrice"),
                               text(form, "cmbUnitOfPurchase"), text(form, "txtItemDetail"),
                               text(form, "cmbDept"),           text(form, "ID")};
    // The values are read in the order of the list above; the price shows as 3.5, with no currency
    // sign.
    EXPECT_EQ(shown, (QStringList{"Milk", "2", "Kroger", "3.5", "gal", "2% fat", "Dairy", "1"}));
    EXPECT_FALSE(field<QCheckBox>(form, "Coupon")->isChecked());
    EXPECT_EQ(addBox()->text(), QString());

    // A price with the currency sign is its amount; a changed department keeps the old place
    // in the walk; a quote typed into the store stays.
    type(form, "txtPrice", QStringLiteral("$2.25"));
    type(form, "cmbStore", QStringLiteral("Joe's"));
    type(form, "cmbDept", QStringLiteral("Beverages"));
    type(form, "txtQtyToBuy", QStringLiteral("6"));
    setCoupon(form, true);
    click(form, "btnOK");
    EXPECT_FALSE(form->isVisible());
    // $2.25 is stored as 2.25, and deptorder keeps Milk's 3 though the department is now
    // Beverages.
    EXPECT_EQ(stored(QStringLiteral("select qtytobuy, price, store, dept, deptorder, coupon from "
                                    "shoppinglists where id = 1")),
              (Rows{{"6", "2.25", "Joe's", "Beverages", "3", "1"}}));
    reactivate();
    // The grid's subtotal is quantity times price: 6 × 2.25 = $13.50.
    EXPECT_TRUE(
        shownRows().contains(QStringList{"6", "gal", "Milk", "$13.50", "Joe's", "Beverages"}));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(ItemFormsTest, TheButtonInTheItemCellEditsTheItemToo) {
    open();
    QTableView* view = gridView();
    const QModelIndex bread = view->model()->index(4, GridModel::ItemColumn);
    view->setCurrentIndex(bread);
    // buttonRect gives where the delegate draws its button inside the cell's rectangle; a click at
    // its center opens the form.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      ItemCellDelegate::buttonRect(view->visualRect(bread)).center());
    ASSERT_NE(editForm(), nullptr);
    EXPECT_TRUE(editForm()->isVisible());
    EXPECT_EQ(text(editForm(), "cmbItemName"), QStringLiteral("Bread"));
    // A click elsewhere in the cell does not.
    editForm()->hide();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(bread).center());
    EXPECT_FALSE(editForm()->isVisible());
}

TEST_P(ItemFormsTest, TheEditFormsTypingRules) {
    open();
    ASSERT_TRUE(grid().editForm().LoadItemForEdit(2)); // apples, coupon 1
    frmEditDialog* form = editForm();
    EXPECT_TRUE(field<QCheckBox>(form, "Coupon")->isChecked());
    type(form, "cmbItemName", QStringLiteral("Green 'apples'"));
    // Quotes are dropped from an item name as it is typed.
    EXPECT_EQ(text(form, "cmbItemName"), QStringLiteral("Green apples"));
    type(form, "cmbDept", QStringLiteral("F\"ru#it*"));
    // Double quotes, # and * are dropped from a department name.
    EXPECT_EQ(text(form, "cmbDept"), QStringLiteral("Fruit"));
    // The store keeps what the department loses.
    type(form, "cmbStore", QStringLiteral("Joe's #2"));
    EXPECT_EQ(text(form, "cmbStore"), QStringLiteral("Joe's #2"));
    type(form, "txtItemDetail", QString(60, QLatin1Char('z')));
    // 60 characters typed, 50 kept.
    EXPECT_EQ(text(form, "txtItemDetail"), QString(50, QLatin1Char('z')));
    type(form, "txtQtyToBuy", QStringLiteral("1.5"));
    // 1.5 is refused on OK with the quantity message, and the form stays open for the next try.
    click(form, "btnOK");
    type(form, "txtQtyToBuy", QStringLiteral("1"));
    type(form, "cmbItemName", QString());
    click(form, "btnOK");
    EXPECT_EQ(messages(), (QStringList{"The quantity must be a whole number from 0 to 32767.",
                                       "Itemname cannot be empty.  "}));
    EXPECT_TRUE(form->isVisible());
    type(form, "cmbItemName", QStringLiteral("Green apples"));
    click(form, "btnOK");
    EXPECT_FALSE(form->isVisible());
    // Only the last OK stores, with every mended field.
    EXPECT_EQ(stored(QStringLiteral("select itemname, dept, store, qtytobuy, itemnamedetail from "
                                    "shoppinglists where id = 2")),
              (Rows{{"Green apples", "Fruit", "Joe's #2", "1", QString(50, QLatin1Char('z'))}}));
}

TEST_P(ItemFormsTest, TypingAnotherItemsNameSwitchesTheFormToThatItem) {
    open();
    ASSERT_TRUE(grid().editForm().LoadItemForEdit(1)); // Milk
    frmEditDialog* form = editForm();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form; }, 5000));
    type(form, "cmbItemName", QStringLiteral("BREAD"));
    // Leaving the name box checks the name.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The name is matched without regard to letter case: BREAD finds Bread, ID 3. Its stored
    // spelling and store replace what the form showed.
    EXPECT_EQ(text(form, "ID"), QStringLiteral("3"));
    EXPECT_EQ(text(form, "cmbItemName"), QStringLiteral("Bread"));
    EXPECT_EQ(text(form, "cmbStore"), QStringLiteral("Trader Joe's"));
    EXPECT_TRUE(form->isVisible());
    // Milk was not changed.
    EXPECT_EQ(stored(QStringLiteral("select itemname from shoppinglists where id = 1")),
              Rows{{"Milk"}});
}

TEST_P(ItemFormsTest, AnItemThatIsGoneIsReportedInsteadOfSavedInSilence) {
    open();
    // An ID not in the table loads nothing: it returns false, shows one message and leaves the
    // form hidden.
    EXPECT_FALSE(grid().editForm().LoadItemForEdit(99));
    EXPECT_EQ(messages(), QStringList{"Record does not exist."});
    EXPECT_FALSE(editForm()->isVisible());

    fake.clear();
    ASSERT_TRUE(grid().editForm().LoadItemForEdit(6));
    // The row is deleted while the form is open, so OK finds it gone and writes nothing back.
    folder.query(database, QStringLiteral("delete from shoppinglists where id = 6"));
    type(editForm(), "txtQtyToBuy", QStringLiteral("9"));
    click(editForm(), "btnOK");
    EXPECT_EQ(messages(),
              QStringList{"This item no longer exists: it was deleted while the form was open. "
                          "Your changes were not saved."});
    EXPECT_FALSE(editForm()->isVisible());
    // A count of 0 shows that the save did not put the row back.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists where id = 6")),
              Rows{{"0"}});
}

// The edit form is not closed over typed changes: closing the grid editor asks.
TEST_P(ItemFormsTest, ClosingTheGridEditorKeepsTheEditFormsTypedChanges) {
    open();
    ASSERT_TRUE(grid().editForm().LoadItemForEdit(1)); // Milk
    QPointer<frmEditDialog> form = editForm();
    type(form, "txtQtyToBuy", QStringLiteral("7"));
    // Cancel answers the question and stops the close: close() returns false, and the form keeps
    // its typed 7.
    fake.answer(platform::MessageAnswer::Cancel);
    EXPECT_FALSE(grid().close());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("The item open in the Edit Item form has changes "
                                            "that are not saved. Save them before the grid "
                                            "editor closes?"));
    // The question offers Yes, No and Cancel.
    EXPECT_EQ(fake.messages()[0].buttons, platform::MessageButtons::YesNoCancel);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(text(form, "txtQtyToBuy"), QStringLiteral("7"));

    // Yes saves the form's change first, and then the window closes.
    fake.answer(platform::MessageAnswer::Yes);
    EXPECT_TRUE(grid().close());
    EXPECT_EQ(stored(QStringLiteral("select qtytobuy from shoppinglists where id = 1")),
              Rows{{"7"}});
}

TEST_P(ItemFormsTest, ClosingTheGridEditorDropsTheEditFormsChangesOnlyWhenTheUserSaysSo) {
    open();
    ASSERT_TRUE(grid().editForm().LoadItemForEdit(1)); // Milk
    QPointer<EditGrid> window = &grid();
    type(editForm(), "cmbStore", QStringLiteral("Aldi"));
    // No drops the typed store: the window closes, and Milk's store stays Kroger.
    fake.answer(platform::MessageAnswer::No);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(stored(QStringLiteral("select store from shoppinglists where id = 1")),
              Rows{{"Kroger"}});
}

TEST_P(ItemFormsTest, AnUnchangedEditFormClosesWithTheGridEditorWithoutAWord) {
    open();
    ASSERT_TRUE(grid().editForm().LoadItemForEdit(1)); // Milk
    // A field typed back to what it was is no change.
    type(editForm(), "txtQtyToBuy", QStringLiteral("2"));
    // fake.clear() empties the recorded messages, so the check below counts only what close()
    // shows.
    fake.clear();
    EXPECT_TRUE(grid().close());
    EXPECT_TRUE(messages().isEmpty());
}

// Each TEST_P above runs once per engine, with instance names from DbEngineName.
INSTANTIATE_TEST_SUITE_P(Engines, ItemFormsTest,
                         ::testing::Values(DbEngine::File, DbEngine::Server), DbEngineName());

} // namespace
