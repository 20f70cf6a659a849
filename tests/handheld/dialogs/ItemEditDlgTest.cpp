/*
 * Exercises the item editor through ItemEditFlows as a user would. It runs against a real
 * shopping-list database on a temporary device, with fake services that record message boxes,
 * keyboard calls and the wait cursor. A test stores rows and then calls add() or edit().
 * withEditor arms a zero-delay timer that fires inside the flow's modal loop, wraps the dialog in
 * Editor for the test's user lambda, and rejects the dialog if it is still open afterwards. After
 * the flow returns, tests compare the Outcome flags, the recorded messages and the table read back
 * by rows(). Several tests write to the file mid-edit to act as the sync service.
 */
#include "handheld/app/CShopApp.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CItemEditDlg.h"
#include "handheld/dialogs/ItemEditFlows.h"
#include "handheld/dialogs/ItemEditRules.h"
#include "platform/db/Connection.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDevice.h"
#include "tests/support/UserTyping.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using Outcome = ItemEditFlows::Outcome;
using namespace ItemEditRules;

namespace {

// One ShoppingLists row as store() writes it. The defaults describe one package of a Dairy item at
// Safeway, with department order 1, no notes, no price and no coupon.
struct StoredItem {
    long id;
    QString name;
    int quantity = 1;
    QString dept = QStringLiteral("Dairy");
    int deptOrder = 1;
    QString store = QStringLiteral("Safeway");
    QString unit = QStringLiteral("pkg");
    QString notes;
    double price = 0;
    int coupon = 0;
};

// What the editor says, written out here: a wrong or empty text in the product fails.
namespace said {
const QString noDepartment = QStringLiteral("Please specify a department.");
const QString noName = QStringLiteral("Please name this item, or press cancel.");
const QString noApostrophes = QStringLiteral(
    "Sorry, quotation marks are not allowed.  Please check the fields and remove quotation marks.");
const QString quantityOutOfRange = QStringLiteral("Please enter a whole number between 0 and 999.");
const QString priceOutOfRange = QStringLiteral("Please enter a price between 0 and 9999999.");
const QString couldNotOpen = QStringLiteral("Could not open database");
// Takes the field's limit; the cases below use 30 for the name, 15 for the department, 20 for the
// store and 50 for the notes.
QString tooLong(int limit) {
    return QStringLiteral("Please enter no more than %1 characters.").arg(limit);
}
QString newDepartment(const QString& dept) {
    return "'" + dept +
           "' is a new department.  Use 'Arrange Departments' on the Tools Menu to set the proper "
           "order in the store.  For now, I'm putting this department at the top of the list.";
}
} // namespace said

// Columns are listed in the order rows() joins them. They are sorted by ID, so value(3) is the
// fourth row, where a new item with ID 4 lands.
const QString kRowsQuery =
    QStringLiteral("SELECT ID, ItemName, QtyToBuy, Dept, DeptOrder, Store, UnitOfPurchase, "
                   "ItemNameDetail, Price, Coupon FROM ShoppingLists ORDER BY ID, ItemName");

// The item editor as the user sees it: fields found by their ids, typed into and clicked.
class Editor {
  public:
    explicit Editor(CItemEditDlg& dialog) : dialog(dialog) {}

    // Widgets are looked up by their object names, the numeric ids used throughout. For example,
    // 1029 is the name box and 1025 the department.
    QComboBox* box(const char* id) const {
        return dialog.findChild<QComboBox*>(QString::fromLatin1(id));
    }
    QWidget* field(const char* id) const {
        QWidget* widget = dialog.findChild<QWidget*>(QString::fromLatin1(id));
        // A combo box yields its edit part, so text() treats a box and its line edit as one field.
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            return combo->lineEdit();
        return widget;
    }
    QString text(const char* id) const {
        QWidget* widget = field(id);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            return edit->text();
        if (auto* notes = qobject_cast<QPlainTextEdit*>(widget))
            return notes->toPlainText();
        // Fails the test but still returns an empty string, so the caller's own comparison goes
        // on.
        ADD_FAILURE() << "no text field " << id;
        return {};
    }
    bool coupon() const {
        // 1084 is the coupon check box.
        return dialog.findChild<QAbstractButton*>(QStringLiteral("1084"))->isChecked();
    }
    // Replaces what the field holds by typing, the keys going where a user's go.
    void type(const char* id, const QString& text) const {
        user_typing::replace(dialog.findChild<QWidget*>(QString::fromLatin1(id)), text);
        // Stops the test at once if the field does not hold exactly what was typed.
        ASSERT_EQ(this->text(id), text) << id;
    }
    // A key pressed while the field has the focus.
    void press(const char* id, Qt::Key key) const {
        QTest::keyClick(
            user_typing::tapToFocus(dialog.findChild<QWidget*>(QString::fromLatin1(id))), key);
    }
    void click(const char* id) const {
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(QString::fromLatin1(id)),
                          Qt::LeftButton);
    }
    // Buttons "1" and "2" are OK and Cancel.
    void ok() const { click("1"); }
    void cancel() const { click("2"); }
    QStringList entries(const char* id) const {
        QStringList texts;
        for (int i = 0; i < box(id)->count(); ++i)
            texts.append(box(id)->itemText(i));
        return texts;
    }
    void dropDownAndClose(const char* id) const {
        // The first drop-down is what fills the editor's lists, and Escape closes the popup
        // without choosing an entry.
        box(id)->showPopup();
        QTest::keyClick(box(id)->view(), Qt::Key_Escape);
    }
    // Drops the name list down and taps the entry at that position.
    void choose(int entry) const {
        QComboBox* names = box("1029");
        // The popup is shown before counting, since the lists may still be empty until the first
        // drop-down fills them.
        names->showPopup();
        ASSERT_LT(entry, names->count());
        QAbstractItemView* list = names->view();
        const QModelIndex index = list->model()->index(entry, 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        // Clicking an entry closes the popup, so a list that is still visible means the choice was
        // not taken.
        ASSERT_FALSE(list->isVisible());
    }
    // True when the field (or the edit part of its box) has the focus.
    bool hasFocus(const char* id) const {
        const QWidget* widget = dialog.findChild<QWidget*>(QString::fromLatin1(id));
        const QWidget* focus = dialog.focusWidget();
        // isAncestorOf also covers focus on the line edit inside a combo box.
        return focus && (focus == widget || widget->isAncestorOf(focus));
    }
    bool isOpen() const { return dialog.isVisible(); }

    CItemEditDlg& dialog;
};

// A device with a shopping list database, the recording services and the application object.
class ItemEditTest : public ::testing::Test {
  protected:
    // device_ and fake_ are declared before app_, so both exist when the application object is
    // built from them.
    ItemEditTest() : app_(fake_.services(), device_.device(), {}) {}

    void store(const QList<StoredItem>& items) {
        QList<QList<db::Value>> rows;
        for (const StoredItem& item : items)
            rows.append({std::int64_t(item.id), item.name, item.quantity, item.dept, item.deptOrder,
                         item.store, item.unit, item.notes, item.price, item.coupon});
        // storeRows receives the table's creation statements together with the rows to write.
        device_.storeRows(
            ShoppingListTable::kDatabasePath, ShoppingListTable::newDatabaseStatements(),
            QStringLiteral("ShoppingLists"),
            {QStringLiteral("ID"), QStringLiteral("ItemName"), QStringLiteral("QtyToBuy"),
             QStringLiteral("Dept"), QStringLiteral("DeptOrder"), QStringLiteral("Store"),
             QStringLiteral("UnitOfPurchase"), QStringLiteral("ItemNameDetail"),
             QStringLiteral("Price"), QStringLiteral("Coupon")},
            rows);
    }
    // Every row of the table, its values joined by "|", in ID order.
    QStringList rows() const {
        QStringList joined;
        // Each value comes back as a string, so numbers appear as the database formats them, for
        // example 3.49 or 0.
        for (const QStringList& row : device_.query(ShoppingListTable::kDatabasePath, kRowsQuery))
            joined.append(row.join(QLatin1Char('|')));
        return joined;
    }
    QStringList column(const QString& sql) const {
        QStringList values;
        for (const QStringList& row : device_.query(ShoppingListTable::kDatabasePath, sql))
            values.append(row.value(0));
        return values;
    }

    // Runs a flow; the user acts on the editor while it is open, and an editor still open
    // afterwards is cancelled and noted.
    Outcome withEditor(const std::function<Outcome()>& flow,
                       const std::function<void(Editor&)>& user) {
        bool shown = false;
        QTimer timer;
        timer.setSingleShot(true);
        // A zero-delay timer fires only once the event loop runs, which during the flow means
        // inside the editor's modal loop. If no CItemEditDlg is active then, the user lambda never
        // runs and shown stays false.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<CItemEditDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            Editor editor(*dialog);
            user(editor);
            // A lambda that neither confirms nor cancels, or whose OK was refused, leaves the
            // dialog visible. Rejecting it lets flow() return, and editorLeftOpen_ records that
            // this happened.
            if (dialog->isVisible()) {
                editorLeftOpen_ = true;
                dialog->reject();
            }
        });
        timer.start(0);
        const Outcome outcome = flow();
        EXPECT_TRUE(shown) << "the editor was not shown";
        return outcome;
    }
    Outcome add(const QString& name, const std::function<void(Editor&)>& user,
                ItemEditFlows::WindowState state = {}) {
        // The window state carries the window's department and store filters, which a new item
        // starts from.
        return withEditor([&] { return ItemEditFlows::AddItem(app_, name, state); }, user);
    }
    // The item with this ID as the list shows it, read before the editor opens.
    ShownItem shown(long id) const {
        // Reads the name and store as the list would show them. A missing row gives empty strings,
        // because value() falls back to defaults.
        const QList<QStringList> row =
            device_.query(ShoppingListTable::kDatabasePath,
                          QStringLiteral("SELECT ItemName, Store FROM ShoppingLists WHERE ID = ?"),
                          {std::int64_t(id)});
        return {std::int64_t(id), row.value(0).value(0), row.value(0).value(1)};
    }
    Outcome edit(long id, const std::function<void(Editor&)>& user) {
        const ShownItem item = shown(id);
        return withEditor([&] { return ItemEditFlows::EditItem(app_, item, {}); }, user);
    }
    // Takes a ShownItem directly, so a test can pass an item whose ID no longer holds that item.
    Outcome edit(const ShownItem& item, const std::function<void(Editor&)>& user) {
        return withEditor([&] { return ItemEditFlows::EditItem(app_, item, {}); }, user);
    }

    TempDevice device_;
    FakeServices fake_;
    CShopApp app_;
    bool editorLeftOpen_ = false;
};

// Three rows: Milk with quantity 0, Eggs at Costco with a coupon, and Bread, the only Bakery item,
// at department order 4.
const QList<StoredItem> kGroceries{
    {1, QStringLiteral("Milk"), 0, QStringLiteral("Dairy"), 1, QStringLiteral("Safeway"),
     QStringLiteral("gallon"), QStringLiteral("2%"), 3.49, 0},
    {2, QStringLiteral("Eggs"), 2, QStringLiteral("Dairy"), 1, QStringLiteral("Costco"),
     QStringLiteral("dozen"), QStringLiteral("large"), 2.99, 1},
    {3, QStringLiteral("Bread"), 1, QStringLiteral("Bakery"), 4, QStringLiteral("Safeway"),
     QStringLiteral("loaf"), QString(), 0, 0},
};

} // namespace

TEST_F(ItemEditTest, NewItemStartsFromTheWindowsFiltersAndTakesTheDepartmentsPlace) {
    store(kGroceries);
    const auto user = [this](Editor& editor) {
        EXPECT_EQ(editor.text("1029"), QString());
        // The department and store start from the filters given to add(), Bakery and Costco, while
        // the quantity starts at 1 and the unit at pkg.
        EXPECT_EQ(editor.text("1025"), QStringLiteral("Bakery"));
        EXPECT_EQ(editor.text("1018"), QStringLiteral("1"));
        EXPECT_EQ(editor.text("1023"), QStringLiteral("Costco"));
        EXPECT_EQ(editor.text("1021"), QStringLiteral("pkg"));
        EXPECT_EQ(editor.text("1034"), QString());
        EXPECT_FALSE(editor.coupon());
        EXPECT_TRUE(editor.hasFocus("1029"));
        // the lists wait for their first drop-down
        EXPECT_FALSE(editor.dialog.ListsFilled());
        EXPECT_EQ(editor.box("1029")->count(), 0);
        // Opening the editor raises the keyboard once; the false for closing is checked after the
        // flow returns.
        EXPECT_EQ(fake_.keyboard(), QList<bool>{true});
        // the spin arrows step the quantity within 0 to 999
        const struct {
            const char* start;
            const char* arrow;
            const char* result;
        } steps[] = {{"1", "1017Up", "2"},
                     {"0", "1017Down", "0"},
                     {"999", "1017Up", "999"},
                     {"", "1017Up", "1"},
                     {"7", "1017Down", "6"}};
        for (const auto& step : steps) {
            editor.type("1018", QString::fromLatin1(step.start));
            editor.click(step.arrow);
            EXPECT_EQ(editor.text("1018"), QString::fromLatin1(step.result)) << step.start;
        }
        editor.type("1029", QStringLiteral("Bagels"));
        editor.type("1071", QStringLiteral("4.25"));
        editor.ok();
    };
    const Outcome outcome =
        add(QString(), user, {QStringLiteral("Bakery"), QStringLiteral("Costco"), nullptr});
    EXPECT_FALSE(editorLeftOpen_);
    EXPECT_EQ(fake_.keyboard(), (QList<bool>{true, false}));
    EXPECT_EQ(fake_.messageTexts(), QStringList());
    EXPECT_TRUE(outcome.saved && outcome.rebuildTabsAndShowNeed && outcome.reloadList);
    EXPECT_EQ(app_.NextFreeId(), 4);
    // Quantity 6 is the 7 - 1 left by the last arrow step, and department order 4 is the place
    // Bakery has from Bread.
    EXPECT_EQ(rows().value(3), QStringLiteral("4|Bagels|6|Bakery|4|Costco|pkg||4.25|0"));
    // Every wait cursor shown during the save has been taken down again.
    EXPECT_EQ(fake_.waitCursorDepth(), 0);
}

TEST_F(ItemEditTest, OkRefusesEachProblemInTurnAndKeepsTheEditorOpen) {
    store(kGroceries);
    struct Case {
        const char* what;
        const char* field;
        QString typed;
        QString message;
        const char* focus;
    };
    const QString apostrophe = QStringLiteral("Joe's");
    // Each case starts from fillValid, so only one field is wrong. The case names the expected
    // message and the field that must receive focus.
    const Case cases[] = {
        {"31-character name", "1029", QString(31, QLatin1Char('n')), said::tooLong(30), "1029"},
        {"16-character department", "1025", QString(16, QLatin1Char('d')), said::tooLong(15),
         "1025"},
        {"quantity 1000", "1018", QStringLiteral("1000"), said::quantityOutOfRange, "1018"},
        {"empty quantity", "1018", QString(), said::quantityOutOfRange, "1018"},
        {"21-character store", "1023", QString(21, QLatin1Char('s')), said::tooLong(20), "1023"},
        {"price too high", "1071", QStringLiteral("10000000"), said::priceOutOfRange, "1071"},
        {"51-character notes", "1034", QString(51, QLatin1Char('x')), said::tooLong(50), "1034"},
        {"empty department", "1025", QString(), said::noDepartment, "1025"},
        {"apostrophe in name", "1029", apostrophe, said::noApostrophes, "1029"},
        {"apostrophe in department", "1025", apostrophe, said::noApostrophes, "1025"},
        {"apostrophe in store", "1023", apostrophe, said::noApostrophes, "1023"},
        {"apostrophe in unit", "1021", apostrophe, said::noApostrophes, "1021"},
        {"apostrophe in notes", "1034", apostrophe, said::noApostrophes, "1034"},
    };
    const Outcome outcome = add(QString(), [&](Editor& editor) {
        // with both empty the department is asked for first, then the name
        editor.type("1025", QString());
        editor.ok();
        editor.type("1025", QStringLiteral("Deli"));
        editor.ok();
        EXPECT_EQ(fake_.messageTexts(), (QStringList{said::noDepartment, said::noName}));
        EXPECT_TRUE(editor.hasFocus("1029"));

        const auto fillValid = [&editor] {
            editor.type("1029", QStringLiteral("Ham"));
            editor.type("1025", QStringLiteral("Deli"));
            editor.type("1018", QStringLiteral("2"));
            editor.type("1023", QStringLiteral("Safeway"));
            editor.type("1021", QStringLiteral("lb"));
            editor.type("1071", QStringLiteral("5"));
            editor.type("1034", QStringLiteral("sliced"));
        };
        for (const Case& c : cases) {
            fillValid();
            // Messages are cleared before each case, so exactly one refusal is expected per case.
            fake_.clear();
            editor.type(c.field, c.typed);
            editor.ok();
            EXPECT_EQ(fake_.messageTexts(), QStringList{c.message}) << c.what;
            EXPECT_TRUE(editor.isOpen()) << c.what;
            EXPECT_TRUE(editor.hasFocus(c.focus)) << c.what;
        }
        EXPECT_EQ(fake_.messages().value(0).caption, QStringLiteral("Basketeer"));
        editor.cancel();
    });
    EXPECT_FALSE(editorLeftOpen_);
    EXPECT_FALSE(outcome.saved || outcome.reloadList || outcome.rebuildTabsAndShowNeed);
    EXPECT_EQ(rows().size(), 3);
    // The last keyboard call hides the keyboard as the editor closes.
    EXPECT_EQ(fake_.keyboard().value(fake_.keyboard().size() - 1), false);
}

TEST_F(ItemEditTest, DoubleQuotesAreStoredAsTyped) {
    store(kGroceries);
    add(QString(), [](Editor& editor) {
        editor.type("1029", QStringLiteral("12\" Pizza"));
        editor.type("1025", QStringLiteral("Dairy"));
        editor.type("1034", QStringLiteral("the \"thin\" one"));
        editor.type("1021", QStringLiteral("box\""));
        editor.ok();
    });
    EXPECT_FALSE(editorLeftOpen_);
    // Double quotes pass the checks and are stored unchanged. The store is empty because no store
    // filter was passed.
    EXPECT_EQ(rows().value(3),
              QStringLiteral("4|12\" Pizza|1|Dairy|1||box\"|the \"thin\" one|0|0"));
}

TEST_F(ItemEditTest, ANewItemTakesItsDepartmentsPlaceInItsOwnStoreFirst) {
    // Safeway walks Dairy late, Costco first; only Safeway has a bakery.
    const QList<StoredItem> twoWalks{
        {1, QStringLiteral("Milk"), 1, QStringLiteral("Dairy"), 3, QStringLiteral("Safeway"),
         QStringLiteral("pkg"), QString(), 0, 0},
        {2, QStringLiteral("Bread"), 1, QStringLiteral("Bakery"), 4, QStringLiteral("Safeway"),
         QStringLiteral("pkg"), QString(), 0, 0},
        {3, QStringLiteral("Cheese"), 1, QStringLiteral("Dairy"), 0, QStringLiteral("Costco"),
         QStringLiteral("pkg"), QString(), 0, 0},
    };
    // The cases cover three lookups. Yogurt takes Dairy's order 0 from Costco's own Cheese rather
    // than Safeway's 3. Rolls finds no Bakery at Costco and takes Safeway's 4. Asian exists
    // nowhere, so it gets -1 and the new-department message.
    const struct {
        const char* name;
        const char* dept;
        QString row;
        QStringList messages;
    } cases[] = {
        {"Yogurt", "Dairy", "4|Yogurt|1|Dairy|0|Costco|pkg||0|0", {}},
        {"Rolls", "Bakery", "4|Rolls|1|Bakery|4|Costco|pkg||0|0", {}},
        {"Tofu",
         "Asian",
         "4|Tofu|1|Asian|-1|Costco|pkg||0|0",
         {said::newDepartment(QStringLiteral("Asian"))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is stored afresh and the file deleted after each round, so every case adds ID
        // 4 to the same three rows.
        store(twoWalks);
        fake_.clear();
        add(QString(), [&](Editor& editor) {
            editor.type("1029", QString::fromUtf8(c.name));
            editor.type("1025", QString::fromUtf8(c.dept));
            editor.type("1023", QStringLiteral("Costco"));
            editor.ok();
        });
        EXPECT_EQ(rows().value(3), c.row);
        EXPECT_EQ(fake_.messageTexts(), c.messages);
        QFile::remove(device_.path(ShoppingListTable::kDatabasePath));
    }
}

TEST_F(ItemEditTest, AddingToANewDepartmentSaysSoOnceAndPutsItFirst) {
    store(kGroceries);
    add(QString(), [](Editor& editor) {
        editor.type("1029", QStringLiteral("Tofu"));
        editor.type("1025", QStringLiteral("Asian"));
        // Enter in a field is OK
        editor.press("1025", Qt::Key_Return);
    });
    EXPECT_EQ(fake_.messageTexts(), QStringList{said::newDepartment(QStringLiteral("Asian"))});
    EXPECT_EQ(fake_.messages().value(0).caption, QStringLiteral("Basketeer"));
    EXPECT_EQ(rows().value(3), QStringLiteral("4|Tofu|1|Asian|-1||pkg||0|0"));
}

TEST_F(ItemEditTest, EditingKeepsTheDepartmentsPlaceConsistent) {
    struct Case {
        const char* what;
        QString dept;
        bool message;
        QString row;
    };
    // Bread is Bakery's only item. With Bread itself excluded, Bakery looks new, so Bread keeps
    // its order 4 and the message appears. Dairy takes order 1 from Milk and Eggs with no message.
    // Deli is new, gets the message and keeps 4.
    const Case cases[] = {
        // the other rows are looked up without the item itself
        {"the only item of its department, unchanged", QStringLiteral("Bakery"), true,
         QStringLiteral("3|Bread|1|Bakery|4|Safeway|loaf||0|0")},
        {"moved to a department with a place", QStringLiteral("Dairy"), false,
         QStringLiteral("3|Bread|1|Dairy|1|Safeway|loaf||0|0")},
        {"moved to a new department", QStringLiteral("Deli"), true,
         QStringLiteral("3|Bread|1|Deli|4|Safeway|loaf||0|0")},
    };
    for (const Case& c : cases) {
        store(kGroceries);
        fake_.clear();
        const Outcome outcome = edit(3, [&](Editor& editor) {
            EXPECT_EQ(editor.text("1029"), QStringLiteral("Bread"));
            EXPECT_TRUE(editor.hasFocus("1029"));
            editor.type("1025", c.dept);
            editor.ok();
        });
        EXPECT_TRUE(outcome.saved && outcome.reloadList) << c.what;
        EXPECT_EQ(fake_.messageTexts(),
                  c.message ? QStringList{said::newDepartment(c.dept)} : QStringList())
            << c.what;
        EXPECT_EQ(rows().value(2), c.row) << c.what;
        EXPECT_EQ(rows().size(), 3) << c.what;
        // The file is deleted so the next case stores the three rows again.
        QFile::remove(device_.path(ShoppingListTable::kDatabasePath));
    }
}

// The companion stores what the editor would not take (an apostrophe in a store, a longer
// department, a larger quantity, a negative price): such an item stays editable, and only
// what the user changes is checked.
TEST_F(ItemEditTest, ValuesTheEditorWouldRefuseStayEditableUntilTheUserChangesThem) {
    const StoredItem fromCompanion{7,
                                   QStringLiteral("Brie"),
                                   5000,
                                   QStringLiteral("Dairy and refrigerated"),
                                   1,
                                   QStringLiteral("Joe's Deli"),
                                   QStringLiteral("pkg"),
                                   QString(),
                                   -2,
                                   0};
    store({fromCompanion});
    // Only the changed unit is checked. The stored apostrophe in the store, the 22-character
    // department, quantity 5000 and price -2 all pass OK untouched.
    const Outcome outcome = edit(7, [&](Editor& editor) {
        EXPECT_EQ(editor.text("1023"), QStringLiteral("Joe's Deli"));
        editor.type("1021", QStringLiteral("Joe's tub"));
        editor.ok();
        EXPECT_EQ(fake_.messageTexts(), QStringList{said::noApostrophes});
        EXPECT_TRUE(editor.hasFocus("1021"));
        editor.type("1021", QStringLiteral("wheel"));
        editor.ok();
    });
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(rows(), QStringList{QStringLiteral(
                          "7|Brie|5000|Dairy and refrigerated|1|Joe's Deli|wheel||-2|0")});

    fake_.clear();
    edit(7, [](Editor& editor) {
        // A changed quantity is checked, so 5001 is refused; cancel then closes the editor without
        // writing.
        editor.type("1018", QStringLiteral("5001"));
        editor.ok();
        editor.cancel();
    });
    EXPECT_EQ(fake_.messageTexts(), QStringList{said::quantityOutOfRange}) << "a changed quantity";
}

TEST_F(ItemEditTest, AStoredNameOpensThatItemAndUpdatesItsRow) {
    store(kGroceries);
    // A name given to add() that matches a stored item opens that item with its values, and OK
    // updates its row rather than adding one.
    const Outcome outcome = add(QStringLiteral("Eggs"), [](Editor& editor) {
        EXPECT_FALSE(editor.dialog.ListsFilled());
        EXPECT_EQ(editor.text("1018"), QStringLiteral("2"));
        EXPECT_EQ(editor.text("1023"), QStringLiteral("Costco"));
        EXPECT_EQ(editor.text("1021"), QStringLiteral("dozen"));
        EXPECT_EQ(editor.text("1071"), QStringLiteral("2.99"));
        EXPECT_EQ(editor.text("1034"), QStringLiteral("large"));
        EXPECT_TRUE(editor.coupon());
        editor.type("1018", QStringLiteral("12"));
        // Clicking 1084 clears the coupon Eggs had, which is stored as 0.
        editor.click("1084");
        editor.ok();
    });
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(fake_.messageTexts(), QStringList());
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("1|Milk|0|Dairy|1|Safeway|gallon|2%|3.49|0"),
                                   QStringLiteral("2|Eggs|12|Dairy|1|Costco|dozen|large|2.99|0"),
                                   QStringLiteral("3|Bread|1|Bakery|4|Safeway|loaf||0|0")}));
}

TEST_F(ItemEditTest, ANewNameFromSnapAddOpensWithTheListsFilledAndTheNameTagged) {
    store(kGroceries);
    add(QStringLiteral("Mango"), [this](Editor& editor) {
        // A name not yet stored fills the lists at once and puts the name into the sorted name
        // list.
        EXPECT_TRUE(editor.dialog.ListsFilled());
        EXPECT_EQ(editor.entries("1029"),
                  (QStringList{QStringLiteral("Bread"), QStringLiteral("Eggs"),
                               QStringLiteral("Mango"), QStringLiteral("Milk")}));
        // The new name's entry carries the ID the item will be stored under.
        EXPECT_EQ(editor.box("1029")->itemData(2).toLongLong(), app_.NextFreeId());
        EXPECT_EQ(editor.entries("1025"),
                  (QStringList{QStringLiteral("Bakery"), QStringLiteral("Dairy")}));
        EXPECT_EQ(editor.entries("1023"),
                  (QStringList{QStringLiteral("Costco"), QStringLiteral("Safeway")}));
        EXPECT_EQ(editor.entries("1021"),
                  (QStringList{QStringLiteral(" "), QStringLiteral("dozen"),
                               QStringLiteral("gallon"), QStringLiteral("loaf")}));
        EXPECT_FALSE(editor.box("1029")->view()->isVisible());
        // Because a name was given, focus starts on the quantity.
        EXPECT_TRUE(editor.hasFocus("1018"));
        // choosing the new name changes nothing
        editor.choose(2);
        EXPECT_EQ(editor.text("1029"), QStringLiteral("Mango"));
        EXPECT_EQ(editor.text("1018"), QStringLiteral("1"));
        // the filters' words for every department and store are no department or store
        EXPECT_EQ(editor.text("1025"), QString());
        EXPECT_EQ(editor.text("1023"), QString());
        editor.ok();
        EXPECT_EQ(fake_.messageTexts(), QStringList{said::noDepartment});
        editor.type("1025", QStringLiteral("Dairy"));
        editor.ok();
    });
    EXPECT_EQ(rows().value(3), QStringLiteral("4|Mango|1|Dairy|1||pkg||0|0"));
}

TEST_F(ItemEditTest, ANameTypedInAnotherLetterCaseOpensTheStoredItem) {
    store(kGroceries);
    add(QStringLiteral("milk"), [](Editor& editor) {
        // The stored spelling Milk replaces the typed milk, and the row is updated in place, so
        // three rows remain.
        EXPECT_EQ(editor.text("1029"), QStringLiteral("Milk"));
        EXPECT_EQ(editor.text("1021"), QStringLiteral("gallon"));
        editor.type("1018", QStringLiteral("2"));
        editor.ok();
    });
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(rows().value(0), QStringLiteral("1|Milk|2|Dairy|1|Safeway|gallon|2%|3.49|0"));
}

TEST_F(ItemEditTest, ChoosingAnotherNameWhileEditingTakesItsValuesButNotItsCoupon) {
    store(kGroceries);
    edit(1, [](Editor& editor) {
        EXPECT_FALSE(editor.coupon());
        // Choosing Eggs while editing Milk copies Eggs' quantity, store, unit, price and notes,
        // but keeps Milk's coupon. OK then writes these into row 1, so two Eggs rows exist.
        editor.choose(1); // Eggs, which has a coupon
        EXPECT_EQ(editor.text("1029"), QStringLiteral("Eggs"));
        EXPECT_EQ(editor.text("1018"), QStringLiteral("2"));
        EXPECT_EQ(editor.text("1023"), QStringLiteral("Costco"));
        EXPECT_EQ(editor.text("1071"), QStringLiteral("2.99"));
        EXPECT_FALSE(editor.coupon());
        editor.ok();
    });
    EXPECT_EQ(fake_.messageTexts(), QStringList());
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("1|Eggs|2|Dairy|1|Costco|dozen|large|2.99|0"),
                                   QStringLiteral("2|Eggs|2|Dairy|1|Costco|dozen|large|2.99|1"),
                                   QStringLiteral("3|Bread|1|Bakery|4|Safeway|loaf||0|0")}));
}

TEST_F(ItemEditTest, EnterInTheNameBoxIsOkAndKeepsWhatWasTyped) {
    store(kGroceries);
    edit(1, [](Editor& editor) {
        // Dropping down fills the lists first. Return in the name box must then act as OK and keep
        // the typed quantity 5.
        editor.dropDownAndClose("1029");
        ASSERT_TRUE(editor.dialog.ListsFilled());
        editor.type("1018", QStringLiteral("5"));
        editor.type("1029", QStringLiteral("Milk"));
        editor.press("1029", Qt::Key_Return);
    });
    EXPECT_FALSE(editorLeftOpen_);
    EXPECT_EQ(rows().value(0), QStringLiteral("1|Milk|5|Dairy|1|Safeway|gallon|2%|3.49|0"));
}

TEST_F(ItemEditTest, TypedTextSurvivesTheFirstFillAndTheListsAreReadOnce) {
    store(kGroceries);
    add(QString(), [this](Editor& editor) {
        editor.type("1029", QStringLiteral("bre"));
        editor.type("1025", QStringLiteral("dairy"));
        editor.type("1021", QStringLiteral("Gallon"));
        // Dropping down the store box fills every list. The typed texts survive, the store keeps
        // its empty start, and bre is added as a name entry of its own.
        editor.dropDownAndClose("1023");
        EXPECT_TRUE(editor.dialog.ListsFilled());
        EXPECT_EQ(editor.text("1029"), QStringLiteral("bre"));
        EXPECT_EQ(editor.text("1025"), QStringLiteral("dairy"));
        EXPECT_EQ(editor.text("1023"), QString());
        EXPECT_EQ(editor.text("1021"), QStringLiteral("Gallon"));
        // a typed text matching an entry in another letter case selects that entry
        EXPECT_EQ(editor.box("1025")->currentIndex(), 1);
        EXPECT_EQ(editor.box("1021")->currentIndex(), 2);
        EXPECT_TRUE(editor.entries("1029").contains(QStringLiteral("bre")));

        // a row stored meanwhile does not appear: the lists are read once
        db::Connection connection;
        connection.open(device_.path(ShoppingListTable::kDatabasePath));
        connection.execute(QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, Dept) "
                                          "VALUES (9, 'Jam', 'Pantry')"));
        editor.dropDownAndClose("1029");
        EXPECT_FALSE(editor.entries("1029").contains(QStringLiteral("Jam")));
        EXPECT_FALSE(editor.entries("1025").contains(QStringLiteral("Pantry")));
        editor.ok();
    });
    // The typed department and unit are stored exactly as typed, in lower and mixed case, with
    // department order -1.
    EXPECT_EQ(rows().value(3), QStringLiteral("4|bre|1|dairy|-1||Gallon||0|0"));
}

TEST_F(ItemEditTest, ThePriceIsStoredRoundedToTwoDecimals) {
    const struct {
        const char* typed;
        double stored;
    } cases[] = {{"2.5", 2.5}, {"1.999", 2.0}, {"", 0.0}, {"3.14159", 3.14}};
    for (const auto& c : cases) {
        // Each round starts from an empty table, and the file is deleted afterwards so the next
        // round begins anew.
        store({});
        add(QStringLiteral("Apples"), [&c](Editor& editor) {
            editor.type("1025", QStringLiteral("Produce"));
            editor.type("1071", QString::fromLatin1(c.typed));
            editor.ok();
        });
        const QList<QStringList> price =
            device_.query(ShoppingListTable::kDatabasePath,
                          QStringLiteral("SELECT typeof(Price), Price FROM ShoppingLists"));
        ASSERT_EQ(price.size(), 1) << c.typed;
        // The Price column must hold a real value, not text, even when the field was left empty.
        EXPECT_EQ(price[0][0], QStringLiteral("real")) << c.typed;
        EXPECT_DOUBLE_EQ(price[0][1].toDouble(), c.stored) << c.typed;
        QFile::remove(device_.path(ShoppingListTable::kDatabasePath));
    }
}

TEST_F(ItemEditTest, TheFirstItemOfAnEmptyTableGetsId1) {
    store({});
    // With no rows and the counter at 0, the first item gets ID 1 and the counter reads 1
    // afterwards.
    app_.SetNextFreeId(0);
    add(QStringLiteral("Apples"), [](Editor& editor) {
        editor.type("1025", QStringLiteral("Produce"));
        editor.ok();
    });
    EXPECT_EQ(app_.NextFreeId(), 1);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|Apples|1|Produce|-1||pkg||0|0")});
}

TEST_F(ItemEditTest, CancelWritesNothing) {
    store(kGroceries);
    const QStringList before = rows();
    const Outcome added = add(QStringLiteral("Eggs"), [](Editor& editor) {
        editor.type("1018", QStringLiteral("7"));
        editor.cancel();
    });
    EXPECT_FALSE(added.saved || added.reloadList || added.rebuildTabsAndShowNeed);
    const Outcome edited = edit(2, [](Editor& editor) {
        editor.type("1029", QStringLiteral("Duck eggs"));
        editor.cancel();
    });
    EXPECT_FALSE(edited.saved || edited.reloadList);
    // Cancelling an edit still asks the list to repaint its count and total.
    EXPECT_TRUE(edited.repaintCountAndTotal);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(fake_.messageTexts(), QStringList());
    // Each editor raises the keyboard on opening and hides it on closing, so two editors give
    // true, false twice.
    EXPECT_EQ(fake_.keyboard(), (QList<bool>{true, false, true, false}));
}

TEST_F(ItemEditTest, WithoutADatabaseTheFlowsSaySoAndTheListsStayEmpty) {
    // With no database file stored, both flows report the failure and return before showing any
    // editor.
    EXPECT_FALSE(ItemEditFlows::AddItem(app_, QStringLiteral("Milk"), {}).saved);
    EXPECT_FALSE(ItemEditFlows::EditItem(app_, {1, "Milk", "Safeway"}, {}).saved);
    EXPECT_EQ(fake_.messageTexts(), (QStringList{said::couldNotOpen, said::couldNotOpen}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    fake_.clear();
    CItemEditDlg dialog(app_);
    CItemEditDlg::ItemFields fields;
    fields.name = QStringLiteral("Milk");
    fields.dept = QStringLiteral("Dairy");
    dialog.SetFields(fields);
    dialog.OnInitDialog();
    dialog.show();
    Editor editor(dialog);
    editor.dropDownAndClose("1025");
    editor.dropDownAndClose("1021");
    // one message: a failed fill is not tried again
    EXPECT_EQ(fake_.messageTexts(), QStringList{said::couldNotOpen});
    // The failed fill still counts as done, so the lists stay empty while the values set through
    // SetFields remain in the fields.
    EXPECT_TRUE(dialog.ListsFilled());
    EXPECT_EQ(editor.entries("1029"), QStringList());
    EXPECT_EQ(editor.text("1029"), QStringLiteral("Milk"));
    EXPECT_EQ(editor.text("1025"), QStringLiteral("Dairy"));
}

// The sync service writes the desktop's changes into the file while the editor is open.
const QList<StoredItem> kFish{
    {1, QStringLiteral("Salmon"), 1, QStringLiteral("Seafood"), 3, QStringLiteral("Safeway"),
     QStringLiteral("lb"), QStringLiteral("Fillet"), 9.99, 0},
    {2, QStringLiteral("Cod"), 0, QStringLiteral("Seafood"), 3, QStringLiteral("Safeway"),
     QStringLiteral("lb"), QString(), 7.5, 0},
};

void desktopWrites(const TempDevice& device, const QString& sql) {
    // Opens a second connection on the same file, as the sync service would, and runs one
    // statement on it.
    db::Connection desktop;
    desktop.open(device.path(ShoppingListTable::kDatabasePath));
    desktop.execute(sql);
}

TEST_F(ItemEditTest, OkWritesOnlyWhatTheUserChangedAndKeepsWhatTheSyncBroughtMeanwhile) {
    store(kFish);
    const Outcome outcome = edit(1, [this](Editor& editor) {
        EXPECT_EQ(editor.text("1071"), QStringLiteral("9.99"));
        EXPECT_EQ(editor.text("1034"), QStringLiteral("Fillet"));
        // The desktop changes price, notes, coupon and unit after the editor has read the row. The
        // user changes only the quantity, so the saved row keeps all four desktop values plus
        // quantity 3.
        desktopWrites(device_, "UPDATE ShoppingLists SET Price = 12.49, ItemNameDetail = 'Wild', "
                               "Coupon = 1, UnitOfPurchase = 'kg' WHERE ID = 1");
        editor.type("1018", QStringLiteral("3"));
        editor.ok();
    });
    EXPECT_TRUE(outcome.saved && outcome.reloadList);
    EXPECT_EQ(fake_.messageTexts(), QStringList());
    EXPECT_EQ(rows().value(0), QStringLiteral("1|Salmon|3|Seafood|3|Safeway|kg|Wild|12.49|1"));
}

TEST_F(ItemEditTest, AFieldChangedBothInTheEditorAndInTheFileIsTheUsersChoice) {
    const QString question =
        QStringLiteral("The price of Salmon was changed on the desktop while you edited it.\n\n"
                       "Now stored: 12.49\nYours: 10.99\n\nKeep yours?");
    struct Case {
        const char* what;
        QString typedPrice;
        platform::MessageAnswer answer;
        QStringList messages;
        QString row;
    };
    // The desktop sets price 12.49 and quantity 4 while the user types a price. A differing price
    // asks a Yes/No question: Yes keeps 10.99 and No keeps 12.49. The desktop's quantity 4
    // survives every case, since the user never touched it.
    const Case cases[] = {
        {"keeps the user's",
         QStringLiteral("10.99"),
         platform::MessageAnswer::Yes,
         {question},
         QStringLiteral("1|Salmon|4|Seafood|3|Safeway|lb|Fillet|10.99|0")},
        {"keeps the stored",
         QStringLiteral("10.99"),
         platform::MessageAnswer::No,
         {question},
         QStringLiteral("1|Salmon|4|Seafood|3|Safeway|lb|Fillet|12.49|0")},
        {"both the same: nothing to ask",
         QStringLiteral("12.49"),
         platform::MessageAnswer::No,
         {},
         QStringLiteral("1|Salmon|4|Seafood|3|Safeway|lb|Fillet|12.49|0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store(kFish);
        fake_.clear();
        // The fake gives this answer to the next question shown.
        fake_.answer(c.answer);
        edit(1, [&](Editor& editor) {
            desktopWrites(device_,
                          "UPDATE ShoppingLists SET Price = 12.49, QtyToBuy = 4 WHERE ID = 1");
            editor.type("1071", c.typedPrice);
            editor.ok();
        });
        EXPECT_EQ(fake_.messageTexts(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(fake_.messages()[0].buttons, platform::MessageButtons::YesNo);
            EXPECT_EQ(fake_.messages()[0].caption, QStringLiteral("Basketeer"));
        }
        EXPECT_EQ(rows().value(0), c.row);
        QFile::remove(device_.path(ShoppingListTable::kDatabasePath));
    }
}

// The sync gave the handheld's new Jam another ID, as the desktop had used Jam's for Honey;
// the list still shows Jam under its old ID.
TEST_F(ItemEditTest, EditFollowsAnItemTheSyncGaveAnotherIdAndNeverEditsTheItemNowUnderIt) {
    store({{5, QStringLiteral("Honey"), 0, QStringLiteral("Pantry"), 2, QStringLiteral("Safeway"),
            QStringLiteral("jar"), QString(), 6.0, 0},
           {6, QStringLiteral("Jam"), 1, QStringLiteral("Pantry"), 2, QStringLiteral("Safeway"),
            QStringLiteral("jar"), QString(), 3.0, 0}});
    // The list still shows Jam under ID 5, which now holds Honey. The flow edits Jam's row at ID 6
    // and leaves Honey's row as it was.
    const ShownItem jamAsShown{5, QStringLiteral("Jam"), QStringLiteral("Safeway")};
    const Outcome outcome = edit(jamAsShown, [](Editor& editor) {
        EXPECT_EQ(editor.text("1029"), QStringLiteral("Jam"));
        editor.type("1018", QStringLiteral("2"));
        editor.ok();
    });
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(fake_.messageTexts(), QStringList());
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("5|Honey|0|Pantry|2|Safeway|jar||6|0"),
                                   QStringLiteral("6|Jam|2|Pantry|2|Safeway|jar||3|0")}));

    // Jam is gone altogether and Honey holds its ID: the item changed, and nothing is edited.
    fake_.clear();
    desktopWrites(device_, "DELETE FROM ShoppingLists WHERE ID = 6");
    // Now no row holds Jam at all. The flow reports the change, asks for a reload, opens no editor
    // and writes nothing.
    const Outcome changed = ItemEditFlows::EditItem(app_, jamAsShown, {});
    EXPECT_EQ(fake_.messageTexts(),
              QStringList{QStringLiteral(
                  "This item was changed on the desktop; the list has been read again.")});
    EXPECT_FALSE(changed.saved);
    EXPECT_TRUE(changed.reloadList);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("5|Honey|0|Pantry|2|Safeway|jar||6|0")});
}

TEST_F(ItemEditTest, AnItemThatIsGoneIsReportedInsteadOfEditedIntoNothing) {
    store(kGroceries);
    const QString gone =
        QStringLiteral("This item no longer exists; it may have been deleted on the desktop.");
    // ID 42 was never stored, so the flow reports the item gone without opening an editor.
    const Outcome missing = ItemEditFlows::EditItem(app_, {42, "Figs", "Safeway"}, {});
    EXPECT_EQ(fake_.messageTexts(), QStringList{gone});
    EXPECT_TRUE(missing.reloadList);
    EXPECT_FALSE(missing.saved);

    fake_.clear();
    const Outcome vanished = edit(2, [this](Editor& editor) {
        editor.type("1018", QStringLiteral("6"));
        db::Connection connection;
        connection.open(device_.path(ShoppingListTable::kDatabasePath));
        // Row 2 is deleted while the editor is open. OK must report it gone rather than re-create
        // it, leaving only IDs 1 and 3.
        connection.execute(QStringLiteral("DELETE FROM ShoppingLists WHERE ID = 2"));
        editor.ok();
    });
    EXPECT_EQ(fake_.messageTexts(), QStringList{gone});
    EXPECT_TRUE(vanished.reloadList);
    EXPECT_FALSE(vanished.saved);
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM ShoppingLists ORDER BY ID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

TEST_F(ItemEditTest, ARowThatCannotBeAddedIsReported) {
    store(kGroceries);
    db::Connection connection;
    connection.open(device_.path(ShoppingListTable::kDatabasePath));
    // A trigger aborts every insert, so saving the new Kiwi row fails and the flow must report it.
    connection.execute(QStringLiteral("CREATE TRIGGER NoRoom BEFORE INSERT ON ShoppingLists "
                                      "BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    const Outcome outcome = add(QStringLiteral("Kiwi"), [](Editor& editor) {
        editor.type("1025", QStringLiteral("Dairy"));
        editor.ok();
    });
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(fake_.messageTexts(), QStringList{QStringLiteral("Could not save this item.")});
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(ItemEditTest, TheEditorFillsTheHandheldScreenWithEveryCaptionReadable) {
    store(kGroceries);
    CItemEditDlg dialog(app_);
    dialog.SetFields({QStringLiteral("Whole wheat sandwich bread"), QStringLiteral("Bakery"), 2,
                      QStringLiteral("Safeway"), QStringLiteral("loaf"),
                      QStringLiteral("the one with the blue label, not the store brand"), 3.49,
                      true, 4});
    dialog.OnInitDialog();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.size(), QSize(CItemEditDlg::kWidth, CItemEditDlg::kHeight));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Basketeer"));

    QList<QWidget*> controls;
    for (QObject* child : dialog.children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->isVisibleTo(&dialog))
            controls.append(widget);
    for (QWidget* control : controls) {
        EXPECT_TRUE(dialog.rect().contains(control->geometry()))
            << qPrintable(control->objectName());
        const auto* label = qobject_cast<QLabel*>(control);
        if (label && !label->text().isEmpty()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                      label->contentsRect().width())
                << qPrintable(label->text());
        }
        for (QWidget* other : controls) {
            // No two visible controls may overlap each other.
            EXPECT_TRUE(other == control || !control->geometry().intersects(other->geometry()))
                << qPrintable(control->objectName()) << " " << qPrintable(other->objectName());
        }
    }
    for (const char* id : {"1", "2"}) {
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(id));
        // Each of OK and Cancel needs its text width plus 12 pixels, that is 4 + 2 on each side.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 2 * (4 + 2),
                  button->width());
    }
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(image.size(), dialog.size());
    // The picture is written only when BASKETEER_SNAPSHOT_DIR names a folder.
    if (const QString folder = qEnvironmentVariable("BASKETEER_SNAPSHOT_DIR"); !folder.isEmpty())
        image.save(QDir(folder).filePath(QStringLiteral("item-editor.png")));
}
