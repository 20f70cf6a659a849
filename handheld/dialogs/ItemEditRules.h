#pragma once

#include <QString>

#include <optional>

// The item editor's limits, its messages and the small conversions between the table's text
// forms and the editor's fields.
namespace ItemEditRules {

inline constexpr int kNameLimit = 30;
inline constexpr int kDeptLimit = 15;
inline constexpr int kStoreLimit = 20;
inline constexpr int kUnitLimit = 15;
inline constexpr int kNotesLimit = 50;
inline constexpr int kMaxQuantity = 999;
inline constexpr double kMaxPrice = 9999999;

inline const QString kNoDepartment = QStringLiteral("Please specify a department.");
inline const QString kNoName = QStringLiteral("Please name this item, or press cancel.");
// The editor refuses an apostrophe in what the user types.
inline const QString kNoApostrophes =
    QStringLiteral("Sorry, quotation marks are not allowed.  Please check the fields and remove "
                   "quotation marks.");
inline const QString kQuantityOutOfRange =
    QStringLiteral("Please enter a whole number between 0 and 999.");
inline const QString kPriceOutOfRange =
    QStringLiteral("Please enter a price between 0 and 9999999.");

// The fields of the editor as the user left them.
struct EntryTexts {
    QString name;
    QString dept;
    QString quantity;
    QString store;
    QString unit;
    QString notes;
    QString price;
};

enum class Field { Name, Dept, Quantity, Store, Unit, Notes, Price };

struct EntryProblem {
    Field field;
    QString message;
};

// The first thing that keeps the entry from being accepted: a field beyond its limit (in the
// order of the form), then an empty department, an empty name, and an apostrophe in a text.
// A field still as it was shown from the stored item passes its limit and the apostrophe rule:
// the desktop companion stores texts, quantities and prices that the editor would not take,
// and such an item must stay editable in its other fields.
std::optional<EntryProblem> checkEntry(const EntryTexts& entry,
                                       const std::optional<EntryTexts>& shown = std::nullopt);

QString tooLongMessage(int limit);

// A whole number from 0 to 999; nothing for anything else.
std::optional<int> parseQuantity(const QString& text);
// A price from 0 to 9999999; an empty box is no price (0); nothing for anything else.
std::optional<double> parsePrice(const QString& text);
// The price as the box shows it: with two decimals, or every decimal it has when it has more.
QString priceText(double price);
// The price as a new row stores it: rounded to two decimals.
double storedPrice(double price);

// A stored value's text read as a whole number the way the list reads it: the leading digits
// (with a sign), 0 when there are none.
int wholeNumber(const QString& text);
// A stored value's text read as a real number; 0 when it is not one.
double realNumber(const QString& text);
// A stored DeptOrder; a row without one has no place in the walk yet (-1).
long deptOrder(const QString& text);
// A row holds a coupon when its Coupon text is "1" or "-1".
bool hasCoupon(const QString& text);

// Shown when an item is put into a department that has no place in the walk yet.
QString newDepartmentMessage(const QString& dept);

} // namespace ItemEditRules
