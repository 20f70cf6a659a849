/*
 * Tests the item-edit rules: entry validation, reading and showing quantities and prices, the
 * stored-number readers, the coupon flag and the new-department message. Each validation case
 * copies a baseline entry, applies one change, runs checkEntry and compares the reported field and
 * message. Expected messages are written out in full, so any change to the product text fails.
 * Several cases pin which problem is reported first when an entry has more than one.
 */
#include "handheld/dialogs/ItemEditRules.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ItemEditRules;

namespace {

// What the editor says, written out here: a wrong or empty text in the product fails.
namespace said {
const QString noDepartment = QStringLiteral("Please specify a department.");
const QString noName = QStringLiteral("Please name this item, or press cancel.");
const QString noApostrophes = QStringLiteral(
    "Sorry, quotation marks are not allowed.  Please check the fields and remove quotation marks.");
const QString quantityOutOfRange = QStringLiteral("Please enter a whole number between 0 and 999.");
const QString priceOutOfRange = QStringLiteral("Please enter a price between 0 and 9999999.");
// Puts the limit into the shared text, so tooLong(15) gives "Please enter no more than 15
// characters."
QString tooLong(int limit) {
    return QStringLiteral("Please enter no more than %1 characters.").arg(limit);
}
} // namespace said

// The baseline must pass checkEntry (the "valid" case asserts it), so each failing case fails only
// because of its own change.
EntryTexts validEntry() {
    return {QStringLiteral("Milk"),    QStringLiteral("Dairy"),  QStringLiteral("2"),
            QStringLiteral("Safeway"), QStringLiteral("gallon"), QStringLiteral("2% fat"),
            QStringLiteral("3.49")};
}

// Lists a change and its expected outcome. The message is compared only when a field is expected.
struct EntryCase {
    const char* what;
    std::function<void(EntryTexts&)> change;
    std::optional<Field> field; // nothing: the entry is accepted
    QString message;
};

} // namespace

TEST(ItemEditRules, CheckEntryFindsTheFirstProblemInTheFormsOrder) {
    const QString apostrophe = QStringLiteral("Joe's");
    const EntryCase cases[] = {
        {"valid", [](EntryTexts&) {}, std::nullopt, {}},
        {"double quote accepted in every text",
         [](EntryTexts& e) {
             // A double quote is accepted in all five text fields. Only the apostrophe is
             // rejected, as the later cases show.
             e.name = e.dept = e.store = e.unit = e.notes = QStringLiteral("12\"");
         },
         std::nullopt,
         {}},
        {"empty price is no price", [](EntryTexts& e) { e.price.clear(); }, std::nullopt, {}},
        {"limits exactly reached",
         [](EntryTexts& e) {
             // Each value sits exactly at its limit: name 30, department 15, store 20, unit 15,
             // notes 50, quantity 999, price 9999999. Later cases go one past each limit and are
             // rejected.
             e.name = QString(30, QLatin1Char('n'));
             e.dept = QString(15, QLatin1Char('d'));
             e.store = QString(20, QLatin1Char('s'));
             e.unit = QString(15, QLatin1Char('u'));
             e.notes = QString(50, QLatin1Char('x'));
             e.quantity = QStringLiteral("999");
             e.price = QStringLiteral("9999999");
         },
         std::nullopt,
         {}},
        {"department before name", [](EntryTexts& e) { e.dept.clear(), e.name.clear(); },
         Field::Dept, said::noDepartment},
        {"name", [](EntryTexts& e) { e.name.clear(); }, Field::Name, said::noName},
        {"31-character name", [](EntryTexts& e) { e.name = QString(31, QLatin1Char('n')); },
         Field::Name, QStringLiteral("Please enter no more than 30 characters.")},
        {"a limit comes before the empty department",
         [](EntryTexts& e) {
             // Notes over their limit are reported ahead of the empty department, so the limit
             // check must run before the department check.
             e.dept.clear();
             e.notes = QString(51, QLatin1Char('x'));
         },
         Field::Notes, QStringLiteral("Please enter no more than 50 characters.")},
        {"16-character department", [](EntryTexts& e) { e.dept = QString(16, QLatin1Char('d')); },
         Field::Dept, said::tooLong(15)},
        {"21-character store", [](EntryTexts& e) { e.store = QString(21, QLatin1Char('s')); },
         Field::Store, said::tooLong(20)},
        {"16-character unit", [](EntryTexts& e) { e.unit = QString(16, QLatin1Char('u')); },
         Field::Unit, said::tooLong(15)},
        {"quantity 1000", [](EntryTexts& e) { e.quantity = QStringLiteral("1000"); },
         Field::Quantity, said::quantityOutOfRange},
        {"empty quantity", [](EntryTexts& e) { e.quantity.clear(); }, Field::Quantity,
         said::quantityOutOfRange},
        {"quantity before a long store",
         [](EntryTexts& e) {
             // The out-of-range quantity is reported instead of the overlong store.
             e.quantity = QStringLiteral("1000");
             e.store = QString(21, QLatin1Char('s'));
         },
         Field::Quantity, said::quantityOutOfRange},
        {"price too high", [](EntryTexts& e) { e.price = QStringLiteral("10000000"); },
         Field::Price, said::priceOutOfRange},
        {"price not a number", [](EntryTexts& e) { e.price = QStringLiteral("."); }, Field::Price,
         said::priceOutOfRange},
        {"apostrophe in name", [&](EntryTexts& e) { e.name = apostrophe; }, Field::Name,
         said::noApostrophes},
        {"apostrophe in department", [&](EntryTexts& e) { e.dept = apostrophe; }, Field::Dept,
         said::noApostrophes},
        {"apostrophe in store", [&](EntryTexts& e) { e.store = apostrophe; }, Field::Store,
         said::noApostrophes},
        {"apostrophe in unit", [&](EntryTexts& e) { e.unit = apostrophe; }, Field::Unit,
         said::noApostrophes},
        {"apostrophe in notes", [&](EntryTexts& e) { e.notes = apostrophe; }, Field::Notes,
         said::noApostrophes},
        {"apostrophes: name first, then store, notes, unit, department",
         [&](EntryTexts& e) { e.dept = e.notes = e.store = apostrophe; }, Field::Store,
         said::noApostrophes},
    };
    // A fresh copy of the baseline for each case keeps one case's change from leaking into the
    // next.
    for (const EntryCase& c : cases) {
        EntryTexts entry = validEntry();
        c.change(entry);
        const std::optional<EntryProblem> problem = checkEntry(entry);
        // ASSERT ends the test on a mismatch, so the dereference of c.field below only runs when
        // both sides hold a value.
        ASSERT_EQ(problem.has_value(), c.field.has_value()) << c.what;
        if (problem) {
            EXPECT_EQ(problem->field, *c.field) << c.what;
            EXPECT_EQ(problem->message, c.message) << c.what;
        }
    }
}

TEST(ItemEditRules, NumbersReadAndShown) {
    const struct {
        const char* text;
        // Only whole numbers from 0 to 999 parse, and leading zeros are allowed ("007" gives 7).
        // An empty, negative, fractional or overlong text gives nothing.
        std::optional<int> quantity;
    } quantities[] = {{"0", 0}, {"999", 999}, {"007", 7},  {"1000", {}},
                      {"", {}}, {"-1", {}},   {"2.5", {}}, {"12345678901", {}}};
    for (const auto& q : quantities)
        EXPECT_EQ(parseQuantity(QString::fromLatin1(q.text)), q.quantity) << q.text;

    // storedPrice rounds to cents (1.999 becomes 2.0, 3.14159 becomes 3.14). priceText pads to two
    // decimals but keeps extra digits, so parsing the shown text gives back the unrounded price.
    const struct {
        double price;
        double stored;
        const char* shown;
    } prices[] = {{2.5, 2.5, "2.50"},
                  {0, 0, "0.00"},
                  {1.999, 2.0, "1.999"},
                  {3.14159, 3.14, "3.14159"},
                  {9999999, 9999999, "9999999.00"}};
    for (const auto& p : prices) {
        EXPECT_DOUBLE_EQ(storedPrice(p.price), p.stored) << p.price;
        EXPECT_EQ(priceText(p.price), QString::fromLatin1(p.shown)) << p.price;
        EXPECT_EQ(parsePrice(priceText(p.price)), p.price) << "the shown price reads back";
    }

    // The two readers differ only on empty text: wholeNumber gives 0 and deptOrder gives -1. Both
    // cut "2.5" to 2, read "abc" as 0 and cap "99999999999" at 999999999.
    const struct {
        const char* text;
        int whole;
        long deptOrder;
    } stored[] = {{"3", 3, 3},   {"-1", -1, -1}, {"", 0, -1},
                  {"2.5", 2, 2}, {"abc", 0, 0},  {"99999999999", 999999999, 999999999}};
    for (const auto& s : stored) {
        EXPECT_EQ(wholeNumber(QString::fromLatin1(s.text)), s.whole) << s.text;
        EXPECT_EQ(deptOrder(QString::fromLatin1(s.text)), s.deptOrder) << s.text;
    }
    EXPECT_DOUBLE_EQ(realNumber(QStringLiteral("2.5")), 2.5);
    // An empty text reads as 0.0.
    EXPECT_DOUBLE_EQ(realNumber(QString()), 0.0);

    // Both "1" and "-1" count as a coupon. "0", empty, "2" and "true" do not.
    for (const char* text : {"1", "-1"})
        EXPECT_TRUE(hasCoupon(QString::fromLatin1(text))) << text;
    for (const char* text : {"0", "", "2", "true"})
        EXPECT_FALSE(hasCoupon(QString::fromLatin1(text))) << text;
}

// The department name appears in single quotes inside a fixed sentence.
TEST(ItemEditRules, NewDepartmentMessageNamesTheDepartment) {
    EXPECT_EQ(newDepartmentMessage(QStringLiteral("Bakery")),
              QStringLiteral("'Bakery' is a new department.  Use 'Arrange Departments' on the "
                             "Tools Menu to set the proper order in the store.  For now, I'm "
                             "putting this department at the top of the list."));
}
