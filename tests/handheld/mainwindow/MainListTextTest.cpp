/*
 * Checks the main list's pure text helpers: the SQL and bound values chosen for a view, the
 * department query, the count and total lines, cell texts, row images, numbers read from stored
 * text, and tab labels. Most tests walk a table of cases in a loop and stream the input into the
 * assertion, so a failure names its row.
 */
#include "handheld/mainwindow/MainListText.h"

#include <gtest/gtest.h>

namespace {

using namespace MainListText;

// This prefix ends with a blank and every tail below starts with one, so each expected statement
// has two blanks before WHERE; the comparison is exact, so spacing is part of what is checked.
const QString kBase = QStringLiteral("SELECT ItemName, ID, QtyToBuy, UnitOfPurchase, Dept, Price, "
                                     "Store, Checked, Coupon FROM ShoppingLists ");

TEST(MainListText, ListStatementFollowsTheView) {
    struct Case {
        bool myList;
        bool quantityFilter;
        QString dept;
        QString expected;
    };
    // The first tab ignores the quantity filter: both of its cases require QtyToBuy > 0. A store
    // tab without the filter uses QtyToBuy > -1, and a department adds "Dept = ?" with a second
    // blank before ORDER BY.
    const Case cases[] = {
        // The first tab: two blanks before WHERE, store by store, each in its walk order.
        {true, false, kAllItems,
         kBase + " WHERE QtyToBuy > 0 ORDER BY IFNULL(Store, ''), DeptOrder, ItemName"},
        {true, true, kAllItems,
         kBase + " WHERE QtyToBuy > 0 ORDER BY IFNULL(Store, ''), DeptOrder, ItemName"},
        // A store tab: the whole catalog by name, or the needed items with the filter on.
        {false, false, kAllItems, kBase + " WHERE QtyToBuy > -1 ORDER BY ItemName"},
        {false, true, kAllItems, kBase + " WHERE QtyToBuy > 0 ORDER BY ItemName"},
        // A department keeps the statement's shape with the value bound.
        {false, true, "Dairy", kBase + " WHERE Dept = ? AND QtyToBuy > 0  ORDER BY ItemName"},
        {false, false, "Dairy", kBase + " WHERE Dept = ?  ORDER BY ItemName"},
        {true, false, "Dairy",
         kBase +
             " WHERE Dept = ? AND QtyToBuy > 0  ORDER BY IFNULL(Store, ''), DeptOrder, ItemName"},
        {true, true, "Dairy",
         kBase +
             " WHERE Dept = ? AND QtyToBuy > 0  ORDER BY IFNULL(Store, ''), DeptOrder, ItemName"},
        // The word for every department is compared exactly.
        {true, false, "all items",
         kBase +
             " WHERE Dept = ? AND QtyToBuy > 0  ORDER BY IFNULL(Store, ''), DeptOrder, ItemName"},
    };
    for (const Case& c : cases) {
        const BoundStatement statement = listStatement(c.myList, c.quantityFilter, c.dept);
        EXPECT_EQ(statement.sql, c.expected) << qPrintable(c.dept);
        // Values are bound only when the department is not exactly kAllItems. For example, "Dairy"
        // yields the single parameter "Dairy" and no quoted text in the SQL.
        if (c.dept == kAllItems)
            EXPECT_TRUE(statement.params.isEmpty());
        else
            EXPECT_EQ(statement.params, QList<db::Value>{db::Value(c.dept)});
    }
}

TEST(MainListText, DeptStatementBindsTheStore) {
    // Every store gives the bare query with no WHERE; a named store is bound as a value, so its
    // apostrophe needs no escaping.
    EXPECT_EQ(deptStatement(kAllStores).sql, "SELECT Dept, Store from ShoppingLists");
    EXPECT_TRUE(deptStatement(kAllStores).params.isEmpty());
    const BoundStatement store = deptStatement(QStringLiteral("Joe's"));
    EXPECT_EQ(store.sql, "SELECT Dept, Store from ShoppingLists WHERE Store = ? ");
    EXPECT_EQ(store.params, QList<db::Value>{db::Value(QStringLiteral("Joe's"))});
}

TEST(MainListText, CountLineNamesTheViewAndDepartment) {
    struct Case {
        int rows;
        QString store;
        QString dept;
        QString expected;
    };
    // "item" is singular only for one row, so zero reads "0 items". The store "*" reads "needed",
    // any other store reads "in <store>", and % or _ in a name pass through unchanged.
    const Case cases[] = {
        {3, "*", "All Items", "3 items needed (All Items)  "},
        {1, "*", "All Items", "1 item needed (All Items)  "},
        {0, "*", "Dairy", "0 items needed (Dairy)  "},
        {12, "Safeway", "All Items", "12 items in Safeway (All Items)  "},
        {1, "Joe's 100% _Deli_", "Meat", "1 item in Joe's 100% _Deli_ (Meat)  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countLine(c.rows, c.store, c.dept), c.expected);
}

TEST(MainListText, TotalShowsOnTheFirstTabOnly) {
    // Only kAllStores shows a total: zero shows nothing, otherwise four blanks, a dollar sign and
    // two decimals (1234.567 becomes $1234.57). Any other store gives eleven blanks whatever the
    // amount.
    EXPECT_EQ(totalText(0, kAllStores), "");
    EXPECT_EQ(totalText(7.5, kAllStores), "    $7.50");
    EXPECT_EQ(totalText(1234.567, kAllStores), "    $1234.57");
    EXPECT_EQ(totalText(7.5, QStringLiteral("Safeway")), QString(11, QLatin1Char(' ')));
    EXPECT_EQ(totalText(0, QStringLiteral("Safeway")), QString(11, QLatin1Char(' ')));
}

TEST(MainListText, CellsAndImages) {
    EXPECT_EQ(quantityCell("0"), "");
    EXPECT_EQ(quantityCell("3"), "3");
    EXPECT_EQ(quantityCell(""), "");
    EXPECT_EQ(priceCell(0), "");
    EXPECT_EQ(priceCell(2.5), "2.50");
    EXPECT_EQ(priceCell(1.25 * 3), "3.75");
    // Only exactly zero is blanked; 0.001 still shows "0.00".
    EXPECT_EQ(priceCell(0.001), "0.00");
    // Every other value must match printf's %.2f, including binary halfway cases, negatives and
    // very large numbers.
    for (const double value : {0.005, 0.015, 2.675, -1.5, 1e6 / 3, 1e300, -0.001})
        EXPECT_EQ(priceCell(value), QString::asprintf("%.2f", value)) << value;

    struct ImageCase {
        QString checked;
        QString coupon;
        int image;
    };
    // The image is 1 for ticked plus 2 for a coupon. "2" counts as ticked but "True" does not; a
    // coupon of "2", "1.5" or " 1" gives no coupon image.
    const ImageCase images[] = {
        {"", "", 0},    {"0", "0", 0}, {"1", "0", 1},    {"-1", "", 1},   {"", "1", 2},
        {"0", "-1", 2}, {"1", "1", 3}, {"True", "2", 0}, {"2", "1.5", 1}, {"0", " 1", 0},
    };
    for (const ImageCase& c : images)
        EXPECT_EQ(rowImage(c.checked, c.coupon), c.image)
            << qPrintable(c.checked) << " / " << qPrintable(c.coupon);
}

// Values read the way the database service converts them, in the quick forms and the rest.
TEST(MainListText, NumbersFromStoredText) {
    // Whole numbers accept surrounding whitespace, a plus sign, leading zeros, a decimal that
    // rounds (1.5 becomes 2) and an exponent. Out-of-range values, trailing junk and non-ASCII
    // digits give 0.
    const std::pair<QString, int> whole[] = {
        {"", 0},
        {"abc", 0},
        {"-3", -3},
        {"99999999999", 0},
        {" 12 ", 12},
        {"+3", 3},
        {"007", 7},
        {"1.5", 2},
        {"1e3", 1000},
        {"\t4\n", 4},
        {"3x", 0},
        {QString::fromUtf8("\u0664"), 0}, // an Arabic-Indic digit is not a number here
    };
    for (const auto& [text, number] : whole)
        EXPECT_EQ(wholeNumber(text), number) << qPrintable(text);

    // Infinity and NaN read as 0, like unreadable text.
    const std::pair<QString, double> real[] = {
        {"", 0},     {"x", 0},     {"2.49", 2.49}, {" 2.5 ", 2.5}, {"+1.5", 1.5},
        {".5", 0.5}, {"1e2", 100}, {"inf", 0},     {"nan", 0},     {"-0.25", -0.25},
    };
    for (const auto& [text, number] : real)
        EXPECT_DOUBLE_EQ(realNumber(text), number) << qPrintable(text);
}

TEST(MainListText, TabLabelIsTheFirstTenCharacters) {
    EXPECT_EQ(tabLabel("Safeway"), "Safeway");
    EXPECT_EQ(tabLabel("Whole Foods 14"), "Whole Food");
    EXPECT_EQ(tabLabel("0123456789"), "0123456789");
    // A character outside the basic plane is not cut in half.
    const QString wide = QStringLiteral("123456789") + QString::fromUcs4(U"\U0001F34E") + "x";
    // The kept label is eleven UTF-16 units: nine digits plus a surrogate pair. The cut counts
    // characters, not QChars.
    EXPECT_EQ(tabLabel(wide), QStringLiteral("123456789") + QString::fromUcs4(U"\U0001F34E"));
}

} // namespace
