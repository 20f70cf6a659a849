#include "handheld/mainwindow/MainListText.h"

#include <limits>

namespace MainListText {

BoundStatement listStatement(bool myList, bool quantityFilter, const QString& deptFilter) {
    BoundStatement statement;
    statement.sql = QStringLiteral("SELECT ItemName, ID, QtyToBuy, UnitOfPurchase, Dept, Price, "
                                   "Store, Checked, Coupon FROM ShoppingLists ");
    const bool neededOnly = myList || quantityFilter;
    if (deptFilter != kAllItems) {
        statement.sql += neededOnly ? QStringLiteral(" WHERE Dept = ? AND QtyToBuy > 0 ")
                                    : QStringLiteral(" WHERE Dept = ? ");
        statement.params.append(db::Value(deptFilter));
    } else {
        statement.sql += neededOnly ? QStringLiteral(" WHERE QtyToBuy > 0")
                                    : QStringLiteral(" WHERE QtyToBuy > -1");
    }
    statement.sql += myList ? QStringLiteral(" ORDER BY DeptOrder, ItemName")
                            : QStringLiteral(" ORDER BY ItemName");
    return statement;
}

BoundStatement deptStatement(const QString& storeFilter) {
    BoundStatement statement{QStringLiteral("SELECT Dept, Store from ShoppingLists"), {}};
    if (storeFilter != kAllStores) {
        statement.sql += QStringLiteral(" WHERE Store = ? ");
        statement.params.append(db::Value(storeFilter));
    }
    return statement;
}

QString countText(int rows) {
    return rows == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(rows);
}

QString countLine(int rows, const QString& storeFilter, const QString& deptFilter) {
    if (storeFilter == kAllStores)
        return countText(rows) + QStringLiteral(" needed (") + deptFilter + QStringLiteral(")  ");
    return countText(rows) + QStringLiteral(" in ") + storeFilter + QStringLiteral(" (") +
           deptFilter + QStringLiteral(")  ");
}

QString totalText(double total, const QString& storeFilter) {
    if (storeFilter != kAllStores)
        return QString(11, QLatin1Char(' '));
    if (total == 0)
        return {};
    return QString::asprintf("    $%4.2f", total);
}

QString quantityCell(const QString& quantityText) {
    return quantityText == QStringLiteral("0") ? QString() : quantityText;
}

QString priceCell(double value) {
    return value == 0 ? QString() : QString::asprintf("%.2f", value);
}

int rowImage(const QString& checkedText, const QString& couponText) {
    const bool coupon = couponText == QStringLiteral("1") || couponText == QStringLiteral("-1");
    return (wholeNumber(checkedText) != 0 ? 1 : 0) + (coupon ? 2 : 0);
}

int wholeNumber(const QString& text) {
    const std::int64_t number = db::Value(text).toInteger().value_or(0);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return 0;
    return int(number);
}

double realNumber(const QString& text) {
    return db::Value(text).toReal().value_or(0);
}

QString tabLabel(const QString& store) {
    constexpr qsizetype kLength = 10;
    qsizetype length = std::min(kLength, store.size());
    if (length < store.size() && store.at(length - 1).isHighSurrogate())
        ++length;
    return store.left(length);
}

} // namespace MainListText
