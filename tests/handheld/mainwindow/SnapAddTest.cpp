/*
 * Drives the main list window through its name and quantity boxes and its item editor commands,
 * then checks what each step stored in the device database, what the list shows, which messages
 * and keyboard states fake_ recorded, and where focus ended. The fixture stores kShop, opens the
 * window (optionally on a store tab) and clears fake_, so a test sees only what its own actions
 * caused. Helpers read stored columns back by item name. withEditor runs an action that must open
 * the modal item editor and hands that editor to a callback, which fills it in and closes it.
 * Tests with several cases remove the local database file before reopening, so no case sees rows
 * an earlier one wrote.
 */
#include "tests/handheld/mainwindow/MainWindowFixture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/UserTyping.h"

#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CItemEditDlg.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/dialogs/ItemEditRules.h"
#include "handheld/mainwindow/CommandBar.h"
#include "handheld/mainwindow/ItemListModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using platform::MessageAnswer;

// Tabs: Need, Costco, Safeway.
const QList<StoredItem> kShop = {
    {.name = "Milk", .quantity = 0, .price = 1.25, .deptOrder = 1},
    {.name = "Eggs", .quantity = 2, .store = "Costco", .price = 3.0, .deptOrder = 1},
    {.name = "Bread", .quantity = 1, .dept = "Bakery", .price = 2.0, .deptOrder = 2},
    {.name = "50% Cream", .quantity = 0, .deptOrder = 1},
};
// Index passed to openShop and clickTab; tab 0 is the Need tab, which the tests compare against.
constexpr int kSafewayTab = 2;

class SnapAddTest : public MainWindowFixture {
  protected:
    // kShop is stored before open() so the window reads those rows. fake_ is cleared last, so
    // sounds and messages caused by opening or by the tab click do not count against a test's
    // expectations. Tab 0 is left as it opened, with no click.
    CMainListDlg& openShop(int tab = 0) {
        store(kShop);
        CMainListDlg& window = open();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        if (tab != 0)
            clickTab(tab);
        fake_.clear();
        return window;
    }

    // Both boxes are looked up by object name on every call rather than cached, so they follow
    // window_ when a test resets and reopens it.
    QLineEdit* textBox() const { return window_->findChild<QLineEdit*>("1076"); }
    QLineEdit* quantityBox() const { return window_->findChild<QLineEdit*>("1087"); }

    // Types after whatever the box already holds; tests that need an empty box clear it first, as
    // the completion cases do.
    void typeName(const QString& keys) { user_typing::type(textBox(), keys); }
    // Replaces what the quantity box holds by typing.
    void typeQuantity(const QString& keys) { user_typing::replace(quantityBox(), keys); }

    QString stored(const QString& column, const QString& name) const {
        const QList<QStringList> rows =
            device_.query(ShoppingListTable::kDatabasePath,
                          "SELECT " + column + " FROM ShoppingLists WHERE ItemName = ?", {name});
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().join('|');
    }
    // Counts rows by selecting every ID. Tests compare the count with kShop.size() (4) to show
    // that no row was added or removed.
    int storedCount() const {
        return int(
            device_.query(ShoppingListTable::kDatabasePath, "SELECT ID FROM ShoppingLists").size());
    }
    // Finds the row from the name's position in shownNames and reads the model's quantity column.
    // A name that is not shown gives row -1; the Safeway case expects an empty string then.
    QString shownQuantity(const QString& name) const {
        return window_->Items()
            .index(int(shownNames().indexOf(name)), ItemListModel::QuantityColumn)
            .data()
            .toString();
    }

    // Runs action, during which the item editor opens; user acts on it and closes it.
    void withEditor(const std::function<void()>& action,
                    const std::function<void(CItemEditDlg&)>& user) {
        // EXPECT rather than ASSERT, so a test still runs its later checks when the editor never
        // opened.
        EXPECT_TRUE(actOnModalDialog<CItemEditDlg>(action, user)) << "the editor did not open";
    }
    // Tries a combo box first and falls back to a line edit, so callers can read either kind of
    // field by its id alone.
    static QString field(CItemEditDlg& editor, const char* id) {
        if (auto* box = editor.findChild<QComboBox*>(id))
            return box->currentText();
        return editor.findChild<QLineEdit*>(id)->text();
    }
    // Replaces the text by typing, so the editor reacts as it would to a user, whichever widget
    // kind the id names.
    static void typeInto(CItemEditDlg& editor, const char* id, const QString& text) {
        user_typing::replace(editor.findChild<QWidget*>(id), text);
    }
    static void click(CItemEditDlg& editor, const char* id) {
        QTest::mouseClick(editor.findChild<QAbstractButton*>(id), Qt::LeftButton);
    }
};

// Each case types into emptied boxes and checks the completed text, the selected completion tail
// and the quantity filled in from the stored item. For example, "mi" becomes "Milk" with "lk"
// selected and quantity "0" from Milk's stored row, and "MI" gives the same result, so matching
// ignores letter case.
TEST_F(SnapAddTest, TypingCompletesFromTheStoredNames) {
    struct Case {
        QString keys;
        bool backspace;
        QString text;
        QString selected;
        QString quantity;
    };
    const Case cases[] = {
        {"mi", false, "Milk", "lk", "0"},
        {"MI", false, "Milk", "lk", "0"},
        {"m", false, "Milk", "ilk", "0"},
        // Egg cannot be entered: it completes to Eggs, and deleting the completion brings it back.
        {"egg", false, "Eggs", "s", "2"},
        {"egg", true, "Eggs", "s", "2"},
        {"xyz", false, "xyz", "", ""},
        // LIKE's wildcards are plain characters.
        {"%", false, "%", "", ""},
        // "5" completed to 50% Cream; the quantity stays when nothing completes "5_".
        {"5_", false, "5_", "", "0"},
        {"50%", false, "50% Cream", " Cream", "0"},
        {"joe's", false, "joe's", "", ""},
    };
    openShop();
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.keys));
        // Both boxes are emptied, so a quantity filled in by one case's completion cannot carry
        // over: "xyz" expects an empty quantity right after "egg" filled in "2".
        textBox()->clear();
        quantityBox()->clear();
        typeName(c.keys);
        if (c.backspace)
            QTest::keyClick(textBox(), Qt::Key_Backspace);
        EXPECT_EQ(textBox()->text(), c.text);
        EXPECT_EQ(textBox()->selectedText(), c.selected);
        EXPECT_EQ(quantityBox()->text(), c.quantity);
    }
    // No case may raise a message, not even "joe's", whose quote is part of the typed name.
    EXPECT_TRUE(fake_.messageTexts().isEmpty());
}

// Each case replaces the quantity with its typed text and then clicks the buttons. 1089 three
// times from empty gives "3". 1090 on empty stays empty. Stepping down stops at "0", so "2"
// clicked down three times ends at "0". "998" clicked up twice ends at "999", not "1000".
TEST_F(SnapAddTest, SmallButtonsStepTheQuantityAndClrEmptiesBoth) {
    struct Case {
        QString typed;
        QStringList buttons;
        QString quantity;
    };
    const Case cases[] = {
        {"", {"1089", "1089", "1089"}, "3"},
        {"", {"1090"}, ""},
        {"0", {"1090"}, "0"},
        {"2", {"1090", "1090", "1090"}, "0"},
        // A number typed by hand is stepped, not replaced.
        {"5", {"1089"}, "6"},
        // Up to the most an item may hold, as in the item editor.
        {"998", {"1089", "1089"}, "999"},
    };
    openShop();
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.typed + " " + c.buttons.join(' ')));
        typeQuantity(c.typed);
        for (const QString& button : c.buttons)
            clickButton(button);
        EXPECT_EQ(quantityBox()->text(), c.quantity);
    }

    // Typing "mi" completes Milk and fills its quantity; 1082 then empties both boxes without
    // writing, so Milk's stored 0 is unchanged.
    typeName("mi");
    clickButton("1082");
    EXPECT_EQ(textBox()->text(), "");
    EXPECT_EQ(quantityBox()->text(), "");
    EXPECT_EQ(stored("QtyToBuy", "Milk"), "0");
}

// Each case starts from a fresh database and a window opened on its tab, types a name that
// completes to a stored item, optionally replaces the quantity, then clicks 1091. The row count
// stays at 4 because the existing row is updated, never duplicated. "BREAD" completes to Bread
// despite its case.
TEST_F(SnapAddTest, ArrowSetsTheQuantityOfTheNamedItem) {
    struct Case {
        int tab;
        QString keys;
        QString quantity; // typed into the quantity box; null to leave it
        QString item;
        QString stored;
        // The item's "Q" cell afterwards: a store tab is not reloaded.
        QString shown;
    };
    const Case cases[] = {
        // Milk's stored 0 counts as none: 1 is stored.
        {0, "mi", {}, "Milk", "1", "1"},
        // Set, not added to the stored 2.
        {0, "egg", "1", "Eggs", "1", "1"},
        {0, "BREAD", "12", "Bread", "12", "12"},
        {kSafewayTab, "mi", "3", "Milk", "3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.keys));
        QFile::remove(localDatabase());
        CMainListDlg& window = openShop(c.tab);
        typeName(c.keys);
        if (!c.quantity.isNull())
            typeQuantity(c.quantity);
        clickButton("1091");

        EXPECT_EQ(stored("QtyToBuy", c.item), c.stored);
        EXPECT_EQ(storedCount(), kShop.size());
        EXPECT_EQ(shownQuantity(c.item), c.shown);
        // Setting a quantity leaves the tab as it was: the Safeway case keeps StoreFilter
        // "Safeway".
        EXPECT_EQ(window.StoreFilter(), c.tab == 0 ? "*" : "Safeway");
        EXPECT_EQ(textBox()->text(), "");
        EXPECT_EQ(quantityBox()->text(), "");
        // ASSERT, so last() is never called on an empty list; the last recorded keyboard state
        // must be false, as it is when focus moves from the text box to the list.
        ASSERT_FALSE(fake_.keyboard().isEmpty());
        EXPECT_FALSE(fake_.keyboard().last());
        EXPECT_EQ(window.focusWidget(), &window.List());
        EXPECT_TRUE(fake_.messageTexts().isEmpty());
    }
}

// The item editor takes 0 to 999, and the PC's forms refuse what they cannot hold: a larger
// quantity is refused with the editor's words and nothing is stored; the boxes keep what the
// user typed, to be put right.
TEST_F(SnapAddTest, ArrowRefusesAQuantityBeyondTheItemEditorsRange) {
    // 1000 is the smallest refused value and 999 the largest stored one, matching the cap of the
    // step buttons above.
    struct Case {
        QString quantity;
        QString stored;
        bool refused;
    };
    const Case cases[] = {
        {"99999", "0", true},
        {"1000", "0", true},
        {"999", "999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.quantity));
        QFile::remove(localDatabase());
        CMainListDlg& window = openShop();
        typeName("mi");
        typeQuantity(c.quantity);
        clickButton("1091");
        EXPECT_EQ(stored("QtyToBuy", "Milk"), c.stored);
        EXPECT_EQ(storedCount(), kShop.size());
        // On a refusal Milk keeps its stored 0, and focus goes to the quantity box that holds the
        // refused number.
        if (c.refused) {
            EXPECT_EQ(fake_.messageTexts(), QStringList{ItemEditRules::kQuantityOutOfRange});
            EXPECT_EQ(textBox()->text(), "Milk");
            EXPECT_EQ(quantityBox()->text(), c.quantity);
            EXPECT_EQ(window.focusWidget(), quantityBox());
        } else {
            EXPECT_TRUE(fake_.messageTexts().isEmpty());
            EXPECT_EQ(textBox()->text(), "");
        }
    }
}

// Soap is not stored, so 1091 opens the editor. Field 1018 starts at "1" even though "4" was
// typed, and that 1 is what gets stored. The store comes from the Safeway tab the window was on.
TEST_F(SnapAddTest, ArrowOpensTheEditorForANameThatIsNotStored) {
    CMainListDlg& window = openShop(kSafewayTab);
    typeName("Soap");
    typeQuantity("4");
    withEditor([&] { clickButton("1091"); },
               [&](CItemEditDlg& editor) {
                   EXPECT_EQ(field(editor, "1029"), "Soap");
                   EXPECT_EQ(field(editor, "1018"), "1");
                   EXPECT_EQ(field(editor, "1023"), "Safeway");
                   EXPECT_TRUE(editor.OpenWithItemList());
                   EXPECT_TRUE(editor.ListsFilled());
                   // The editor opened with its item list shown (OpenWithItemList); it is closed
                   // before typing into another field.
                   editor.findChild<QComboBox*>("1029")->hidePopup();
                   typeInto(editor, "1025", "Household");
                   click(editor, "1");
               });

    // A new department goes first in the walk, with its message.
    EXPECT_EQ(fake_.messageTexts(),
              QStringList{"'Household' is a new department.  Use 'Arrange Departments' on the "
                          "Tools Menu to set the proper order in the store.  For now, I'm putting "
                          "this department at the top of the list."});
    // ID 5 follows kShop's four rows. DeptOrder -1 sorts before the orders 1 and 2 that kShop
    // uses.
    EXPECT_EQ(stored("ID, QtyToBuy, Dept, Store, DeptOrder", "Soap"), "5|1|Household|Safeway|-1");
    // The list shows the first tab with the new item first in its store's walk.
    EXPECT_TRUE(window.MyListFlag());
    EXPECT_EQ(window.StoreFilter(), "*");
    EXPECT_EQ(window.findChild<QTabBar*>("1060")->currentIndex(), 0);
    // After the OK the window has switched to the Need tab, and Soap, at order -1, comes before
    // Bread (order 2) after the Safeway heading.
    EXPECT_EQ(shownNames(), (QStringList{"Costco", "Eggs", "Safeway", "Soap", "Bread"}));
    EXPECT_EQ(textBox()->text(), "");
    EXPECT_EQ(quantityBox()->text(), "");
    EXPECT_FALSE(fake_.keyboard().last());
}

// Both a typed name and an empty name open the editor; only a non-empty name opens it with the
// item list. Button "2" closes it without storing, the list is unchanged, and the text box is
// still emptied.
TEST_F(SnapAddTest, EditorCancelledFromTheArrowStoresNothing) {
    for (const QString name : {"Soap", ""}) {
        SCOPED_TRACE(qPrintable(name));
        QFile::remove(localDatabase());
        CMainListDlg& window = openShop();
        typeName(name);
        withEditor([&] { clickButton("1091"); },
                   [&](CItemEditDlg& editor) {
                       EXPECT_EQ(field(editor, "1029"), name);
                       EXPECT_EQ(editor.OpenWithItemList(), !name.isEmpty());
                       click(editor, "2");
                   });
        EXPECT_EQ(storedCount(), kShop.size());
        EXPECT_EQ(shownNames(), (QStringList{"Costco", "Eggs", "Safeway", "Bread"}));
        EXPECT_EQ(textBox()->text(), "");
        EXPECT_EQ(window.focusWidget(), &window.List());
        EXPECT_TRUE(fake_.messageTexts().isEmpty());
    }
}

// fake_.keyboard records each keyboard request in order: clicking the text box adds true, and
// clicking a list cell adds false, with nothing in between.
TEST_F(SnapAddTest, KeyboardFollowsTheTextBoxFocus) {
    CMainListDlg& window = openShop();
    QTest::mouseClick(textBox(), Qt::LeftButton);
    EXPECT_EQ(fake_.keyboard(), QList<bool>{true});
    QTest::mouseClick(window.List().viewport(), Qt::LeftButton, {},
                      window.List().visualRect(window.Items().index(0, 1)).center());
    EXPECT_EQ(fake_.keyboard(), (QList<bool>{true, false}));
}

// The start said once that the list cannot be opened: typing completes nothing and says
// nothing, and the arrow says once that there is no list to add to, without opening the editor.
TEST_F(SnapAddTest, WithoutAListTypingSaysNothingAndTheArrowSaysSoOnce) {
    const struct {
        const char* what;
        QByteArray file; // none: no file at all
    } cases[] = {{"missing", QByteArray()}, {"damaged", "not a database"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // fake_ is cleared at the top because the previous case ended by destroying its window,
        // which may itself record something.
        fake_.clear();
        QFile::remove(localDatabase());
        // An empty byte array means that no file is written, which leaves the database missing.
        if (!c.file.isEmpty())
            device_.writeFile(ShoppingListTable::kDatabasePath, c.file);
        CMainListDlg& window = open();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Opening must raise exactly one message; the typing and the click below must add none
        // until the arrow's own message.
        ASSERT_EQ(fake_.messages().size(), 1);
        EXPECT_TRUE(fake_.messages()[0].text.startsWith(
            "The shopping list cannot be opened, so it is shown empty."));
        fake_.clear();

        typeName("mi");
        typeQuantity("3");
        // With no list nothing completes, so the typed "mi" stays as it is and no quantity is
        // filled in.
        EXPECT_EQ(textBox()->text(), "mi");
        EXPECT_TRUE(fake_.messageTexts().isEmpty());

        // The editor would open inside the click; none may.
        bool editorOpened = false;
        // A modal editor would block clickButton until it closed. The timer polls every 10 ms
        // during the click, records any editor it finds and rejects it, so the click returns and
        // the test fails rather than hanging.
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* editor = qobject_cast<CItemEditDlg*>(QApplication::activeModalWidget())) {
                editorOpened = true;
                editor->reject();
            }
        });
        watch.start();
        clickButton("1091");
        watch.stop();
        EXPECT_FALSE(editorOpened);
        EXPECT_EQ(fake_.messageTexts(),
                  QStringList{"There is no shopping list to add this item to: the list cannot be "
                              "opened.\n\nFile: " +
                              localDatabase()});
        EXPECT_EQ(textBox()->text(), "");
        // The arrow creates no database: with no file before there is none after, and the damaged
        // file is left in place.
        EXPECT_EQ(QFileInfo(localDatabase()).exists(), !c.file.isEmpty());
        // Destroys the window, so the next case's open() builds a new one that reads its freshly
        // placed file.
        window_.reset();
    }
}

using ItemEditorCommandsTest = SnapAddTest;

// New Item from the Safeway tab with Dairy picked prefills department Dairy, store Safeway, unit
// "pkg" and quantity 1. Afterwards every view setting returns to the whole list: the Need tab,
// store "*", "All Items" (remembered too) and a disabled quantity filter.
TEST_F(ItemEditorCommandsTest, NewItemStartsFromTheViewAndShowsTheWholeListAfterwards) {
    CMainListDlg& window = openShop(kSafewayTab);
    pickDept("Dairy");
    withEditor([&] { window.OnCommand(CMainListDlg::kNewItemCommand); },
               [&](CItemEditDlg& editor) {
                   EXPECT_EQ(field(editor, "1029"), "");
                   EXPECT_EQ(field(editor, "1018"), "1");
                   EXPECT_EQ(field(editor, "1021"), "pkg");
                   EXPECT_EQ(field(editor, "1025"), "Dairy");
                   EXPECT_EQ(field(editor, "1023"), "Safeway");
                   typeInto(editor, "1029", "Yogurt");
                   click(editor, "1");
               });

    // DeptOrder is 1 and no new-department message is raised, unlike Soap's -1 above.
    EXPECT_EQ(stored("ID, QtyToBuy, Dept, Store, DeptOrder, UnitOfPurchase", "Yogurt"),
              "5|1|Dairy|Safeway|1|pkg");
    EXPECT_TRUE(fake_.messageTexts().isEmpty());
    EXPECT_TRUE(window.MyListFlag());
    EXPECT_EQ(window.StoreFilter(), "*");
    EXPECT_EQ(window.DeptFilter(), "All Items");
    EXPECT_EQ(window.RememberedDeptFilter(), "All Items");
    EXPECT_EQ(window.findChild<QTabBar*>("1060")->currentIndex(), 0);
    EXPECT_FALSE(window.QuantityFilterAction()->isEnabled());
    EXPECT_EQ(shownNames(), (QStringList{"Costco", "Eggs", "Safeway", "Yogurt", "Bread"}));
    EXPECT_EQ(window.focusWidget(), &window.List());
}

TEST_F(ItemEditorCommandsTest, EditFromTheMenuWritesTheSelectedRowAndReloads) {
    struct Case {
        const char* button;
        QString stored;
        QString shown;
    };
    // Button "1" writes the typed 4; button "2" leaves Bread's stored 1.
    for (const Case& c : {Case{"1", "4|Bakery", "4"}, Case{"2", "1|Bakery", "1"}}) {
        SCOPED_TRACE(c.button);
        QFile::remove(localDatabase());
        CMainListDlg& window = openShop();
        CItemListCtrl& list = window.List();
        const int row = int(shownNames().indexOf("Bread"));
        const QPoint point = list.visualRect(window.Items().index(row, 1)).center();
        // A context-menu event at the centre of Bread's cell, sent to the viewport, stands in for
        // a press and hold.
        QContextMenuEvent hold(QContextMenuEvent::Mouse, point,
                               list.viewport()->mapToGlobal(point));
        QApplication::sendEvent(list.viewport(), &hold);
        QMenu* menu = nullptr;
        // The menu is found as a visible QMenu child of the list; if several are visible, the last
        // one found is used.
        for (QMenu* candidate : list.findChildren<QMenu*>())
            if (candidate->isVisible())
                menu = candidate;
        ASSERT_NE(menu, nullptr);
        QAction* edit = menu->actions().first();
        ASSERT_EQ(edit->text(), "&Edit");
        withEditor(
            [&] {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(edit).center());
            },
            [&](CItemEditDlg& editor) {
                EXPECT_EQ(field(editor, "1029"), "Bread");
                EXPECT_EQ(field(editor, "1025"), "Bakery");
                typeInto(editor, "1018", "4");
                click(editor, c.button);
            });
        EXPECT_EQ(stored("QtyToBuy, Dept", "Bread"), c.stored);
        EXPECT_EQ(shownQuantity("Bread"), c.shown);
        // OK reloads the list, which selects its first item (below Costco's heading).
        EXPECT_EQ(window.List().SelectionMark(), c.shown == "4" ? 1 : row);
    }
}

// Each toolbar command is checked only by what it opens or asks: the new-item editor starts with
// an empty name, the edit editor holds the selected Bread, and delete asks a question that starts
// with "WARNING:".
TEST_F(ItemEditorCommandsTest, ToolbarNumbersRunTheSameCommandsAsTheMenu) {
    CMainListDlg& window = openShop();
    window.List().SelectRow(int(shownNames().indexOf("Bread")));
    withEditor([&] { window.OnCommand(CMainListDlg::kNewItemToolCommand); },
               [&](CItemEditDlg& editor) {
                   EXPECT_EQ(field(editor, "1029"), "");
                   click(editor, "2");
               });
    // Bread is selected again before the edit command, so the edit does not depend on what the
    // cancelled new-item editor left selected.
    window.List().SelectRow(int(shownNames().indexOf("Bread")));
    withEditor([&] { window.OnCommand(CMainListDlg::kEditItemToolCommand); },
               [&](CItemEditDlg& editor) {
                   EXPECT_EQ(field(editor, "1029"), "Bread");
                   click(editor, "2");
               });
    // The No answer is set before the command, so the delete question gets it and the row count
    // stays at 4.
    fake_.answer(MessageAnswer::No);
    window.OnCommand(CMainListDlg::kDeleteItemToolCommand);
    ASSERT_EQ(fake_.messages().size(), 1);
    EXPECT_TRUE(fake_.messages().first().text.startsWith("WARNING:"));
    EXPECT_EQ(storedCount(), kShop.size());
}

// Tools > New Item, the name of a stored item typed rather than picked, OK: the editor first
// shows that item's stored values, and only the next OK writes, keeping them.
TEST_F(ItemEditorCommandsTest, TypingAStoredNameShowsItsValuesBeforeAnythingIsWritten) {
    store({{.name = "Bananas",
            .quantity = 0,
            .dept = "Produce",
            .store = "FreshMart",
            .price = 1.29,
            .deptOrder = 1,
            .unit = "bunch"}});
    CMainListDlg& window = open();
    // Clears whatever opening recorded, so the final check sees only messages from the editor.
    fake_.clear();
    const QString before =
        stored("QtyToBuy, Dept, Store, Price, DeptOrder, UnitOfPurchase", "Bananas");
    withEditor([&] { window.Commands().Action(CMainListDlg::kNewItemCommand)->trigger(); },
               [&](CItemEditDlg& editor) {
                   typeInto(editor, "1029", "Bananas");
                   typeInto(editor, "1025", "Snacks");
                   click(editor, "1");
                   // The first OK keeps the editor open and writes nothing; it replaces the typed
                   // Snacks with Bananas' stored Produce, FreshMart, bunch and 1.29.
                   ASSERT_TRUE(editor.isVisible());
                   EXPECT_EQ(
                       stored("QtyToBuy, Dept, Store, Price, DeptOrder, UnitOfPurchase", "Bananas"),
                       before);
                   EXPECT_EQ(field(editor, "1025"), "Produce");
                   EXPECT_EQ(field(editor, "1023"), "FreshMart");
                   EXPECT_EQ(field(editor, "1021"), "bunch");
                   EXPECT_EQ(field(editor, "1071"), "1.29");
                   typeInto(editor, "1018", "3");
                   click(editor, "1");
               });
    EXPECT_EQ(stored("QtyToBuy, Dept, Store, Price, DeptOrder, UnitOfPurchase", "Bananas"),
              "3|Produce|FreshMart|1.29|1|bunch");
    // Still one row, so the second OK updated Bananas instead of adding a second row with the same
    // name.
    EXPECT_EQ(storedCount(), 1);
    EXPECT_TRUE(fake_.messageTexts().isEmpty());
}

// On the Need tab with no department chosen, the filters' "All Items" and "*" are no
// department or store of a new item: the editor starts with both empty and asks for a
// department, and no "*" tab appears.
TEST_F(ItemEditorCommandsTest, TheFiltersWordsForEverythingAreNotStored) {
    // Both ways of opening an editor for a new item are run, each on a fresh database.
    for (const char* start : {"SnapAdd", "New Item"}) {
        SCOPED_TRACE(start);
        QFile::remove(localDatabase());
        CMainListDlg& window = openShop();
        // The tab labels are captured before the editor opens, so any new tab would show up as a
        // difference.
        const QStringList tabs = tabTexts();
        const auto begin = [&] {
            if (QString(start) == "SnapAdd") {
                typeName("Kiwi");
                clickButton("1091");
            } else {
                window.Commands().Action(CMainListDlg::kNewItemCommand)->trigger();
            }
        };
        withEditor(begin, [&](CItemEditDlg& editor) {
            editor.findChild<QComboBox*>("1029")->hidePopup();
            EXPECT_EQ(field(editor, "1025"), "");
            EXPECT_EQ(field(editor, "1023"), "");
            typeInto(editor, "1029", "Kiwi");
            click(editor, "1");
            // The first OK with an empty department is refused with a message and the editor stays
            // open for the second try.
            EXPECT_EQ(fake_.messageTexts(), QStringList{"Please specify a department."});
            typeInto(editor, "1025", "Produce");
            click(editor, "1");
        });
        // The store is stored empty, so the joined row ends in "|".
        EXPECT_EQ(stored("Dept, Store", "Kiwi"), "Produce|");
        EXPECT_EQ(tabTexts(), tabs);
    }
}

// Blanks around a typed text are not kept, so a name of blanks is no name.
TEST_F(ItemEditorCommandsTest, BlanksAroundTheTextsAreTrimmedBeforeTheChecks) {
    CMainListDlg& window = openShop();
    withEditor([&] { window.Commands().Action(CMainListDlg::kNewItemCommand)->trigger(); },
               [&](CItemEditDlg& editor) {
                   typeInto(editor, "1029", "   ");
                   typeInto(editor, "1025", "Produce");
                   click(editor, "1");
                   EXPECT_EQ(fake_.messageTexts(),
                             QStringList{"Please name this item, or press cancel."});
                   ASSERT_TRUE(editor.isVisible());
                   typeInto(editor, "1029", "  Kiwi ");
                   typeInto(editor, "1025", " Produce  ");
                   typeInto(editor, "1023", " Safeway");
                   click(editor, "1");
               });
    // The blanks-only name is refused first; the padded retry adds exactly one row, giving 5.
    EXPECT_EQ(storedCount(), kShop.size() + 1);
    EXPECT_EQ(stored("Dept, Store", "Kiwi"), "Produce|Safeway");
}

} // namespace
