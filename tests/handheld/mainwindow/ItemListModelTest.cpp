/*
 * Tests ItemListModel on rows read from a temporary database. The fixture inserts rows straight
 * into ShoppingLists, builds the list statement for either the all-stores view or one store, opens
 * a recordset and hands it to Fill, which builds the rows and adds up a total. The tests then read
 * display text, colours, pictures, flags and header text through the model interface, and watch
 * dataChanged for the in-place setters. A QAbstractItemModelTester in fatal mode stops a test at
 * the first broken model rule.
 */
#include "handheld/mainwindow/ItemListModel.h"

#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/mainwindow/MainListText.h"
#include "tests/support/TempDevice.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QPixmap>
#include <QSignalSpy>

namespace {

// Four images told apart by their colour.
const QColor kImageColours[] = {Qt::white, Qt::black, Qt::green, Qt::darkGreen};

// Each 16 by 16 pixmap is filled with one colour, so the index of an image can later be recovered
// from any one of its pixels.
std::array<QPixmap, 4> images() {
    std::array<QPixmap, 4> result;
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i] = QPixmap(16, 16);
        result[i].fill(kImageColours[i]);
    }
    return result;
}

QColor imageColour(const QVariant& decoration) {
    // Samples the centre pixel to tell which of the four images a decoration is.
    return decoration.value<QPixmap>().toImage().pixelColor(8, 8);
}

class ItemListModelTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so the model exists before the tester that watches
    // it and before the database is created.
    ItemListModelTest()
        : model_(images()),
          tester_(&model_, QAbstractItemModelTester::FailureReportingMode::Fatal) {
        // Creates the empty tables on the temporary device before any insert.
        device_.createDatabase(ShoppingListTable::kDatabasePath,
                               ShoppingListTable::newDatabaseStatements());
    }

    void insert(int id, const QString& name, const db::Value& quantity, const QString& store,
                const db::Value& price, const db::Value& checked, const db::Value& coupon) {
        db::Connection connection;
        connection.open(device_.path(ShoppingListTable::kDatabasePath));
        // Unit, dept and dept order are fixed, so only store, quantity, price, tick and coupon
        // vary between rows, and a default db::Value passes NULL.
        connection.execute(
            QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, "
                           "UnitOfPurchase, Dept, Store, Price, checked, Coupon, "
                           "DeptOrder) VALUES (?, ?, ?, 'pkg', 'Dairy', ?, ?, ?, ?, 0)"),
            {id, name, quantity, store, price, checked, coupon});
    }

    // Fills the model as a reload of the store's view does; returns the total.
    double fill(const QString& storeFilter) {
        CAdoConnection connection(device_.device());
        connection.Open(ShoppingListTable::kDatabasePath);
        CAdoRecordset rows;
        // The all-stores filter picks the first tab's statement and any store name picks the other
        // one, while the store name itself reaches only Fill.
        const auto statement = MainListText::listStatement(storeFilter == MainListText::kAllStores,
                                                           false, MainListText::kAllItems);
        EXPECT_TRUE(rows.Open(statement.sql, &connection, CAdoRecordset::adOpenForwardOnly,
                              CAdoRecordset::adLockReadOnly, CAdoRecordset::adCmdUnknown,
                              statement.params));
        rows.MoveFirst();
        double total = 0;
        model_.Fill(rows, storeFilter, storeFilter == MainListText::kAllStores, total);
        return total;
    }

    // Display text of one cell.
    QString cell(int row, int column) const { return model_.index(row, column).data().toString(); }

    TempDevice device_;
    ItemListModel model_;
    QAbstractItemModelTester tester_;
};

TEST_F(ItemListModelTest, FirstTabShowsExtendedPricesAndImages) {
    // Milk's NULL tick counts as unticked, Eggs' coupon of -1 counts as a coupon, and Jam, with Q
    // 0, is left off the first tab.
    insert(7, "Milk", 2, "Safeway", 1.25, db::Value(), 0);
    insert(8, "Eggs", 1, "Costco", 3.0, 1, -1);
    insert(9, "Jam", 0, "Safeway", 4.0, 0, 1);
    const double total = fill(MainListText::kAllStores);

    // Store by store, each store's items under its heading; Jam is not needed.
    ASSERT_EQ(model_.rowCount(), 4);
    EXPECT_EQ(model_.ItemCount(), 2);
    // Two items and two store headings, with the stores in name order.
    EXPECT_EQ(model_.HeadingRows(), (std::vector<int>{0, 2}));
    ASSERT_EQ(model_.columnCount(), ItemListModel::ColumnCount);
    EXPECT_EQ(cell(0, ItemListModel::ItemColumn), "Costco");
    EXPECT_EQ(cell(1, ItemListModel::ItemColumn), "Eggs");
    EXPECT_EQ(cell(2, ItemListModel::ItemColumn), "Safeway");
    EXPECT_EQ(cell(3, ItemListModel::QuantityColumn), "2");
    EXPECT_EQ(cell(3, ItemListModel::UnitColumn), "pkg");
    EXPECT_EQ(cell(3, ItemListModel::DeptColumn), "Dairy");
    // On the first tab the price cell is Q times price: 2 × 1.25 = 2.50.
    EXPECT_EQ(cell(3, ItemListModel::PriceColumn), "2.50");
    // The total is 2 × 1.25 + 1 × 3.0 = 5.5.
    EXPECT_DOUBLE_EQ(total, 5.5);
    EXPECT_EQ(model_.headerData(ItemListModel::PriceColumn, Qt::Horizontal), "Price");
    EXPECT_EQ(model_.index(3, 0).data(ItemListModel::ItemIdRole).toLongLong(), 7);

    // Eggs: ticked with a coupon held as -1; Milk: Checked NULL is unticked.
    EXPECT_EQ(model_.RowAt(1).image, 3);
    EXPECT_EQ(model_.RowAt(3).image, 0);
    // Ticked rows are drawn grey, others black.
    EXPECT_EQ(model_.index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(204, 204, 204));
    EXPECT_EQ(model_.index(3, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(imageColour(model_.index(1, 0).data(Qt::DecorationRole)), kImageColours[3]);
    EXPECT_EQ(imageColour(model_.index(3, 0).data(Qt::DecorationRole)), kImageColours[0]);
    // Only column 0 carries the picture.
    EXPECT_FALSE(model_.index(1, 1).data(Qt::DecorationRole).isValid());

    // A heading is no item: it shows no box, no cells beside its name, and cannot be chosen.
    for (const int heading : {0, 2}) {
        EXPECT_TRUE(model_.RowAt(heading).heading);
        EXPECT_FALSE(model_.index(heading, 0).data(Qt::DecorationRole).isValid());
        EXPECT_EQ(cell(heading, ItemListModel::QuantityColumn), "");
        EXPECT_EQ(cell(heading, ItemListModel::PriceColumn), "");
        EXPECT_FALSE(model_.flags(model_.index(heading, 0))
                         .testAnyFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    EXPECT_TRUE(
        model_.flags(model_.index(1, 0)).testFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    // The operations find items, never a heading of the same name.
    EXPECT_EQ(model_.FindItem({8, "Eggs", "Costco"}), 1);
    // A heading whose text equals the store name is never returned by FindItem.
    EXPECT_EQ(model_.FindItem({0, "Costco", "Costco"}), -1);
}

TEST_F(ItemListModelTest, OneStoresListHasNoHeading) {
    insert(1, "Milk", 2, "Safeway", 1.25, 0, 0);
    insert(2, "Eggs", 1, "Safeway", 3.0, 0, 0);
    fill(MainListText::kAllStores);
    ASSERT_EQ(model_.rowCount(), 2);
    EXPECT_EQ(model_.ItemCount(), 2);
    // With one store the headings are left out entirely, so row numbers are item numbers.
    EXPECT_TRUE(model_.HeadingRows().empty());
    EXPECT_EQ(cell(0, 0), "Eggs");
    // Items are sorted by name, so Eggs, with ID 2, comes before Milk.
    EXPECT_EQ(model_.RowAt(0).id, 2);
    EXPECT_EQ(cell(1, 0), "Milk");
    EXPECT_FALSE(model_.RowAt(0).heading);
    EXPECT_EQ(model_.FindItem({1, "Milk", "Safeway"}), 1);
    // In place changes reach the shown row, not the heading passed over.
    model_.SetCell(0, ItemListModel::QuantityColumn, "5");
    EXPECT_EQ(cell(0, ItemListModel::QuantityColumn), "5");
    // Both item names are four characters long.
    EXPECT_EQ(model_.LongestText(ItemListModel::ItemColumn), 4);
}

TEST_F(ItemListModelTest, StoreTabKeepsExactStoreAndPricePerUnit) {
    insert(1, "Milk", 2, "Safeway", 1.25, 0, 0);
    insert(2, "Bread", 0, "Safeway", 2.0, 0, 0);
    // The store filter matches the exact spelling, so the lowercase store's row is left out.
    insert(3, "Eggs", 1, "safeway", 3.0, 0, 0);
    const double total = fill(QStringLiteral("Safeway"));

    ASSERT_EQ(model_.rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "Bread");
    // A Q of 0 shows as an empty cell, not "0".
    EXPECT_EQ(cell(0, ItemListModel::QuantityColumn), ""); // quantity 0
    EXPECT_EQ(cell(0, ItemListModel::PriceColumn), "2.00");
    // On a store tab the price column holds the price per unit, so Milk shows 1.25, not 2.50.
    EXPECT_EQ(cell(1, ItemListModel::PriceColumn), "1.25");
    // The sum of unit prices: 2.00 + 1.25 = 3.25.
    EXPECT_DOUBLE_EQ(total, 3.25); // the quantity-0 row's price counts too
    EXPECT_EQ(model_.headerData(ItemListModel::PriceColumn, Qt::Horizontal), "$ per");
}

TEST_F(ItemListModelTest, ShapesForNoDataAndEmptyResult) {
    insert(1, "Milk", 2, "Safeway", 1.25, 0, 0);
    fill(MainListText::kAllStores);
    // The empty shape keeps one column whose header carries the message, while Clear leaves no
    // columns at all.
    model_.ShowEmpty();
    EXPECT_EQ(model_.rowCount(), 0);
    EXPECT_EQ(model_.columnCount(), 1);
    EXPECT_EQ(model_.headerData(0, Qt::Horizontal), "List is empty. ");
    model_.Clear();
    EXPECT_EQ(model_.rowCount(), 0);
    EXPECT_EQ(model_.columnCount(), 0);
    EXPECT_FALSE(model_.HasItemColumns());
}

TEST_F(ItemListModelTest, InPlaceChangesSignalOnlyTheChangedCells) {
    insert(1, "Apple", 1, "Safeway", 1.0, 0, 1);
    insert(2, "Milk", 2, "Safeway", 1.25, 0, 0);
    fill(MainListText::kAllStores);
    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);

    // Row 1 is Milk, and the signal covers just the one cell.
    model_.SetCell(1, ItemListModel::QuantityColumn, "3");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model_.index(1, ItemListModel::QuantityColumn));
    EXPECT_EQ(changed[0][1].toModelIndex(), model_.index(1, ItemListModel::QuantityColumn));
    EXPECT_EQ(cell(1, ItemListModel::QuantityColumn), "3");

    // A tick recolours the whole row, so the signal spans column 0 to the last column.
    model_.SetTicked(0, 1);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][0].toModelIndex(), model_.index(0, 0));
    EXPECT_EQ(changed[1][1].toModelIndex(), model_.index(0, ItemListModel::ColumnCount - 1));
    EXPECT_EQ(model_.index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(204, 204, 204));

    model_.SetImage(0, 3);
    ASSERT_EQ(changed.count(), 3);
    // The third signal argument lists the changed roles, and an image change names only the
    // decoration role.
    EXPECT_EQ(changed[2][2].value<QList<int>>(), QList<int>{Qt::DecorationRole});
    EXPECT_EQ(imageColour(model_.index(0, 0).data(Qt::DecorationRole)), kImageColours[3]);

    // Unchanged values and rows out of range send nothing.
    model_.SetTicked(0, 1);
    model_.SetCell(1, ItemListModel::QuantityColumn, "3");
    model_.SetCell(5, ItemListModel::QuantityColumn, "1");
    model_.SetImage(-1, 1);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(ItemListModelTest, FindsTheFirstNameAtOrAfterALetter) {
    for (const auto& [id, name] :
         {std::pair{1, "apple"}, {2, "Banana"}, {3, "Bread"}, {4, "lemon"}, {5, "Zucchini"}})
        insert(id, name, 1, "Safeway", 0.0, 0, 0);
    // Sorting is case-sensitive, which puts the capitalised names first.
    fill(QStringLiteral("Safeway")); // by name: Banana, Bread, Zucchini, apple, lemon
    struct Case {
        QString letter;
        int start;
        int row;
    };
    // The search returns the first row from start whose name is not below the letter, ignoring
    // case, and -1 when there is none. "L" from 0 stops at Zucchini in row 2, "L" from 3 passes
    // apple and finds lemon in row 4, and "S" from 5 starts past the end.
    const Case cases[] = {{"A", 0, 0}, {"B", 1, 1},  {"C", 0, 2}, {"L", 0, 2},
                          {"L", 3, 4}, {"M", 3, -1}, {"Z", 0, 2}, {"S", 5, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(model_.FindNameAtOrAfter(c.letter, c.start), c.row)
            << qPrintable(c.letter) << " from " << c.start;
}

} // namespace
