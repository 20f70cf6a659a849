/*
 * Checks that the list's rows to buy become clipboard text. A table test drives the pure text
 * builder with hand-made rows. A fixture fills an ItemListModel from stored items the way the main
 * window does, runs the copy through the fake services and reads what reached the clipboard. Each
 * line is "Q unit item (dept)" ending in CR LF, and a row whose Q is empty or below 1 gives no
 * line. The fixture tests also check the clipboard's open, empty, setText and close calls, and the
 * message shown when one of them fails.
 */
#include "handheld/mainwindow/ClipboardText.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "handheld/mainwindow/MainListText.h"
#include "tests/handheld/mainwindow/ListFixture.h"

#include <QAbstractItemModelTester>

namespace {

using ClipboardText::ShownRow;

// Each case is traced through textOf: "2","pkg","Milk","Dairy" gives "2 pkg Milk (Dairy)\r\n", and
// an empty unit still leaves both separating blanks, giving "1  Bread (Bakery)".
TEST(ClipboardTextOf, LinesOfTheRowsToBuy) {
    struct Case {
        const char* name;
        QList<ShownRow> rows;
        QString text;
    };
    // Arguments go in the cell order Q, unit, item, dept, each read as UTF-8.
    const auto row = [](const char* q, const char* unit, const char* item, const char* dept) {
        return ShownRow{QString::fromUtf8(q), QString::fromUtf8(unit), QString::fromUtf8(item),
                        QString::fromUtf8(dept)};
    };
    const Case cases[] = {
        {"one row", {row("2", "pkg", "Milk", "Dairy")}, QStringLiteral("2 pkg Milk (Dairy)\r\n")},
        {"empty unit gives two blanks",
         {row("1", "", "Bread", "Bakery")},
         QStringLiteral("1  Bread (Bakery)\r\n")},
        {"empty Q left out",
         {row("", "pkg", "Salt", "Spices"), row("3", "can", "Beans", "Canned")},
         QStringLiteral("3 can Beans (Canned)\r\n")},
        {"Q below 1 left out",
         {row("0", "pkg", "Salt", "Spices"), row("-2", "pkg", "Rice", "Dry")},
         QString()},
        {"rows keep the list's order, empty dept kept",
         {row("12", "lb", "Apples", "Produce"), row("1", "ea", "Card", "")},
         QStringLiteral("12 lb Apples (Produce)\r\n1 ea Card ()\r\n")},
        {"empty list", {}, QString()},
    };
    for (const Case& c : cases) {
        // Names the failing case in the report, since all cases share one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipboardText::textOf(c.rows), c.text);
    }
}

class ClipboardTextTest : public ListFixture {
  protected:
    ClipboardTextTest() {
        // Tea is the only item at the other store and has the largest dept order, and Apples has Q
        // 0 so it is never copied. The expected texts show that the fixture's defaults give Milk
        // the unit pkg and the dept Dairy.
        store({{.name = QStringLiteral("Milk"), .quantity = 2, .deptOrder = 2},
               {.name = QStringLiteral("Bread"),
                .quantity = 1,
                .unit = QString(),
                .dept = QStringLiteral("Bakery"),
                .deptOrder = 1},
               {.name = QStringLiteral("Apples"), .quantity = 0, .dept = QStringLiteral("Produce")},
               {.name = QStringLiteral("Tea"),
                .quantity = 3,
                .unit = QStringLiteral("box"),
                .dept = QStringLiteral("Drinks"),
                .store = QStringLiteral("Kroger"),
                .deptOrder = 5}});
    }

    // Reads the rows of a view into the list's model as the main window does.
    void show(bool myList, const QString& storeFilter) {
        // An ASSERT in this void helper only returns from the helper, leaving the model unfilled,
        // so the later expectations fail instead of reading stale rows.
        CAdoConnection connection(app_.device());
        ASSERT_EQ(connection.Open(ShoppingListTable::kDatabasePath), 0);
        const MainListText::BoundStatement statement =
            MainListText::listStatement(myList, false, MainListText::kAllItems);
        CAdoRecordset rows;
        ASSERT_TRUE(rows.Open(statement.sql, &connection, CAdoRecordset::adOpenForwardOnly,
                              CAdoRecordset::adLockReadOnly, CAdoRecordset::adCmdUnknown,
                              statement.params));
        rows.MoveFirst();
        double total = 0;
        // The running total that Fill adds up is not checked here.
        list_.Fill(rows, storeFilter, myList, total);
    }

    ItemListModel list_{{}};
    // Built after list_, so the tester watches the model from its first signal and checks every
    // change that Fill and SetCell make.
    QAbstractItemModelTester tester_{&list_};
};

TEST_F(ClipboardTextTest, NeedTabCopiesEveryNeededRowInWalkOrder) {
    show(true, MainListText::kAllStores);
    // Store by store, each in its walk; the stores' headings are no items and are not copied.
    ASSERT_EQ(list_.HeadingRows().size(), 2u);
    // Tea's store sorts first, and within the other store dept order 1 puts Bread before Milk at
    // 2.
    EXPECT_TRUE(ClipboardText::copyList(app_, list_));
    EXPECT_EQ(fake_.clipboardText(),
              QStringLiteral("3 box Tea (Drinks)\r\n1  Bread (Bakery)\r\n2 pkg Milk (Dairy)\r\n"));
    EXPECT_TRUE(fake_.messages().isEmpty());
}

TEST_F(ClipboardTextTest, StoreTabCopiesItsRowsToBuyByName) {
    show(false, QStringLiteral("Safeway"));
    // The store tab also lists rows with no Q, so the count is 3 while only two lines are copied.
    ASSERT_EQ(list_.rowCount(), 3); // Apples is shown, with an empty Q cell
    EXPECT_TRUE(ClipboardText::copyList(app_, list_));
    EXPECT_EQ(fake_.clipboardText(), QStringLiteral("1  Bread (Bakery)\r\n2 pkg Milk (Dairy)\r\n"));
}

TEST_F(ClipboardTextTest, RowLoweredToZeroSinceTheReloadIsLeftOut) {
    show(true, MainListText::kAllStores);
    // "- 1" on Milk twice empties its Q cell without reading the table again.
    const int milk = 4; // under the headings of Kroger and Safeway, after Tea and Bread
    ASSERT_EQ(list_.RowAt(milk).name, "Milk");
    // Only the model's cell is emptied and the stored quantity stays 2, so the copy must read the
    // shown cells.
    list_.SetCell(milk, ItemListModel::QuantityColumn, QString());
    EXPECT_TRUE(ClipboardText::copyList(app_, list_));
    EXPECT_EQ(fake_.clipboardText(), QStringLiteral("3 box Tea (Drinks)\r\n1  Bread (Bakery)\r\n"));
}

TEST_F(ClipboardTextTest, ListWithoutRowsToBuyPutsAnEmptyText) {
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty list" : "list without item columns");
        // Drops the calls recorded by the previous pass so that each pass is checked alone.
        fake_.clear();
        empty ? list_.ShowEmpty() : list_.Clear();
        EXPECT_TRUE(ClipboardText::copyList(app_, list_));
        EXPECT_EQ(fake_.clipboardText(), QString());
        // Even with no lines the clipboard goes through every step, so its old content is replaced
        // by an empty text.
        EXPECT_EQ(fake_.clipboardCalls(),
                  (QStringList{QStringLiteral("open"), QStringLiteral("empty"),
                               QStringLiteral("setText"), QStringLiteral("close")}));
    }
}

TEST_F(ClipboardTextTest, EachFailingStepIsNamedAndTheClipboardClosedWhenOpened) {
    using Step = FakeServices::ClipboardStep;
    struct Case {
        Step failing;
        QString message;
        QStringList calls;
    };
    const Case cases[] = {
        {Step::Open, QStringLiteral("Cannot open the Clipboard"), {QStringLiteral("open")}},
        {Step::Empty,
         QStringLiteral("Cannot empty the Clipboard"),
         {QStringLiteral("open"), QStringLiteral("empty"), QStringLiteral("close")}},
        {Step::SetText,
         QStringLiteral("Unable to set Clipboard data"),
         {QStringLiteral("open"), QStringLiteral("empty"), QStringLiteral("setText"),
          QStringLiteral("close")}},
    };
    show(true, MainListText::kAllStores);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // A fresh fake and app for each case keep one case's failure from reaching the next, while
        // list_, filled once above, is reused.
        FakeServices fake;
        CShopApp app(fake.services(), device_.device(), {});
        fake.failClipboard(c.failing);
        EXPECT_FALSE(ClipboardText::copyList(app, list_));
        ASSERT_EQ(fake.messages().size(), 1);
        EXPECT_EQ(fake.messages().first().text, c.message);
        EXPECT_EQ(fake.messages().first().caption, QStringLiteral("Basketeer"));
        EXPECT_EQ(fake.messages().first().buttons, platform::MessageButtons::Ok);
        // The calls stop at the failing step, and close follows only once open has succeeded.
        EXPECT_EQ(fake.clipboardCalls(), c.calls);
    }
}

} // namespace
