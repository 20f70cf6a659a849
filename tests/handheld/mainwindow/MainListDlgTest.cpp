/*
 * Opens the main list window over stored rows and checks what each tab shows: on the first tab,
 * the needed items of every store, grouped under store headings in walk order with line totals; on
 * each store tab, that store's items by name with unit prices. The department choice, the quantity
 * filter and the store tab together narrow the rows and the count line. Further tests cover empty,
 * zero, negative, oddly named, long and unreadable data, the item pop-up menu, Enter, help
 * requests, column widths and the list font. The fixture's store(), open(), clickTab and pickDept
 * drive the window, while the fake services record messages, launches and the wait cursor.
 */
#include "tests/handheld/mainwindow/MainWindowFixture.h"

#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/mainwindow/CommandBar.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "handheld/mainwindow/MainListCommands.h"
#include "handheld/resources/ResourceIds.h"

#include <QAction>
#include <QColor>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <optional>

namespace {

// Three stores; walk order Produce (0), Dairy (1), Bakery (2), and a new department (-1).
const QList<StoredItem> kShop = {
    {.name = "Milk", .quantity = 2, .price = 1.25, .deptOrder = 1},
    {.name = "Apples", .quantity = 6, .dept = "Produce", .store = "Costco", .price = 0.5},
    {.name = "Bread", .quantity = 1, .dept = "Bakery", .price = 2.0, .checked = 1, .deptOrder = 2},
    {.name = "Butter", .quantity = 0, .price = 3.0, .deptOrder = 1},
    {.name = "Cheese", .quantity = 1, .store = "Costco", .coupon = 1, .deptOrder = 1},
    {.name = "Batteries",
     .quantity = 1,
     .dept = "Hardware",
     .store = "Costco",
     .price = 9.99,
     .deptOrder = -1},
    {.name = "Broken", .quantity = -3, .price = 1.0, .deptOrder = 1},
};

using MainListDlgTest = MainWindowFixture;

// Butter (quantity 0) and Broken (quantity -3) are left out. Within a store, the new department at
// -1 comes before Produce at 0.
TEST_F(MainListDlgTest, NeedTabListsEveryNeededItemInWalkOrder) {
    store(kShop);
    CMainListDlg& window = open();

    EXPECT_TRUE(window.MyListFlag());
    EXPECT_EQ(window.StoreFilter(), "*");
    // Store by store in the order of the tabs, each under its heading, in walk order.
    EXPECT_EQ(shownRows(),
              (QStringList{"Costco||||", "Batteries|1|pkg|Hardware|9.99",
                           "Apples|6|pkg|Produce|3.00", "Cheese|1|pkg|Dairy|", "Safeway||||",
                           "Milk|2|pkg|Dairy|2.50", "Bread|1|pkg|Bakery|2.00"}));
    // Five items: headings are not counted, and Bread counts though it is ticked.
    EXPECT_EQ(window.ItemCountLine(), "5 items needed (All Items)  ");
    // Line totals are quantity × price: Apples 6 × 0.5 = 3.00 and Milk 2 × 1.25 = 2.50; Cheese has
    // no price and adds nothing.
    EXPECT_DOUBLE_EQ(window.RunningTotal(), 9.99 + 3.0 + 2.5 + 2.0);
    EXPECT_EQ(window.TotalLine(), "    $17.49");
    EXPECT_EQ(window.Items().headerData(ItemListModel::PriceColumn, Qt::Horizontal), "Price");

    // Bread is ticked: grey with the ticked box; Cheese holds a coupon.
    EXPECT_EQ(window.Items().RowAt(6).image, 1);
    EXPECT_EQ(window.Items().index(6, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(204, 204, 204));
    EXPECT_EQ(window.Items().RowAt(3).image, 2);
    EXPECT_EQ(window.Items().index(3, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::black));
    // The images are the list's pictures (bitmap 203).
    const QList<QPixmap> pictures = resources::loadImageList(resources::kListImages, {16, 16});
    // Four pictures, of which index 1 is the one the ticked row shows.
    ASSERT_EQ(pictures.size(), 4);
    EXPECT_EQ(window.Items().index(6, 0).data(Qt::DecorationRole).value<QPixmap>().toImage(),
              pictures[1].toImage());

    // The first item (below Costco's heading) is selected, the list has the focus, nothing was
    // said and the wait cursor is gone.
    EXPECT_EQ(window.List().SelectionMark(), 1);
    EXPECT_TRUE(window.List().selectionModel()->isRowSelected(1, {}));
    EXPECT_TRUE(fake_.messageTexts().isEmpty());
    EXPECT_EQ(fake_.waitCursorDepth(), 0);
    // The wait cursor was shown while loading and ended afterwards.
    EXPECT_GT(fake_.waitCursorShown(), 0);
    // The first tab has neither letter buttons nor the filter button.
    for (const char* id : {"1083", "1084", "1085", "1086"})
        EXPECT_FALSE(window.findChild<QPushButton*>(id)->isVisibleTo(&window)) << id;
    EXPECT_FALSE(window.QuantityFilterAction()->isEnabled());
}

TEST_F(MainListDlgTest, StoreTabShowsItsCatalogByNameWithPricesPerUnit) {
    store(kShop);
    CMainListDlg& window = open();
    clickTab(2); // Need, Costco, Safeway

    EXPECT_FALSE(window.MyListFlag());
    EXPECT_EQ(window.StoreFilter(), "Safeway");
    // Every row of the store is listed, the unneeded Butter too with a blank quantity, and the
    // price is the unit price, not multiplied.
    EXPECT_EQ(shownRows(), (QStringList{"Bread|1|pkg|Bakery|2.00", "Butter||pkg|Dairy|3.00",
                                        "Milk|2|pkg|Dairy|1.25"}));
    EXPECT_EQ(window.Items().headerData(ItemListModel::PriceColumn, Qt::Horizontal), "$ per");
    EXPECT_EQ(window.ItemCountLine(), "3 items in Safeway (All Items)  ");
    EXPECT_EQ(window.TotalLine().trimmed(), "");
    // 6.25 is the sum of the three shown unit prices, 2.00 + 3.00 + 1.25.
    EXPECT_DOUBLE_EQ(window.RunningTotal(), 6.25); // kept, though not shown here
}

// The window's views over one table: which rows, and the line under the list.
TEST_F(MainListDlgTest, ViewsNarrowByStoreDepartmentAndQuantity) {
    store(kShop);
    struct Case {
        int tab;
        bool quantityFilter;
        QString dept;
        QStringList names;
        QString line;
    };
    // The first two cases show that the filter does nothing on the first tab. On a store tab it
    // drops Butter, whose quantity is 0, so the Dairy count falls from 2 to 1.
    const QList<Case> cases = {
        {0, false, "Dairy", {"Costco", "Cheese", "Safeway", "Milk"}, "2 items needed (Dairy)  "},
        {0, true, "Dairy", {"Costco", "Cheese", "Safeway", "Milk"}, "2 items needed (Dairy)  "},
        {2, false, "Dairy", {"Butter", "Milk"}, "2 items in Safeway (Dairy)  "},
        {2, true, "Dairy", {"Milk"}, "1 item in Safeway (Dairy)  "},
        {2, true, "All Items", {"Bread", "Milk"}, "2 items in Safeway (All Items)  "},
        {1,
         false,
         "All Items",
         {"Apples", "Batteries", "Cheese"},
         "3 items in Costco (All Items)  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.line));
        CMainListDlg& window = open();
        // The filter is turned on at tab 1 and then the tab is changed, so these cases also show
        // that it stays on across tabs.
        if (c.quantityFilter) {
            clickTab(1); // the filter button works on store tabs only
            window.QuantityFilterAction()->trigger();
        }
        clickTab(c.tab);
        if (c.dept != "All Items")
            pickDept(c.dept);
        EXPECT_EQ(shownNames(), c.names);
        EXPECT_EQ(window.ItemCountLine(), c.line);
    }
}

TEST_F(MainListDlgTest, DepartmentStaysChosenWhenTheTabChanges) {
    store(kShop);
    CMainListDlg& window = open();
    pickDept("Bakery");
    EXPECT_EQ(shownNames(), QStringList{"Bread"});
    // The chosen department is still applied on the new tab, where no row matches it.
    clickTab(1); // Costco has no bakery
    EXPECT_EQ(window.Items().rowCount(), 0);
    EXPECT_EQ(window.ItemCountLine(), "0 items in Costco (Bakery)  ");
}

TEST_F(MainListDlgTest, PricesOfZeroLeaveCellsAndTotalEmpty) {
    store(
        {{.name = "Salt", .price = 0.0}, {.name = "Pepper", .quantity = 3, .price = db::Value()}});
    CMainListDlg& window = open();
    // A price of 0 and a null price both leave the cell empty, and with no line total the total
    // line is empty too.
    EXPECT_EQ(shownRows(), (QStringList{"Pepper|3|pkg|Dairy|", "Salt|1|pkg|Dairy|"}));
    EXPECT_EQ(window.TotalLine(), "");
}

TEST_F(MainListDlgTest, OneNeededItemIsOneItem) {
    store({{.name = "Salt"}, {.name = "Pepper", .quantity = 0}});
    // One needed item takes the singular "item".
    EXPECT_EQ(open().ItemCountLine(), "1 item needed (All Items)  ");
}

TEST_F(MainListDlgTest, NoNeededItemsShowsAnEmptyList) {
    store({{.name = "Salt", .quantity = 0}});
    CMainListDlg& window = open();
    EXPECT_EQ(window.Items().rowCount(), 0);
    EXPECT_EQ(window.Items().columnCount(), 1);
    // An empty list shows a single column whose header carries the message.
    EXPECT_EQ(window.Items().headerData(0, Qt::Horizontal), "List is empty. ");
    EXPECT_EQ(window.ItemCountLine(), "0 items needed (All Items)  ");
    // With no rows, nothing is selected, so the mark is -1.
    EXPECT_EQ(window.List().SelectionMark(), -1);
}

TEST_F(MainListDlgTest, NegativeQuantitiesShowNowhere) {
    store(kShop);
    CMainListDlg& window = open();
    clickTab(2);
    EXPECT_FALSE(shownNames().contains("Broken"));
    pickDept("Dairy");
    EXPECT_FALSE(shownNames().contains("Broken"));
    clickTab(0);
    EXPECT_FALSE(shownNames().contains("Broken"));
    // Cheese and Milk are the two needed Dairy items; Broken is not counted.
    EXPECT_EQ(window.ItemCountLine(), "2 items needed (Dairy)  ");
}

TEST_F(MainListDlgTest, OddStoreAndDepartmentNamesListCorrectly) {
    const QString odd =
        QString::fromUtf8("%_'\"*?[]\\ \u00e9\u4e2d\U0001F34E;--") + QString(40, 'x');
    store({
        {.name = "Scone", .dept = "Baker's", .store = "Joe's"},
        {.name = "Pie", .dept = "100%_off", .store = "Joe's"},
        {.name = "Tea", .dept = "100 off", .store = "Joe's"}, // what "%" or "_" would match
        {.name = "Odd", .dept = odd, .store = odd},
        {.name = "Decoy", .dept = "Baker", .store = "Joe"},
    });
    CMainListDlg& window = open();
    // The long name's tab shows only its first ten characters. The Decoy rows make sure "Joe's"
    // and "Baker's" are not matched by their apostrophe-less forms.
    EXPECT_EQ(tabTexts(), (QStringList{"Need", "%_'\"*?[]\\ ", "Joe", "Joe's"}));

    clickTab(3);
    EXPECT_EQ(window.StoreFilter(), "Joe's");
    EXPECT_EQ(shownNames(), (QStringList{"Pie", "Scone", "Tea"}));
    pickDept("Baker's");
    // Department entries follow "All Items" in name order; "100 off" sorts before "100%_off"
    // because a space sorts before "%".
    EXPECT_EQ(deptEntries(), (QStringList{"All Items", "100 off", "100%_off", "Baker's"}));
    EXPECT_EQ(shownNames(), (QStringList{"Scone"}));
    pickDept("100%_off");
    // "%" and "_" match only themselves: Tea's "100 off" is not picked up.
    EXPECT_EQ(shownNames(), (QStringList{"Pie"}));

    clickTab(1);
    // The store filter keeps the whole long name, not the shortened tab text.
    EXPECT_EQ(window.StoreFilter(), odd);
    pickDept(odd);
    EXPECT_EQ(shownNames(), (QStringList{"Odd"}));
    EXPECT_EQ(window.ItemCountLine(), "1 item in " + odd + " (" + odd + ")  ");
    EXPECT_TRUE(fake_.messageTexts().isEmpty());
}

TEST_F(MainListDlgTest, UnreadableDatabaseLeavesAnEmptyUsableWindow) {
    store(kShop);
    CMainListDlg& window = open();
    ASSERT_TRUE(QFile::remove(localDatabase()));
    // An empty file put in its place cannot be read as a database.
    ASSERT_TRUE(QFile(localDatabase()).open(QIODevice::WriteOnly)); // not a database

    clickTab(1);
    // The failure is reported when the next view change reads the file, and only once.
    EXPECT_EQ(fake_.messageTexts(), QStringList{"Unable to open shopping list"});
    EXPECT_EQ(fake_.messages().first().caption, "Basketeer");
    EXPECT_EQ(window.Items().rowCount(), 0);
    EXPECT_EQ(window.Items().columnCount(), 0);
    // The count line is still built from the tab and department, with a count of 0.
    EXPECT_EQ(window.ItemCountLine(), "0 items in Costco (All Items)  ");
    EXPECT_EQ(fake_.waitCursorDepth(), 0);

    // Once the file is back, the next view change reads it again.
    QFile::remove(localDatabase());
    store(kShop);
    clickTab(0);
    // The window keeps working after the failure, and the next read finds the five needed items
    // again.
    EXPECT_EQ(window.Items().ItemCount(), 5);
    EXPECT_EQ(window.ItemCountLine(), "5 items needed (All Items)  ");
}

// A file that is missing, damaged or holds no shopping list is named in one message and left
// untouched; the window opens on an empty "Need" tab.
TEST_F(MainListDlgTest, AFileThatIsNoShoppingListIsReportedOnceAndLeftAlone) {
    const struct {
        const char* what;
        std::optional<QByteArray> bytes;
        QString reason;
    } cases[] = {
        {"missing", std::nullopt, "does not exist"},
        {"random bytes", QByteArray(4096, '\x5a'), "not a database"},
        {"a database without the table", QByteArray(), "It holds no shopping list."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(localDatabase());
        // An empty byte array marks the case that needs a real database holding some other table;
        // other bytes are written as they are, and no value leaves the file absent.
        if (c.bytes && c.bytes->isEmpty())
            device_.createDatabase(ShoppingListTable::kDatabasePath,
                                   {QStringLiteral("CREATE TABLE Other (a integer)")});
        else if (c.bytes)
            device_.writeFile(ShoppingListTable::kDatabasePath, *c.bytes);
        const auto fileBytes = [this] {
            QFile file(localDatabase());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
        };
        const QByteArray before = fileBytes();
        // Messages from earlier cases are cleared so that exactly one is counted per case.
        fake_.clear();

        CMainListDlg& window = open();

        ASSERT_EQ(fake_.messages().size(), 1) << qPrintable(fake_.messageTexts().join("\n"));
        const FakeServices::Message& message = fake_.messages().first();
        EXPECT_TRUE(message.text.startsWith("The shopping list cannot be opened"));
        EXPECT_TRUE(message.text.contains(localDatabase())) << qPrintable(message.text);
        EXPECT_TRUE(message.text.contains(c.reason)) << qPrintable(message.text);
        EXPECT_EQ(message.icon, platform::MessageIcon::Warning);
        EXPECT_EQ(tabTexts(), QStringList{"Need"});
        EXPECT_EQ(window.Items().rowCount(), 0);
        EXPECT_EQ(deptEntries(), QStringList{"All Items"});
        // The file is neither created, repaired nor overwritten by opening the window.
        EXPECT_EQ(fileBytes(), before);
    }
}

TEST_F(MainListDlgTest, LongListsHaveNoRowLimit) {
    QList<StoredItem> items;
    // Filled member by member: GCC's -O3 flow analysis misreads the designated initialiser.
    for (int i = 0; i < 700; ++i) {
        StoredItem item;
        // Names are zero-padded to four digits, so name order equals index order and RowAt(650) is
        // the ticked item.
        item.name = QStringLiteral("Item %1").arg(i, 4, 10, QLatin1Char('0'));
        item.price = 1.0;
        item.checked = i == 650 ? 1 : 0;
        items.append(item);
    }
    store(items);
    CMainListDlg& window = open();
    EXPECT_EQ(window.Items().rowCount(), 700);
    EXPECT_EQ(window.Items().RowAt(650).ticked, 1);
    EXPECT_EQ(window.Items().RowAt(699).ticked, 0);
    EXPECT_EQ(window.ItemCountLine(), "700 items needed (All Items)  ");
    // 700 items at 1.00 each give 700.00.
    EXPECT_EQ(window.TotalLine(), "    $700.00");
}

TEST_F(MainListDlgTest, HoldingARowSelectsItAndOpensTheItemMenu) {
    store(kShop);
    CMainListDlg& window = open();
    CItemListCtrl& list = window.List();
    // Row 2 is Apples, under the first store's heading; column 1 is within the row.
    const QRect row2 = list.visualRect(window.Items().index(2, 1));
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, row2.center());
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (menu = list.findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 3000));
    EXPECT_EQ(list.SelectionMark(), 2);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts.append(action->text());
    EXPECT_EQ(texts, (QStringList{"&Edit", "C&heck", "&+ 1", "- 1", "&Delete item",
                                  "C&opy list to clipboard"}));
    // The menu opens at the press point, mapped to screen coordinates.
    EXPECT_EQ(menu->pos(), list.viewport()->mapToGlobal(row2.center()));
    // Closed here so the menu does not outlast the test.
    menu->close();
}

TEST_F(MainListDlgTest, EnterEndsTheProgramThroughThePhantomButton) {
    store(kShop);
    CMainListDlg& window = open();
    QTest::keyClick(&window.List(), Qt::Key_Return);
    // Enter in the list reaches the hidden button, which says so, accepts the dialog and hides the
    // window.
    EXPECT_EQ(fake_.messageTexts(), QStringList{"ok phantom pushed"});
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainListDlgTest, HelpRequestStartsTheHelpViewerOrSaysThatNoneCould) {
    store(kShop);
    CMainListDlg& window = open();
    QTest::keyClick(&window.List(), Qt::Key_F1);
    ASSERT_EQ(fake_.launches().size(), 1);
    EXPECT_EQ(fake_.launches().first().program, "PegHelp.exe");
    EXPECT_TRUE(fake_.messageTexts().isEmpty());
    EXPECT_TRUE(window.isVisible());

    // No program can show the page: the key and the menu's Help both say so.
    fake_.failLaunches(true);
    QTest::keyClick(&window.List(), Qt::Key_F1);
    window.Commands().Action(MainListCommands::kHelpCommand)->trigger();
    // The first launch succeeded; the key and the menu command each tried once more after
    // failLaunches, three launches in all.
    EXPECT_EQ(fake_.launches().size(), 3);
    EXPECT_EQ(fake_.messageTexts(), QStringList(2, "No program could show the help page."));
    // A failed launch gives a message but never closes the window.
    EXPECT_TRUE(window.isVisible());
}

// However wide a line total grows, the name keeps a readable width and the number is shown
// whole: the unit and department give their room first.
TEST_F(MainListDlgTest, AWideTotalLeavesTheNamesReadable) {
    // 100 × 99999.99 gives a line total of 9999999.00, wider than any other cell.
    store({{.name = "Bananas", .quantity = 100, .dept = "Produce", .price = 99999.99},
           {.name = "Toothpaste", .quantity = 1, .dept = "Health", .price = 2.99}});
    CMainListDlg& window = open();
    const QHeaderView* header = window.List().header();
    const QFontMetrics metrics(window.List().font());
    // The item column must fit the name plus the check indicator; the other widths are printed to
    // help read a failure.
    EXPECT_GE(header->sectionSize(ItemListModel::ItemColumn),
              metrics.horizontalAdvance(QStringLiteral("Bananas")) +
                  window.style()->pixelMetric(QStyle::PM_IndicatorWidth))
        << header->sectionSize(ItemListModel::UnitColumn) << " "
        << header->sectionSize(ItemListModel::DeptColumn) << " "
        << header->sectionSize(ItemListModel::PriceColumn);
    EXPECT_GE(header->sectionSize(ItemListModel::PriceColumn),
              metrics.horizontalAdvance(QStringLiteral("9999999.00")));
}

TEST_F(MainListDlgTest, ListFontFollowsTheSettings) {
    store(kShop);
    app_.SetFontSize(20);
    // The font is made from the new size before the window opens, so the window takes it on
    // creation.
    app_.CreateListFont();
    CMainListDlg& window = open();
    EXPECT_EQ(window.List().font().pixelSize(), 20);
    // The widget named 1060 is the tab bar, which uses the list font too.
    EXPECT_EQ(window.findChild<QWidget*>("1060")->font().pixelSize(), 20);
}

} // namespace
