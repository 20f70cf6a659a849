/*
 * Exercises the main window's item operations end to end through the list widget. Taps, keys and
 * pop-up menu entries raise or lower an item's quantity, tick it or delete it. Each test then
 * compares the shown cells, the running total, the stored table, the sounds played and the
 * messages shown through the fake services. The fixture stores a five-item shop, opens the window,
 * optionally moves to a store tab and clears the fake's records, so only the operation's own
 * effects are checked. Other tests change the database through a second connection between
 * selecting a row and acting on it, covering items that were deleted, renamed, given another ID,
 * locked or made read-only.
 */
#include "tests/handheld/mainwindow/MainWindowFixture.h"

#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/dialogs/ItemEditFlows.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "handheld/mainwindow/MainListText.h"
#include "platform/db/Connection.h"
#include "tests/support/UserTyping.h"

#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <optional>

namespace {

using platform::MessageAnswer;

// Walk order Produce (0), Dairy (1), Household (2). Soap is Target's only item; Butter is not
// needed.
const QList<StoredItem> kShop = {
    {.name = "Milk", .quantity = 2, .price = 1.25, .deptOrder = 1},
    {.name = "Butter", .quantity = 0, .price = 3.0, .deptOrder = 1},
    {.name = "Cheese", .quantity = 1, .store = "Costco", .price = 4.0, .coupon = 1, .deptOrder = 1},
    {.name = "Apples", .quantity = 6, .dept = "Produce", .store = "Costco", .price = 0.5},
    {.name = "Soap",
     .quantity = 1,
     .dept = "Household",
     .store = "Target",
     .price = 2.0,
     .deptOrder = 2},
};
// Tabs: Need, Costco, Safeway, Target.
constexpr int kSafewayTab = 2;
constexpr int kTargetTab = 3;
const QStringList kNeedNames{"Apples", "Cheese", "Milk", "Soap"};
// The sum of every needed item's extended price: Apples 6 × 0.5, Cheese 4.0, Milk 2 × 1.25 and
// Soap 2.0 make 11.5, and Butter, with Q 0, adds nothing.
constexpr double kNeedTotal = 3.0 + 4.0 + 2.5 + 2.0;

// What the window says, written out here: a wrong or empty text in the product fails.
const QString kSaysItemGone =
    "This item no longer exists; it may have been deleted on the desktop.";
const QString kSaysItemChanged =
    "This item was changed on the desktop; the list has been read again.";
const QString kSaysListBusy = "The shopping list is in use by another program.  Nothing was "
                              "changed; please try again in a moment.";
const QString kSaysListReadOnly =
    "The shopping list is read-only: you can look at it, but changes cannot be saved.";

// Paths as written on the handheld; sounds() maps the fake's played paths back to these.
const QString kMenuSound = "\\WINDOWS\\MENUPOP.WAV";
const QString kDefaultSound = "\\WINDOWS\\DEFAULT.WAV";
const QString kTickSound = "\\WINDOWS\\BUTTONDING.WAV";

class ItemOperationsFixture : public MainWindowFixture {
  protected:
    CMainListDlg& openShop(int tab = 0) {
        // Replaces the table's content with kShop before the window reads it.
        store(kShop);
        CMainListDlg& window = open();
        if (tab != 0)
            clickTab(tab);
        // Cleared last, so the messages and sounds from opening are not counted.
        fake_.clear();
        return window;
    }

    // The position among the shown names, headings included, or -1 when the name is not shown.
    int rowOf(const QString& name) const { return int(shownNames().indexOf(name)); }
    QRect cellRect(int row, int column) const {
        return window_->List().visualRect(window_->Items().index(row, column));
    }

    // A tap on the row's text selects it.
    void select(const QString& name) {
        // Tapping the quantity cell keeps the tap off the box at the left of column 0, where a tap
        // ticks.
        const int row = rowOf(name);
        ASSERT_GE(row, 0) << qPrintable(name);
        QTest::mouseClick(window_->List().viewport(), Qt::LeftButton, {},
                          cellRect(row, ItemListModel::QuantityColumn).center());
        // The selection mark must follow the tap, or every later action would reach another row.
        ASSERT_EQ(window_->List().SelectionMark(), row);
    }

    // Opens the selected row's pop-up menu and taps the entry.
    void chooseFromMenu(const QString& text) {
        CItemListCtrl& list = window_->List();
        const QPoint point = cellRect(list.SelectionMark(), ItemListModel::QuantityColumn).center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, point,
                                     list.viewport()->mapToGlobal(point));
        // A right click arrives as a context menu event, so sending one straight to the viewport
        // opens the row's menu.
        QApplication::sendEvent(list.viewport(), &rightClick);
        QMenu* menu = nullptr;
        // The menu is a child of the list, and the last visible one found is the one used.
        for (QMenu* candidate : list.findChildren<QMenu*>())
            if (candidate->isVisible())
                menu = candidate;
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->text() == text) {
                // Entry texts keep their & mnemonic, so callers pass them exactly as the menu
                // holds them.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        FAIL() << "no menu entry " << qPrintable(text);
    }

    // A key pressed as the user presses it: it goes to the widget that has the focus, which
    // after a tap on a row is the list.
    void press(Qt::Key key) {
        QWidget* focused = window_->focusWidget();
        // Keys go only to the focused widget, so the test fails if a tap left the focus elsewhere.
        ASSERT_EQ(focused, &window_->List());
        QTest::keyClick(focused, key);
    }

    // One user action on the selected row.
    void act(const QString& action) {
        CItemListCtrl& list = window_->List();
        if (action == "right")
            press(Qt::Key_Right);
        else if (action == "left")
            press(Qt::Key_Left);
        else if (action == "action key")
            press(Qt::Key_Select);
        else if (action == "space")
            press(Qt::Key_Space);
        else if (action == "tap box")
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                              {8, cellRect(list.SelectionMark(), 0).center().y()});
        else if (action == "tap text")
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                              cellRect(list.SelectionMark(), ItemListModel::UnitColumn).center());
        else
            chooseFromMenu(action);
    }

    QString stored(const QString& column, const QString& name) const {
        const QList<QStringList> rows =
            device_.query(ShoppingListTable::kDatabasePath,
                          "SELECT " + column + " FROM ShoppingLists WHERE ItemName = ?", {name});
        // Returns "<gone>" when no row has the name, so a deleted item compares like any other
        // value.
        return rows.isEmpty() ? QStringLiteral("<gone>") : rows.first().first();
    }
    QStringList storedNames() const {
        QStringList names;
        for (const QStringList& row :
             device_.query(ShoppingListTable::kDatabasePath,
                           QStringLiteral("SELECT ItemName FROM ShoppingLists ORDER BY ID")))
            names.append(row.first());
        return names;
    }
    // The sounds played, as handheld paths.
    QStringList sounds() const {
        QStringList played;
        for (const QString& sound : fake_.sounds())
            for (const QString& known : {kMenuSound, kDefaultSound, kTickSound})
                if (sound == device_.path(known))
                    played.append(known);
        // Every played sound must be one of the three known paths, or the sizes differ and the
        // test fails with the full list.
        EXPECT_EQ(played.size(), fake_.sounds().size()) << qPrintable(fake_.sounds().join(", "));
        return played;
    }
    QString cell(const QString& name, ItemListModel::Column column) const {
        return window_->Items().index(rowOf(name), column).data().toString();
    }
};

struct QuantityCase {
    const char* title;
    int tab;
    QString item;
    // The quantity stored before the window opens, when not the shop's.
    std::optional<int> storedBefore;
    QStringList actions;
    QString quantityCell;
    QString priceCell;
    QString storedAfter;
    double totalChange;
    QStringList sounds;
};

// Lets gtest print a case by its title instead of its raw bytes.
void PrintTo(const QuantityCase& c, std::ostream* out) {
    *out << c.title;
}

class QuantityTest : public ItemOperationsFixture,
                     public ::testing::WithParamInterface<QuantityCase> {};

TEST_P(QuantityTest, ChangesTheRowInPlaceAndStoresTheQuantity) {
    const QuantityCase& c = GetParam();
    QList<StoredItem> shop = kShop;
    // Only the named item's stored quantity is overridden, as in the case that starts at 999.
    if (c.storedBefore)
        for (StoredItem& item : shop)
            if (item.name == c.item)
                item.quantity = *c.storedBefore;
    store(shop);
    CMainListDlg& window = open();
    if (c.tab != 0)
        clickTab(c.tab);
    fake_.clear();
    select(c.item);
    // A snapshot of every shown row, used below to prove that only the acted-on row changed.
    const QStringList rowsBefore = shownRows();
    const double totalBefore = window.RunningTotal();
    const QString countBefore = window.ItemCountLine();

    for (const QString& action : c.actions)
        act(action);

    EXPECT_EQ(cell(c.item, ItemListModel::QuantityColumn), c.quantityCell);
    EXPECT_EQ(cell(c.item, ItemListModel::PriceColumn), c.priceCell);
    EXPECT_EQ(stored("QtyToBuy", c.item), c.storedAfter);
    EXPECT_NEAR(window.RunningTotal(), totalBefore + c.totalChange, 1e-9);
    // No row comes or goes, and only the acted-on row changes.
    EXPECT_EQ(window.ItemCountLine(), countBefore);
    const QStringList rowsAfter = shownRows();
    ASSERT_EQ(rowsAfter.size(), rowsBefore.size());
    for (int row = 0; row < rowsAfter.size(); ++row) {
        // Every row except the acted-on one must show the same text as before.
        if (row != rowOf(c.item)) {
            EXPECT_EQ(rowsAfter[row], rowsBefore[row]);
        }
    }
    // The selection stays on the changed row.
    EXPECT_EQ(window.List().SelectionMark(), rowOf(c.item));
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_TRUE(fake_.messageTexts().isEmpty());
}

// Three pluses take Milk from 2 to 5, and 5 × 1.25 = 6.25. From 999 one plus gives 1000, with no
// cap. Two minuses take Milk to 0, which empties both cells. A minus on an empty cell stays at 0
// but still sounds. On a store tab the price cell keeps the unit price 3.00 while the total rises
// by 2 × 3.00. Plus plays the menu sound and minus the default one.
INSTANTIATE_TEST_SUITE_P(
    PlusAndMinus, QuantityTest,
    ::testing::Values(
        QuantityCase{"plus three times on the first tab",
                     0,
                     "Milk",
                     {},
                     {"right", "right", "right"},
                     "5",
                     "6.25",
                     "5",
                     3 * 1.25,
                     {kMenuSound, kMenuSound, kMenuSound}},
        QuantityCase{
            "plus from the menu", 0, "Apples", {}, {"&+ 1"}, "7", "3.50", "7", 0.5, {kMenuSound}},
        QuantityCase{"plus beyond 999",
                     0,
                     "Milk",
                     999,
                     {"right"},
                     "1000",
                     "1250.00",
                     "1000",
                     1.25,
                     {kMenuSound}},
        QuantityCase{"minus down to nothing",
                     0,
                     "Milk",
                     {},
                     {"left", "- 1"},
                     "",
                     "",
                     "0",
                     -2 * 1.25,
                     {kDefaultSound, kDefaultSound}},
        QuantityCase{"minus and plus",
                     0,
                     "Cheese",
                     {},
                     {"left", "right"},
                     "1",
                     "4.00",
                     "1",
                     0,
                     {kDefaultSound, kMenuSound}},
        QuantityCase{"minus on an empty cell",
                     kSafewayTab,
                     "Butter",
                     {},
                     {"left"},
                     "",
                     "3.00",
                     "0",
                     0,
                     {kDefaultSound}},
        QuantityCase{"plus on a store tab keeps the unit price",
                     kSafewayTab,
                     "Butter",
                     {},
                     {"right", "right"},
                     "2",
                     "3.00",
                     "2",
                     2 * 3.0,
                     {kMenuSound, kMenuSound}}),
    [](const ::testing::TestParamInfo<QuantityCase>& info) {
        QString name = QString::fromLatin1(info.param.title);
        // Test names may not contain spaces, so each space becomes an underscore.
        name.replace(' ', '_');
        return name.toStdString();
    });

using TickTest = ItemOperationsFixture;

TEST_F(TickTest, TickTurnsOverTheRowsFlagImageAndStoredValue) {
    struct Case {
        QString item;
        QStringList actions;
        int ticked;
        int image;
        QString storedChecked;
        int sounds;
    };
    // Milk ticked gives image 1, Cheese with its coupon gives 3 when ticked and 2 when unticked,
    // and Milk unticked gives 0. A tap on the text neither ticks nor sounds.
    const Case cases[] = {
        {"Milk", {"tap box"}, 1, 1, "1", 1},
        {"Cheese", {"action key"}, 1, 3, "1", 1},
        // A desktop keyboard has no action key: its space bar ticks.
        {"Cheese", {"space"}, 1, 3, "1", 1},
        {"Milk", {"space", "space"}, 0, 0, "0", 2},
        {"Cheese", {"C&heck", "tap box"}, 0, 2, "0", 2},
        {"Milk", {"tap text"}, 0, 0, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.item + ": " + c.actions.join(", ")));
        // Removing the database file makes openShop store kShop afresh, so every case starts with
        // nothing ticked.
        QFile::remove(localDatabase());
        CMainListDlg& window = openShop();
        select(c.item);
        const double total = window.RunningTotal();
        for (const QString& action : c.actions)
            act(action);
        const ItemListModel::Row& row = window.Items().RowAt(rowOf(c.item));
        EXPECT_EQ(row.ticked, c.ticked);
        EXPECT_EQ(row.image, c.image);
        EXPECT_EQ(window.Items()
                      .index(rowOf(c.item), ItemListModel::DeptColumn)
                      .data(Qt::ForegroundRole)
                      .value<QColor>(),
                  c.ticked ? QColor(204, 204, 204) : QColor(Qt::black));
        EXPECT_EQ(stored("checked", c.item), c.storedChecked);
        // One tick sound for each tick or untick.
        EXPECT_EQ(sounds(), QStringList(c.sounds, kTickSound));
        // A tick never changes the total.
        EXPECT_EQ(window.RunningTotal(), total);
        EXPECT_TRUE(fake_.messageTexts().isEmpty());
    }
}

TEST_F(TickTest, TickIsStillThereAfterARestart) {
    openShop();
    select("Milk");
    act("tap box");
    // Opening the window again reads the table anew, so the tick must have been stored.
    open();
    EXPECT_EQ(window_->Items().RowAt(rowOf("Milk")).ticked, 1);
    EXPECT_EQ(window_->Items().RowAt(rowOf("Milk")).image, 1);
}

TEST_F(TickTest, TicksAreNotedBesideTheListAndOutlastARestart) {
    const auto noted = [this] {
        return device_.query(ShoppingListTable::kDatabasePath,
                             "SELECT Store, Dept FROM TickLog ORDER BY TickedAt, rowid");
    };
    const auto listColumns = [this] {
        return device_.query(ShoppingListTable::kDatabasePath,
                             "SELECT name FROM pragma_table_info('ShoppingLists')");
    };
    openShop();
    // Read before any tick, so the comparison at the end shows that ticks add no column to the
    // list's table.
    const QList<QStringList> columns = listColumns();
    select("Milk");
    act("tap box");
    // Taking a tick back teaches nothing about the walk.
    act("tap box");
    select("Cheese");
    act("space");
    open();
    select("Apples");
    act("tap box");
    // Milk's tick is noted once even though it was taken back, so the untick adds no entry.
    // Entries keep the order in which they were ticked, across the reopening.
    EXPECT_EQ(noted(), (QList<QStringList>{
                           {"Safeway", "Dairy"}, {"Costco", "Dairy"}, {"Costco", "Produce"}}));
    // The list itself has no trace of them.
    EXPECT_EQ(listColumns(), columns);
}

struct DeleteCase {
    MessageAnswer answer;
    bool deleted;
};

class DeleteTest : public ItemOperationsFixture,
                   public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, DeletesAfterTheWarningAndShowsTheFirstTab) {
    // Opens on the last tab, whose store holds only Soap.
    CMainListDlg& window = openShop(kTargetTab);
    select("Soap");
    fake_.answer(GetParam().answer);
    act("&Delete item");

    ASSERT_EQ(fake_.messages().size(), 1);
    const FakeServices::Message& warning = fake_.messages().first();
    EXPECT_EQ(warning.text,
              "WARNING:  This will permanently delete this memorized item.  (To remove an item "
              "from your list, simply highlight it and press '-'.)\n  Are you sure?");
    EXPECT_EQ(warning.caption, "Basketeer");
    EXPECT_EQ(warning.buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(warning.icon, platform::MessageIcon::Warning);

    // The tab bar is found by its object name.
    auto* tabs = window.findChild<QTabBar*>("1060");
    if (!GetParam().deleted) {
        // An answer of No leaves every row stored and the view on the same tab.
        EXPECT_EQ(storedNames(), (QStringList{"Milk", "Butter", "Cheese", "Apples", "Soap"}));
        EXPECT_EQ(window.StoreFilter(), "Target");
        EXPECT_EQ(tabs->currentIndex(), kTargetTab);
        EXPECT_EQ(shownNames(), QStringList{"Soap"});
        return;
    }
    EXPECT_EQ(storedNames(), (QStringList{"Milk", "Butter", "Cheese", "Apples"}));
    // The first tab, and Target has no item left to have a tab for.
    EXPECT_TRUE(window.MyListFlag());
    EXPECT_EQ(window.StoreFilter(), "*");
    // With Soap gone its store has no item left, so its tab is dropped.
    EXPECT_EQ(tabTexts(), (QStringList{"Need", "Costco", "Safeway"}));
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Back on the first tab: the remaining stores' headings with their needed items.
    EXPECT_EQ(shownNames(), (QStringList{"Costco", "Apples", "Cheese", "Safeway", "Milk"}));
    EXPECT_EQ(window.ItemCountLine(), "3 items needed (All Items)  ");
    // 6 × 0.5 + 4.0 + 2 × 1.25 = 9.50.
    EXPECT_EQ(window.TotalLine(), "    $9.50");
    EXPECT_FALSE(window.findChild<QPushButton*>("1083")->isVisibleTo(&window));
    EXPECT_FALSE(window.QuantityFilterAction()->isEnabled());
    // Any wait cursor shown during the delete has been put back.
    EXPECT_EQ(fake_.waitCursorDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteTest,
                         ::testing::Values(DeleteCase{MessageAnswer::No, false},
                                           DeleteCase{MessageAnswer::Yes, true}));

using VanishedItemTest = ItemOperationsFixture;

// Another program may change the table while the list shows it. Milk is deleted behind the
// window's back, or renamed so that its ID names another item: each operation says the item
// is gone or changed, writes nothing and reads the list again.
TEST_F(VanishedItemTest, AnItemThatIsGoneIsReportedAndTheListReadAgain) {
    const QString deleteMilk = "DELETE FROM ShoppingLists WHERE ItemName = 'Milk'";
    const QString reuseMilksId = "UPDATE ShoppingLists SET ItemName = 'Oat milk', QtyToBuy = 0, "
                                 "checked = 0 WHERE ItemName = 'Milk'";
    // Pairs each change with each action on a fresh database, with Milk selected before the change
    // so the window still holds the old row.
    for (const QString& change : {deleteMilk, reuseMilksId}) {
        for (const QString action : {"right", "left", "action key", "space", "tap box", "&+ 1",
                                     "- 1", "C&heck", "&Delete item"}) {
            SCOPED_TRACE(qPrintable(change.left(6) + ": " + action));
            QFile::remove(localDatabase());
            CMainListDlg& window = openShop();
            select("Milk");
            db::Connection desktop;
            // A separate connection changes the file while the window keeps its own view of it.
            desktop.open(localDatabase());
            desktop.execute(change);
            desktop.close();
            // A snapshot taken after the change, to prove that the action itself writes nothing.
            const QList<QStringList> storedBefore = device_.query(
                ShoppingListTable::kDatabasePath, "SELECT * FROM ShoppingLists ORDER BY ID");

            act(action);

            // Deleting Milk gives the gone text, and renaming it gives the changed text.
            QStringList expected{change == deleteMilk ? kSaysItemGone : kSaysItemChanged};
            if (action == "&Delete item")
                expected.prepend(fake_.messages().value(0).text); // the warning, answered Yes
            EXPECT_EQ(fake_.messageTexts(), expected);
            EXPECT_EQ(device_.query(ShoppingListTable::kDatabasePath,
                                    "SELECT * FROM ShoppingLists ORDER BY ID"),
                      storedBefore);
            // After the list is read again Milk is gone or no longer needed, so its store's
            // heading goes too.
            EXPECT_EQ(shownNames(), (QStringList{"Costco", "Apples", "Cheese", "Target", "Soap"}));
            // 11.5 minus Milk's 2.5.
            EXPECT_DOUBLE_EQ(window.RunningTotal(), kNeedTotal - 2.5);
            EXPECT_TRUE(window.isVisible());
        }
    }
}

// Another program holds the list locked past the busy timeout: the user is told that nothing
// was changed, and the row stays as it was.
TEST_F(VanishedItemTest, ABusyListChangesNothingAndSaysSo) {
    CMainListDlg& window = openShop();
    select("Milk");
    const QStringList rows = shownRows();
    db::Connection other;
    other.open(localDatabase());
    // The exclusive transaction keeps every other connection from writing until it ends.
    other.execute("BEGIN EXCLUSIVE");

    act("tap box");

    // The lock is released before the checks so that stored() can read the file.
    other.execute("ROLLBACK");
    EXPECT_EQ(fake_.messageTexts(), QStringList{kSaysListBusy});
    EXPECT_EQ(shownRows(), rows);
    EXPECT_EQ(window.Items().RowAt(rowOf("Milk")).ticked, 0);
    EXPECT_EQ(stored("checked", "Milk"), "0");
}

// A list the user may not write is announced once at the start; each write that fails then
// says so plainly, and neither the row nor the table changes.
TEST_F(VanishedItemTest, AReadOnlyListSaysSoAtTheStartAndAtEachFailedWrite) {
    store(kShop);
    // The file is made read-only before the window opens, so the start-up check sees it.
    QFile::setPermissions(localDatabase(), QFile::ReadOwner | QFile::ReadGroup);
    CMainListDlg& window = open();
    EXPECT_EQ(fake_.messageTexts(), QStringList{kSaysListReadOnly});
    const QStringList rows = shownRows();
    for (const QString action : {"right", "left", "tap box", "&Delete item"}) {
        SCOPED_TRACE(qPrintable(action));
        fake_.clear();
        select("Milk");
        act(action);
        // Delete shows its warning first, so the last message is the one checked.
        const QString last = fake_.messageTexts().value(fake_.messageTexts().size() - 1);
        EXPECT_EQ(last, action == "&Delete item"
                            ? "Could not delete this item: the shopping list is read-only."
                            : "This change could not be saved: the shopping list is read-only.");
        EXPECT_EQ(shownRows(), rows);
        EXPECT_EQ(window.Items().RowAt(rowOf("Milk")).ticked, 0);
        EXPECT_DOUBLE_EQ(window.RunningTotal(), kNeedTotal);
    }
    // SnapAdd's arrow writes the typed item's quantity.
    fake_.clear();
    // The typed name matches a stored item, so the button's click tries to write that item's
    // quantity.
    user_typing::type(window.findChild<QLineEdit*>("1076"), "Milk");
    QTest::mouseClick(window.findChild<QPushButton*>("1091"), Qt::LeftButton);
    EXPECT_EQ(fake_.messageTexts(),
              QStringList{"This change could not be saved: the shopping list is read-only."});
    EXPECT_EQ(storedNames(), (QStringList{"Milk", "Butter", "Cheese", "Apples", "Soap"}));
    // Milk's quantity stays at its stored 2.
    EXPECT_EQ(stored("QtyToBuy", "Milk"), "2");
}

// The sync gave Milk another ID (the desktop had used Milk's for Oat milk) before the window
// noticed: each operation follows Milk to its new ID without a word and never touches Oat
// milk.
TEST_F(VanishedItemTest, AnItemTheSyncGaveAnotherIdIsFollowedQuietly) {
    // Milk leaves its ID before Oat milk is inserted with ID 1, and the split on "; " below runs
    // the two statements in this order.
    const QString rekeyMilk = "UPDATE ShoppingLists SET ID = 99 WHERE ItemName = 'Milk'; "
                              "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Dept, Store, "
                              "DeptOrder, Price) VALUES (1, 'Oat milk', 0, 'Dairy', 'Safeway', 1, "
                              "2.0)";
    struct Case {
        const char* action;
        QString storedMilk; // QtyToBuy|Checked, or <none>
    };
    // Plus and minus start from Milk's stored 2, the ticking actions set its Checked to 1, and
    // Delete removes its row.
    const Case cases[] = {{"right", "3|0"},   {"left", "1|0"},           {"space", "2|1"},
                          {"tap box", "2|1"}, {"&+ 1", "3|0"},           {"- 1", "1|0"},
                          {"C&heck", "2|1"},  {"&Delete item", "<none>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        QFile::remove(localDatabase());
        openShop();
        select("Milk");
        db::Connection sync;
        sync.open(localDatabase());
        for (const QString& statement : rekeyMilk.split("; "))
            sync.execute(statement);
        sync.close();

        act(c.action);

        const QStringList said = fake_.messageTexts();
        // Only Delete asks first.
        EXPECT_EQ(said.size(), QString(c.action) == "&Delete item" ? 1 : 0)
            << qPrintable(said.join(" / "));
        const QList<QStringList> milk =
            device_.query(ShoppingListTable::kDatabasePath,
                          "SELECT QtyToBuy, Checked FROM ShoppingLists WHERE ItemName = 'Milk'");
        EXPECT_EQ(milk.isEmpty() ? QString("<none>") : milk.first().join("|"), c.storedMilk);
        // Oat milk keeps Q 0 and its NULL Checked, which reads back as an empty string.
        EXPECT_EQ(device_.query(ShoppingListTable::kDatabasePath,
                                "SELECT ID, QtyToBuy, Checked FROM ShoppingLists WHERE ItemName = "
                                "'Oat milk'"),
                  (QList<QStringList>{{"1", "0", ""}}));
    }
}

// A delete that the file refuses (a failing medium) is reported and changes nothing.
TEST_F(VanishedItemTest, ADeleteThatFailsSaysSoAndKeepsTheView) {
    CMainListDlg& window = openShop(kTargetTab);
    db::Connection setup;
    setup.open(localDatabase());
    // The trigger makes every DELETE on the table fail, as a file that refuses writes would.
    setup.execute("CREATE TRIGGER RefuseDelete BEFORE DELETE ON ShoppingLists "
                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    setup.close();
    select("Soap");
    act("&Delete item");
    // Message 0 is the warning, and message 1 reports the failure.
    EXPECT_EQ(fake_.messageTexts().value(1), "Could not delete this item.");
    EXPECT_EQ(fake_.messages().size(), 2);
    EXPECT_EQ(storedNames(), (QStringList{"Milk", "Butter", "Cheese", "Apples", "Soap"}));
    EXPECT_EQ(window.StoreFilter(), "Target");
    EXPECT_EQ(shownNames(), QStringList{"Soap"});
}

// Plus and minus one start from the stored quantity, which a sync may have changed since the
// list was read; the cell, the price cell and the total show the result.
TEST_F(VanishedItemTest, PlusAndMinusStartFromTheStoredQuantity) {
    const struct {
        const char* action;
        const char* quantityCell;
        const char* priceCell;
        const char* stored;
    } cases[] = {{"right", "6", "7.50", "6"}, {"left", "4", "5.00", "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        QFile::remove(localDatabase());
        CMainListDlg& window = openShop();
        // The cell shows 2, and the desktop then stores 5.
        select("Milk"); // shows 2
        db::Connection desktop;
        desktop.open(localDatabase());
        desktop.execute("UPDATE ShoppingLists SET QtyToBuy = 5 WHERE ItemName = 'Milk'");
        desktop.close();

        act(c.action);

        // Plus gives 6, and 6 × 1.25 = 7.50; minus gives 4 and 5.00. The total swaps Milk's old
        // 2.50 for the new price.
        EXPECT_EQ(stored("QtyToBuy", "Milk"), c.stored);
        EXPECT_EQ(cell("Milk", ItemListModel::QuantityColumn), c.quantityCell);
        EXPECT_EQ(cell("Milk", ItemListModel::PriceColumn), c.priceCell);
        EXPECT_DOUBLE_EQ(window.RunningTotal(), kNeedTotal - 2.5 + QString(c.priceCell).toDouble());
        EXPECT_TRUE(fake_.messageTexts().isEmpty());
    }
}

TEST_F(VanishedItemTest, WithoutASelectedRowNothingHappens) {
    // With nothing needed the first tab shows no rows, so nothing can be selected.
    QList<StoredItem> nothingNeeded = kShop;
    for (StoredItem& item : nothingNeeded)
        item.quantity = 0;
    store(nothingNeeded);
    CMainListDlg& window = open();
    fake_.clear();
    ASSERT_EQ(window.List().SelectionMark(), -1);
    // The keys are sent straight to the list, without the focus check in press.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Select, Qt::Key_Space})
        QTest::keyClick(&window.List(), key);
    EXPECT_TRUE(fake_.messageTexts().isEmpty());
    EXPECT_TRUE(fake_.sounds().isEmpty());

    // The command is issued directly, since there is no row to open a menu on; of all these
    // attempts only it answers with a message.
    window.OnCommand(CMainListDlg::kDeleteItemCommand);
    EXPECT_EQ(fake_.messageTexts(), QStringList{"No item selected."});
    // All five rows remain stored.
    EXPECT_EQ(storedNames().size(), kShop.size());
}

} // namespace
