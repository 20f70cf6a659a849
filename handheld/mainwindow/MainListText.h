#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>

// The statements and texts of the main window's list, built from the view state.
namespace MainListText {

inline const QString kAllItems = QStringLiteral("All Items");
inline const QString kAllStores = QStringLiteral("*");

// A statement with its values bound to the `?` in order.
struct BoundStatement {
    QString sql;
    QList<db::Value> params;
};

// The list's statement. Needed items only on the first tab or with the quantity filter on;
// the first tab store by store in each store's walk order, store tabs by name. The store is not
// part of it: the rows are narrowed to the tab's store after reading.
BoundStatement listStatement(bool myList, bool quantityFilter, const QString& deptFilter);
// The departments (and stores) offered by the department box for a store filter.
BoundStatement deptStatement(const QString& storeFilter);

// "1 item", "3 items", "0 items".
QString countText(int rows);
// The line under the list: "3 items needed (All Items)  " on the first tab,
// "3 items in Safeway (Dairy)  " on a store tab.
QString countLine(int rows, const QString& storeFilter, const QString& deptFilter);
// The running total at the top right: empty when it is 0, blank on store tabs.
QString totalText(double total, const QString& storeFilter);

// The "Q" cell: the stored quantity's text, empty when it is "0".
QString quantityCell(const QString& quantityText);
// The price cell: two decimals, empty when the value is 0.
QString priceCell(double value);
// The row image: 1 for a ticked row, plus 2 when the coupon text is "1" or "-1".
int rowImage(const QString& checkedText, const QString& couponText);

// A stored value's text as a whole number; 0 when it is empty or not a number.
int wholeNumber(const QString& text);
// A stored value's text as a real number; 0 when it is empty or not a number.
double realNumber(const QString& text);

// A store's tab label: its first 10 characters (a character outside the basic plane is kept
// whole).
QString tabLabel(const QString& store);

// What the user is told when the list cannot be read or a change cannot be saved.
inline const QString kListBusy =
    QStringLiteral("The shopping list is in use by another program.  Nothing was changed; "
                   "please try again in a moment.");
inline const QString kListReadOnly =
    QStringLiteral("The shopping list is read-only: you can look at it, but changes cannot be "
                   "saved.");

// Why a change to the list was not saved: another program's lock, a read-only file, or a
// failure of the file itself. deleting says whether the change was the deletion of an item.
QString notSavedText(bool busy, bool readOnly, bool deleting);
// The SnapAdd arrow's message when there is no list that could take the item.
QString noListToAddToText(const QString& localPath);
// The one message of a start on a file that cannot be opened as a shopping list.
QString cannotOpenText(const QString& localPath, const QString& reason);

} // namespace MainListText
