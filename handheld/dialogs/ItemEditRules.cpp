/*
 * Checks what the user typed into the item editor and converts between the table's stored texts
 * and the editor's values. checkEntry applies the length, quantity and price range, required-field
 * and apostrophe rules in a fixed order and returns only the first failure, using parseQuantity
 * and parsePrice for the two number boxes. The readers of stored texts are lenient and fall back
 * to 0 (or -1 for a blank department order), while the price formatters decide how a price is
 * shown in the box and how a new row keeps it.
 */
#include "handheld/dialogs/ItemEditRules.h"

#include <array>
#include <cmath>

namespace ItemEditRules {

namespace {

const QChar kApostrophe(0x0027);

} // namespace

QString tooLongMessage(int limit) {
    return QStringLiteral("Please enter no more than %1 characters.").arg(limit);
}

std::optional<EntryProblem> checkEntry(const EntryTexts& entry,
                                       const std::optional<EntryTexts>& shown) {
    // With no shown entry (adding an item), this is always false, so every field is checked.
    const auto asShown = [&](QString EntryTexts::*field) {
        return shown && entry.*field == (*shown).*field;
    };
    const auto tooLong = [&](Field field, QString EntryTexts::*text,
                             int limit) -> std::optional<EntryProblem> {
        // QString::size counts UTF-16 code units, so a character outside the Basic Multilingual
        // Plane uses two of the limit.
        if (!asShown(text) && (entry.*text).size() > limit)
            return EntryProblem{field, tooLongMessage(limit)};
        return std::nullopt;
    };
    // Each field against its own limit, in the order of the form.
    if (auto problem = tooLong(Field::Name, &EntryTexts::name, kNameLimit))
        return problem;
    if (auto problem = tooLong(Field::Dept, &EntryTexts::dept, kDeptLimit))
        return problem;
    // An unchanged quantity passes even when the stored value is outside 0 to 999.
    if (!asShown(&EntryTexts::quantity) && !parseQuantity(entry.quantity))
        return EntryProblem{Field::Quantity, kQuantityOutOfRange};
    if (auto problem = tooLong(Field::Store, &EntryTexts::store, kStoreLimit))
        return problem;
    if (auto problem = tooLong(Field::Unit, &EntryTexts::unit, kUnitLimit))
        return problem;
    if (auto problem = tooLong(Field::Notes, &EntryTexts::notes, kNotesLimit))
        return problem;
    if (!asShown(&EntryTexts::price) && !parsePrice(entry.price))
        return EntryProblem{Field::Price, kPriceOutOfRange};

    // The empty checks ignore shown, so a stored item with an empty department or name is still
    // refused until the field is filled.
    if (entry.dept.isEmpty())
        return EntryProblem{Field::Dept, kNoDepartment};
    if (entry.name.isEmpty())
        return EntryProblem{Field::Name, kNoName};
    // Quantity and price are left out because their parsers already refuse an apostrophe.
    const std::array<std::pair<Field, QString EntryTexts::*>, 5> texts{
        {{Field::Name, &EntryTexts::name},
         {Field::Store, &EntryTexts::store},
         {Field::Notes, &EntryTexts::notes},
         {Field::Unit, &EntryTexts::unit},
         {Field::Dept, &EntryTexts::dept}}};
    for (const auto& [field, text] : texts)
        if (!asShown(text) && (entry.*text).contains(kApostrophe))
            return EntryProblem{field, kNoApostrophes};
    return std::nullopt;
}

std::optional<int> parseQuantity(const QString& text) {
    const QString digits = text.trimmed();
    // The length test comes before toInt, so the conversion cannot overflow: "000999" passes as
    // 999, while "0001000" is refused by its length.
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    // Only ASCII digits are accepted, so a sign, a decimal point or inner blanks make the text
    // invalid.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int quantity = digits.toInt();
    if (quantity > kMaxQuantity)
        return std::nullopt;
    return quantity;
}

std::optional<double> parsePrice(const QString& text) {
    const QString number = text.trimmed();
    // An empty box counts as a price of 0 rather than an error.
    if (number.isEmpty())
        return 0.0;
    bool ok = false;
    const double price = number.toDouble(&ok);
    if (!ok || !std::isfinite(price) || price < 0 || price > kMaxPrice)
        return std::nullopt;
    return price;
}

QString priceText(double price) {
    // Two decimals are used only when they read back as the same number. For 2.125 the two-decimal
    // text reads back as a different value, so the 'g' form "2.125" is returned instead.
    const QString cents = QString::number(price, 'f', 2);
    if (cents.toDouble() == price)
        return cents;
    return QString::number(price, 'g', 15);
}

double storedPrice(double price) {
    // A new row's price went into the table as the text "%10.2f", so it keeps two decimals.
    return QString::asprintf("%10.2f", price).trimmed().toDouble();
}

int wholeNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    // The sign is kept in the text that toInt reads. For example, " -12ab" gives "-12", which
    // reads as -12, and "1234567890" is cut to 123456789.
    const qsizetype start =
        trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+')) ? 1 : 0;
    qsizetype end = start;
    // Nine digits always fit.
    while (end < trimmed.size() && trimmed[end].isDigit() && end - start < 9)
        ++end;
    return trimmed.left(end).toInt();
}

double realNumber(const QString& text) {
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    // Text that is not a number, or that reads as infinity or NaN, gives 0.
    return ok && std::isfinite(number) ? number : 0.0;
}

long deptOrder(const QString& text) {
    // Only a blank text gives -1. A non-blank text with no leading digits, such as "abc", gives 0.
    return text.trimmed().isEmpty() ? -1 : wholeNumber(text);
}

bool hasCoupon(const QString& text) {
    // The comparison is exact, so " 1" or "2" counts as no coupon.
    return text == QStringLiteral("1") || text == QStringLiteral("-1");
}

QString newDepartmentMessage(const QString& dept) {
    // The department name is placed between apostrophes ahead of the advice.
    return QLatin1Char('\'') + dept +
           QStringLiteral("' is a new department.  Use 'Arrange Departments' on the Tools Menu to "
                          "set the proper order in the store.  For now, I'm putting this "
                          "department at the top of the list.");
}

} // namespace ItemEditRules
