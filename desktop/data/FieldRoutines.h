#pragma once

#include "platform/db/Value.h"

#include <QLocale>
#include <QString>

#include <optional>

class DataEnvironment1;

// The field routines of the companion's item forms and grid.

// The text without any single quote, double quote, "#" or "*": names are kept free of them.
QString StripSpecialChars(const QString& text);

// A field value as a real number: 0 for a null or empty value; a text is read as a number by
// the user's regional settings (a currency sign and digit grouping allowed), or plainly.
// Nothing when a text is not a number.
std::optional<double> NullToZero(const db::Value& value, const QLocale& locale = QLocale());

// A field value as text: the empty text for a null value.
QString NullToEmpty(const db::Value& value);

// The DeptOrder of the department dept in the store's walk: of the first row, in department
// order, whose Dept is dept and whose Store is store, else of the first row of that department
// in any store (letter case ignored, as the PC database compares); -1 when no row has that
// department or its DeptOrder is empty or outside 16 bits. Reads through rsGetDeptOrder,
// reopened with its own text.
int LookupDeptOrder(DataEnvironment1& data, const QString& dept, const QString& store = {});

namespace ItemFields {

// The widest texts the PC table's columns hold.
inline constexpr int kNameLength = 30;
inline constexpr int kNotesLength = 50;
inline constexpr int kHighestQuantity = 32767;
// As the handheld allows: a list total stays a number people can read.
inline constexpr double kHighestPrice = 9999999;

inline const QString kQuantityMessage =
    QStringLiteral("The quantity must be a whole number from 0 to 32767.");
inline const QString kPriceMessage =
    QStringLiteral("The price must be a number from 0 to 9999999, such as 2.49 or $2.49.");
inline const QString kEmptyNameMessage = QStringLiteral("Itemname cannot be empty.  ");
// An item that another program wrote since it was shown is not written over.
inline const QString kChangedElsewhereMessage =
    QStringLiteral("This item was changed on another computer or by a synchronization since "
                   "it was shown here, so your change was not saved. Its stored values are "
                   "shown now; make your change again if you still want it.");
inline constexpr int kQuantityLength = 6;
inline constexpr int kPriceLength = 15;

// A quantity typed by the user: empty gives 0; a whole number from 0 to 32767 (written as
// such, or as a number with no fraction); nothing for anything else.
std::optional<int> quantity(const QString& text, const QLocale& locale = QLocale());
// A price typed by the user: empty gives 0; a number from 0 to 9999999, with or without the
// currency sign; nothing for anything else.
std::optional<double> price(const QString& text, const QLocale& locale = QLocale());

} // namespace ItemFields
