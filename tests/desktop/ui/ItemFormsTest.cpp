#include "tests/desktop/ui/GridFixture.h"

#include "desktop/data/ItemId.h"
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

class ItemFormsTest : public GridFixture {
  protected:
    // Runs the Add action on an empty add box; fill then sets the form's fields and presses
    // a button.
    void addThroughForm(const QString& typed, std::function<void(frmAddNewItem&)> fill) {
        addBox()->setText(typed);
        onAddForm(std::move(fill));
        QTest::mouseClick(child<QPushButton>("btnAdd"), Qt::LeftButton);
    }
    template <class Widget> static Widget* field(QWidget* form, const char* name) {
        auto* found = form->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QString text(QWidget* form, const char* name) {
        QWidget* found = form->findChild<QWidget*>(QString::fromLatin1(name));
        if (auto* combo = qobject_cast<QComboBox*>(found))
            return combo->currentText();
        if (auto* notes = qobject_cast<QPlainTextEdit*>(found))
            return notes->toPlainText();
        if (auto* box = qobject_cast<QLineEdit*>(found))
            return box->text();
        ADD_FAILURE() << name;
        return {};
    }
    Rows storedItem(const QString& name) const {
        return stored(QStringLiteral("select id, qtytobuy, store, dept, deptorder, price, "
                                     "unitofpurchase, coupon, itemnamedetail from shoppinglists "
                                     "where itemname = ?"),
                      {name});
    }
    void doubleClickRow(int row) {
        QTableView* view = gridView();
        const QRect cell = view->visualRect(view->model()->index(row, GridModel::QuantityColumn));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

TEST_F(ItemFormsTest, TheAddFormStoresANewItemWithTheNextIdAndTheDepartmentsOrder) {
    open();
    // A gap in the IDs is not filled: the new ID is the highest plus 1.
    folder.query(database, QStringLiteral("update shoppinglists set id = 40 where id = 7"));
    addThroughForm(QStringLiteral("Yogurt"), [&](frmAddNewItem& form) {
        EXPECT_EQ(text(&form, "txtQtyToBuy"), QStringLiteral("1"));
        QLineEdit* store = field<QComboBox>(&form, "cmbStore")->lineEdit();
        store->clear();
        store->setFocus();
        QTest::keyClicks(store, QStringLiteral("Kro'ger"));
        EXPECT_EQ(store->text(), QStringLiteral("Kroger")); // the quote goes at once
        setAddFormText(form, "cmbDept", QStringLiteral("dairy"));
        setAddFormText(form, "txtPrice", QStringLiteral("$1.20"));
        setAddFormText(form, "cmbUnitOfPurchase", QStringLiteral("cup"));
        field<QCheckBox>(&form, "Coupon")->setChecked(true);
        auto* notes = field<QPlainTextEdit>(&form, "txtItemDetail");
        notes->setFocus();
        QTest::keyClicks(notes, QString(45, QLatin1Char('n')) + QStringLiteral("*1234567890"));
        EXPECT_EQ(notes->toPlainText(), QString(45, QLatin1Char('n')) + QStringLiteral("12345"));
        click(&form, "btnOK");
    });
    EXPECT_EQ(storedItem(QStringLiteral("Yogurt")),
              (Rows{{"41", "1", "Kroger", "dairy", "3", "1.2", "cup", "1",
                     QString(45, QLatin1Char('n')) + QStringLiteral("12345")}}));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(shownColumn(GridModel::ItemColumn).contains(QStringLiteral("Yogurt")));

    // The first item of a new department has no place in the walk yet.
    addThroughForm(QStringLiteral("Ice"), [&](frmAddNewItem& form) {
        setAddFormText(form, "cmbDept", QStringLiteral("Frozen"));
        setAddFormText(form, "txtPrice", QString());
        field<QCheckBox>(&form, "Coupon")->setChecked(false);
        click(&form, "btnOK");
    });
    // The store and unit typed last time are kept.
    EXPECT_EQ(storedItem(QStringLiteral("Ice")),
              (Rows{{"42", "1", "Kroger", "Frozen", "-1", "0", "cup", "0",
                     QString(45, QLatin1Char('n')) + QStringLiteral("12345")}}));
}

TEST_F(ItemFormsTest, TheAddFormRefusesWhatItCannotStore) {
    open();
    addThroughForm(QString(), [&](frmAddNewItem& form) { click(&form, "btnOK"); });
    addThroughForm(QStringLiteral("Figs"), [&](frmAddNewItem& form) {
        setAddFormText(form, "cmbStore", QString());
        click(&form, "btnOK");
    });
    EXPECT_EQ(messages(),
              (QStringList{"Itemname cannot be empty.  ",
                           "You must assign this item to an existing or new store.  "}));
    EXPECT_EQ(fake.messages()[0].caption, QStringLiteral("Basketeer"));

    // A quantity or price that is no number: the form stays open to be mended.
    fake.clear();
    addThroughForm(QStringLiteral("Figs"), [&](frmAddNewItem& form) {
        setAddFormText(form, "cmbStore", QStringLiteral("Aldi"));
        setAddFormText(form, "txtQtyToBuy", QStringLiteral("two"));
        click(&form, "btnOK");
        EXPECT_TRUE(form.isVisible());
        setAddFormText(form, "txtQtyToBuy", QStringLiteral("2"));
        setAddFormText(form, "txtPrice", QStringLiteral("cheap"));
        click(&form, "btnOK");
        EXPECT_TRUE(form.isVisible());
        click(&form, "btnCancel");
    });
    EXPECT_EQ(messages(), (QStringList{"The quantity must be a whole number from 0 to 32767.",
                                       "The price must be a number, such as 2.49 or $2.49."}));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists")), Rows{{"7"}});
}

TEST_F(ItemFormsTest, NoNewItemOnceTheIdsReach32767AndTheFirstItemGetsId1) {
    open({PcItem::named(32767, QStringLiteral("Last"), 0)});
    fake.clear();
    addThroughForm(QStringLiteral("One more"), [&](frmAddNewItem& form) {
        setAddFormText(form, "cmbStore", QStringLiteral("Aldi"));
        click(&form, "btnOK");
        click(&form, "btnCancel");
    });
    EXPECT_EQ(messages(), QStringList{ItemId::kLimitMessage});
    EXPECT_EQ(stored(QStringLiteral("select id from shoppinglists")), Rows{{"32767"}});

    folder.query(database, QStringLiteral("delete from shoppinglists"));
    addThroughForm(QStringLiteral("First"), [&](frmAddNewItem& form) { click(&form, "btnOK"); });
    EXPECT_EQ(stored(QStringLiteral("select id, itemname from shoppinglists")),
              (Rows{{"1", "First"}}));
}

TEST_F(ItemFormsTest, AddAnotherStoresTheItemAndShowsTheFormAgainForTheNext) {
    open();
    clickTab(QStringLiteral("Trader Joe's"));
    QStringList namesShown;
    addThroughForm(QStringLiteral("Limes"), [&](frmAddNewItem& form) {
        namesShown.append(text(&form, "txtItemName"));
        setAddFormText(form, "cmbDept", QStringLiteral("Produce"));
        setAddFormText(form, "txtQtyToBuy", QStringLiteral("4"));
        // The form comes back with every field but the name kept; an empty name is refused and
        // the form comes back once more.
        onAddForm([&](frmAddNewItem& again) {
            namesShown.append(text(&again, "txtItemName"));
            EXPECT_EQ(text(&again, "cmbDept"), QStringLiteral("Produce"));
            EXPECT_EQ(text(&again, "txtQtyToBuy"), QStringLiteral("4"));
            EXPECT_EQ(text(&again, "cmbStore"), QStringLiteral("Trader Joe's"));
            onAddForm([&](frmAddNewItem& third) {
                namesShown.append(text(&third, "txtItemName"));
                setAddFormText(third, "txtItemName", QStringLiteral("Lemons"));
                click(&third, "btnOK");
            });
            click(&again, "btnAddAnother");
        });
        click(&form, "btnAddAnother");
    });
    EXPECT_EQ(namesShown, (QStringList{"Limes", "", ""}));
    EXPECT_EQ(messages(), QStringList{"Itemname cannot be empty.  "});
    EXPECT_EQ(stored(QStringLiteral("select itemname, qtytobuy, store, deptorder from "
                                    "shoppinglists where id > 7 order by id")),
              (Rows{{"Limes", "4", "Trader Joe's", "1"}, {"Lemons", "4", "Trader Joe's", "1"}}));
}

TEST_F(ItemFormsTest, DoubleClickingARowEditsItsItem) {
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
    EXPECT_EQ(shown, (QStringList{"Milk", "2", "Kroger", "3.5", "gal", "2% fat", "Dairy", "1"}));
    EXPECT_FALSE(field<QCheckBox>(form, "Coupon")->isChecked());
    EXPECT_EQ(addBox()->text(), QString());

    // A price with the currency sign is its amount; a changed department keeps the old place
    // in the walk; a quote typed into the store stays.
    field<QLineEdit>(form, "txtPrice")->setText(QStringLiteral("$2.25"));
    field<QComboBox>(form, "cmbStore")->setEditText(QStringLiteral("Joe's"));
    field<QComboBox>(form, "cmbDept")->setEditText(QStringLiteral("Drinks #1"));
    field<QLineEdit>(form, "txtQtyToBuy")->setText(QStringLiteral("6"));
    field<QCheckBox>(form, "Coupon")->setChecked(true);
    click(form, "btnOK");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(stored(QStringLiteral("select qtytobuy, price, store, dept, deptorder, coupon from "
                                    "shoppinglists where id = 1")),
              (Rows{{"6", "2.25", "Joe's", "Drinks #1", "3", "1"}}));
    reactivate();
    EXPECT_TRUE(
        shownRows().contains(QStringList{"6", "gal", "Milk", "$13.50", "Joe's", "Drinks #1"}));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ItemFormsTest, TheButtonInTheItemCellEditsTheItemToo) {
    open();
    QTableView* view = gridView();
    const QModelIndex bread = view->model()->index(2, GridModel::ItemColumn);
    view->setCurrentIndex(bread);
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

TEST_F(ItemFormsTest, TheEditFormsTypingRules) {
    open();
    ASSERT_TRUE(grid().editForm().LoadItemForEdit(2)); // apples, coupon 1
    frmEditDialog* form = editForm();
    EXPECT_TRUE(field<QCheckBox>(form, "Coupon")->isChecked());
    QLineEdit* name = field<QComboBox>(form, "cmbItemName")->lineEdit();
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Green 'apples'"));
    EXPECT_EQ(name->text(), QStringLiteral("Green apples"));
    QLineEdit* dept = field<QComboBox>(form, "cmbDept")->lineEdit();
    dept->setFocus();
    dept->selectAll();
    QTest::keyClicks(dept, QStringLiteral("Fruit*"));
    EXPECT_EQ(dept->text(), QStringLiteral("Fruit"));
    auto* notes = field<QPlainTextEdit>(form, "txtItemDetail");
    notes->setFocus();
    QTest::keyClicks(notes, QString(60, QLatin1Char('z')));
    EXPECT_EQ(notes->toPlainText().size(), 50);
    field<QLineEdit>(form, "txtQtyToBuy")->setText(QStringLiteral("1.5"));
    click(form, "btnOK");
    EXPECT_EQ(messages(), QStringList{"The quantity must be a whole number from 0 to 32767."});
    EXPECT_TRUE(form->isVisible());
    field<QLineEdit>(form, "txtQtyToBuy")->setText(QStringLiteral("1"));
    click(form, "btnOK");
    EXPECT_EQ(stored(QStringLiteral("select itemname, dept, qtytobuy, itemnamedetail from "
                                    "shoppinglists where id = 2")),
              (Rows{{"Green apples", "Fruit", "1", QString(50, QLatin1Char('z'))}}));
}

TEST_F(ItemFormsTest, TypingAnotherItemsNameSwitchesTheFormToThatItem) {
    open();
    ASSERT_TRUE(grid().editForm().LoadItemForEdit(1)); // Milk
    frmEditDialog* form = editForm();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form; }, 5000));
    QLineEdit* name = field<QComboBox>(form, "cmbItemName")->lineEdit();
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("BREAD"));
    // Leaving the name box checks the name.
    field<QLineEdit>(form, "txtQtyToBuy")->setFocus();
    EXPECT_EQ(text(form, "ID"), QStringLiteral("3"));
    EXPECT_EQ(text(form, "cmbItemName"), QStringLiteral("Bread"));
    EXPECT_EQ(text(form, "cmbStore"), QStringLiteral("Trader Joe's"));
    EXPECT_TRUE(form->isVisible());
    // Milk was not changed.
    EXPECT_EQ(stored(QStringLiteral("select itemname from shoppinglists where id = 1")),
              Rows{{"Milk"}});
}

TEST_F(ItemFormsTest, AnItemThatIsGoneIsReportedInsteadOfSavedInSilence) {
    open();
    EXPECT_FALSE(grid().editForm().LoadItemForEdit(99));
    EXPECT_EQ(messages(), QStringList{"Record does not exist."});
    EXPECT_FALSE(editForm()->isVisible());

    fake.clear();
    ASSERT_TRUE(grid().editForm().LoadItemForEdit(6));
    folder.query(database, QStringLiteral("delete from shoppinglists where id = 6"));
    field<QLineEdit>(editForm(), "txtQtyToBuy")->setText(QStringLiteral("9"));
    click(editForm(), "btnOK");
    EXPECT_EQ(messages(), QStringList{frmEditDialog::kItemGone});
    EXPECT_FALSE(editForm()->isVisible());
    EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists where id = 6")),
              Rows{{"0"}});
}

} // namespace
